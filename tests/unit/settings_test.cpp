// Loading, applying and storing the five settings, and what registry errors leave undone.
#include "fixture.h"

// Both helpers look controls up by name in the started program, so Start has to come first, and
// Control needs a name that exists because it dereferences the result. Some control names differ
// from their registry value: edtAbstand is stored as Abstand, edtShortcut as ShortCut.
class SettingsTest : public ProgramTest {
 protected:
  void Apply() { np->FindControl(u"Button1")->Click(); }
  nullplatform::NullControl& Control(const char16_t* name) { return *np->FindControl(name); }
};

TEST_F(SettingsTest, FirstStartCreatesTheKeyAndWritesTheFiveDefaults) {
  ASSERT_FALSE(np->registry.KeyExists(kKey));
  Start();
  EXPECT_EQ(Control(u"edtAbstand").Text(), u"100");
  EXPECT_EQ(Control(u"edtBalkenbreite").Text(), u"80");
  EXPECT_EQ(Control(u"Color").SelectedColor(), forms::clLime);
  EXPECT_EQ(Control(u"TrackBar").Position(), 128);
  EXPECT_EQ(Control(u"edtShortcut").Text(), u"Strg+Q");
  EXPECT_EQ(FormM->FAbstand, 100);
  EXPECT_EQ(FormM->FBalkenbreite, 80);
  EXPECT_EQ(FormM->FFarbe, 65280);
  // Opacity runs against the track bar: 255 - 128 = 127. The form's own value before an apply is
  // 128, so 127 also shows that the apply ran.
  EXPECT_EQ(FormM->FAlphaBlendValue, 127);
  EXPECT_EQ(Stored(u"Abstand"), u"100");
  EXPECT_EQ(Stored(u"Balkenbreite"), u"80");
  EXPECT_EQ(Stored(u"Color"), u"65280");
  EXPECT_EQ(Stored(u"TrackBar"), u"128");
  EXPECT_EQ(Stored(u"ShortCut"), u"Strg+Q");
  EXPECT_EQ(np->registry.OpenHandles(), 0);  // every key closed again
  EXPECT_TRUE(np->messages.empty());
}

TEST_F(SettingsTest, StoredValuesAreLoadedIntoControlsAndBars) {
  np->registry.SeedString(kKey, u"Abstand", u"20");
  // A leading $ marks hexadecimal, so $10 becomes 16 for the bars while the edit field keeps the
  // text as stored.
  np->registry.SeedString(kKey, u"Balkenbreite", u"$10");
  np->registry.SeedString(kKey, u"Color", u"255");
  np->registry.SeedString(kKey, u"TrackBar", u"0");
  np->registry.SeedString(kKey, u"ShortCut", u"Umsch+F5");
  Start();
  EXPECT_EQ(Control(u"edtBalkenbreite").Text(), u"$10");
  EXPECT_EQ(FormM->FAbstand, 20);
  EXPECT_EQ(FormM->FBalkenbreite, 16);
  EXPECT_EQ(FormM->FFarbe, 255);
  EXPECT_EQ(FormM->FAlphaBlendValue, 255);
  // 4 is the Shift modifier and 0x74 the key code of F5, so the hotkey comes from the stored
  // Umsch+F5.
  EXPECT_TRUE(np->PressHotKey(4, 0x74));
}

// The edit field's text goes to the registry unconverted; only the number handed to FormM falls
// back to 100.
TEST_F(SettingsTest, TextThatIsNotANumberGivesTheDefaultButIsStoredAsTyped) {
  Start();
  Control(u"edtAbstand").Type(u"abc");
  Apply();
  EXPECT_EQ(FormM->FAbstand, 100);
  EXPECT_EQ(Stored(u"Abstand"), u"abc");
}

TEST_F(SettingsTest, StoredGapTextComesBackAsTypedAtTheNextStart) {
  np->registry.SeedString(kKey, u"Abstand", u"abc");
  Start();
  EXPECT_EQ(Control(u"edtAbstand").Text(), u"abc");
  EXPECT_EQ(FormM->FAbstand, 100);
}

// 300 is cut to 255 on its way into the track bar, which gives opacity 255 - 255 = 0. Start
// already includes the first apply, and that one writes the position back.
TEST_F(SettingsTest, StoredTransparencyIsClampedAndTheNextApplyStoresTheClampedValue) {
  np->registry.SeedString(kKey, u"TrackBar", u"300");
  Start();
  EXPECT_EQ(Control(u"TrackBar").Position(), 255);
  EXPECT_EQ(FormM->FAlphaBlendValue, 0);  // invisible bars
  EXPECT_EQ(Stored(u"TrackBar"), u"255");
  np->registry.SeedString(kKey, u"TrackBar", u"-5");
  // ReadSetting returns the stored text as it is; the range limit is applied later, so -5 stays -5
  // here.
  EXPECT_EQ(ReadSetting(u"Settings", u"TrackBar", u"128"), u"-5");
}

// Unlike the gap, colour and transparency are stored from the control's value, not from the loaded
// text. A text that gives no number leaves the control at its default, and the apply within Start
// overwrites the bad text with that.
TEST_F(SettingsTest, BadColourAndTransparencyTextsAreReplacedFromTheControls) {
  np->registry.SeedString(kKey, u"Color", u"grün");
  np->registry.SeedString(kKey, u"TrackBar", u"");
  Start();
  EXPECT_EQ(FormM->FFarbe, 65280);
  EXPECT_EQ(Control(u"TrackBar").Position(), 128);
  EXPECT_EQ(Stored(u"Color"), u"65280");
  EXPECT_EQ(Stored(u"TrackBar"), u"128");
}

TEST_F(SettingsTest, AnyColourIsKeptIncludingSystemColours) {
  // Colours are stored as signed 32-bit decimals. System colours have the top bit set, so
  // 0x8000000F is written as a negative number.
  np->registry.SeedString(kKey, u"Color", u"-2147483633");  // clBtnFace
  Start();
  EXPECT_EQ(Control(u"Color").SelectedColor(), forms::clBtnFace);
  Control(u"Color").Pick(0x00123456);
  Apply();
  EXPECT_EQ(Stored(u"Color"), u"1193046");
  EXPECT_EQ(FormM->FFarbe, 0x00123456);
}

// An existing empty value is not a missing one: the default text stands in only for the latter.
// The number still falls back to 100.
TEST_F(SettingsTest, EmptyStoredGapReadsAsEmptyTextNotTheDefault) {
  np->registry.SeedString(kKey, u"Abstand", u"");
  Start();
  EXPECT_EQ(Control(u"edtAbstand").Text(), u"");
  EXPECT_EQ(FormM->FAbstand, 100);
  EXPECT_EQ(Stored(u"Abstand"), u"");
}

TEST_F(SettingsTest, ValueWithNoDataReadsAsEmptyText) {
  np->registry.Seed(kKey, u"ShortCut", {platform::REG_SZ_, {}});
  // UTF-16 with the low byte first: '7', '0' and a terminating null, which must not end up in the
  // text. REG_EXPAND_SZ is accepted like REG_SZ.
  np->registry.Seed(kKey, u"Balkenbreite", {platform::REG_EXPAND_SZ_, {'7', 0, '0', 0, 0, 0}});
  Start();
  EXPECT_EQ(Control(u"edtShortcut").Text(), u"");
  EXPECT_EQ(Control(u"edtBalkenbreite").Text(), u"70");
  EXPECT_TRUE(np->messages.empty());  // an empty shortcut is no hotkey, and no complaint
}

// Abstand loads before Color and ShortCut after it, so one value of the wrong type splits the
// settings. The error also ends the settings window's start-up work before its apply, yet the
// program goes on to run.
TEST_F(SettingsTest, DwordColourStopsLoadingAndTheFirstApply) {
  np->registry.SeedString(kKey, u"Abstand", u"30");
  np->registry.SeedDword(kKey, u"Color", 0xFF);
  np->registry.SeedString(kKey, u"ShortCut", u"Umsch+F5");
  Start();
  EXPECT_EQ(np->messages, std::vector<platform::String>{u"Ungültiger Datentyp für 'Color'"});
  // Loads before the error took effect; the rest keep their layout texts.
  EXPECT_EQ(Control(u"edtAbstand").Text(), u"30");
  EXPECT_EQ(Control(u"edtShortcut").Text(), u"Strg+Q");
  // No apply: built-in defaults, no hotkey, nothing written, FormM shown only by Run.
  EXPECT_EQ(FormM->FAbstand, 100);
  // An apply with the track bar at 128 would have made this 127.
  EXPECT_EQ(FormM->FAlphaBlendValue, 128);
  EXPECT_EQ(FormSettings->FFormM, nullptr);
  EXPECT_TRUE(np->hotkeys.empty());
  EXPECT_EQ(np->registry.Value(kKey, u"Color")->type, platform::REG_DWORD_);
  EXPECT_FALSE(Stored(u"TrackBar"));
  EXPECT_TRUE(FormM->Visible());
  EXPECT_TRUE(FormSettings->Visible());
  EXPECT_EQ(np->registry.OpenHandles(), 0);
  // The bars still run, with the built-in defaults.
  np->cursor = {500, 400};
  Tick();
  Tick();
  // Width of the left bar: pointer 500 minus the built-in gap of 100.
  EXPECT_EQ(FormM->myForm3()->Width(), 400);
  EXPECT_EQ(Peer(FormM).State().alphaBlendValue, 128);
}

TEST_F(SettingsTest, ApplyReplacesAValueOfAnotherType) {
  np->registry.SeedDword(kKey, u"Color", 0xFF);
  Start();
  // Start has already reported the wrong type while loading; clearing leaves only what the apply
  // itself reports.
  np->messages.clear();
  Apply();
  EXPECT_EQ(Stored(u"Color"), u"65280");
  EXPECT_TRUE(np->messages.empty());
}

TEST_F(SettingsTest, RefusedWriteEndsApplyAndKeepsTheEarlierWrites) {
  Start();
  // Set after Start, so the first apply could store every default. The 128 found later is that
  // earlier value, which shows that storing stopped at Color.
  np->registry.refuseWritesOf = {u"Color"};
  Control(u"edtAbstand").Type(u"11");
  Control(u"edtBalkenbreite").Type(u"22");
  Control(u"TrackBar").Drag(5);
  Apply();
  EXPECT_EQ(np->messages,
            std::vector<platform::String>{u"Fehler beim Setzen der Daten für 'Color'"});
  EXPECT_EQ(Stored(u"Abstand"), u"11");
  EXPECT_EQ(Stored(u"Balkenbreite"), u"22");
  EXPECT_EQ(Stored(u"TrackBar"), u"128");  // skipped
  // Everything before storing took effect.
  EXPECT_EQ(FormM->FAbstand, 11);
  EXPECT_EQ(FormM->FAlphaBlendValue, 250);
  EXPECT_EQ(np->registry.OpenHandles(), 0);
}

TEST_F(SettingsTest, DataThatCannotBeFetchedIsReported) {
  np->registry.SeedString(kKey, u"Balkenbreite", u"60");
  np->registry.failFetchOf = {u"Balkenbreite"};
  Start();
  EXPECT_EQ(np->messages,
            std::vector<platform::String>{u"Fehler beim Holen der Daten für 'Balkenbreite'"});
  // Still null because a failed read ends start-up before the apply, just as a wrong type does.
  EXPECT_EQ(FormSettings->FFormM, nullptr);
}

TEST_F(SettingsTest, KeyTheUserMayOnlyReadLoadsItsValuesAndEveryApplyReportsTheRefusedWrite) {
  np->registry.SeedString(kKey, u"Abstand", u"30");
  np->registry.SeedString(kKey, u"ShortCut", u"Umsch+F5");
  // Registry key names ignore letter case, so this spelling need not match that of kKey.
  np->registry.readOnlyKeys = {u"software\\kreuzlicht\\SETTINGS"};
  Start();
  EXPECT_EQ(Control(u"edtAbstand").Text(), u"30");
  EXPECT_EQ(FormM->FAbstand, 30);
  EXPECT_TRUE(np->PressHotKey(4, 0x74));
  const std::vector<platform::String> refused{u"Fehler beim Setzen der Daten für 'Abstand'"};
  // Storing comes last in an apply, so gap and hotkey are in force although the write failed.
  // Abstand is written first, and its refusal ends the apply, hence a single message.
  EXPECT_EQ(np->messages, refused);
  np->messages.clear();
  Control(u"edtAbstand").Type(u"99");
  Apply();
  EXPECT_EQ(np->messages, refused);
  EXPECT_EQ(FormM->FAbstand, 99);
  EXPECT_EQ(Stored(u"Abstand"), u"30");
  EXPECT_EQ(np->registry.ValueCount(kKey), 2u);
  EXPECT_EQ(np->registry.OpenHandles(), 0);
}

// A key that won't open is treated as having no values, unlike a failed read or write, which is
// reported. The apply still runs to its end, hence the one hotkey from the default shortcut.
TEST_F(SettingsTest, KeyThatCannotBeOpenedGivesDefaultsAndWritesNothingSilently) {
  np->registry.failOpen = true;
  np->registry.SeedString(kKey, u"Abstand", u"5");
  Start();
  EXPECT_EQ(Control(u"edtAbstand").Text(), u"100");
  EXPECT_EQ(FormM->FAbstand, 100);
  EXPECT_EQ(Stored(u"Abstand"), u"5");
  EXPECT_TRUE(np->messages.empty());
  EXPECT_EQ(np->hotkeys.size(), 1u);
}

TEST_F(SettingsTest, EachValueIsItsOwnRegistryAccess) {
  // The key is absent at first, and the loads that find nothing count as well.
  Start();
  // Five loads (open + query each) and five stores (open + set each).
  EXPECT_EQ(np->registry.accesses, 5 * 2 + 5 * 2);
}
