// The system-wide hotkey: registration on every apply and the toggle of the four bars.
#include <algorithm>

#include "fixture.h"
#include "forms/strings.h"

// Drives the hotkey from the settings dialog to the bars. Start runs the program, which applies
// the stored or default shortcut once; SetShortcut and Apply then act as the user would, by typing
// and clicking. An apply drops the old hotkey, registers the new one on the settings window,
// stores the settings and shows the bars. Pressing the hotkey comes back as an event of that
// window and inverts the bars' visibility. The tests read the outcome from the platform's hotkey
// list, call log, messages and registry.
class HotkeyTest : public ProgramTest {
 protected:
  void Apply() { np->FindControl(u"Button1")->Click(); }
  void SetShortcut(const char16_t* text) { np->FindControl(u"edtShortcut")->Type(text); }
  std::vector<bool> Visibility() {
    return {Bar(0)->Visible(), Bar(1)->Visible(), Bar(2)->Visible(), Bar(3)->Visible()};
  }
  // The hotkey calls that reached the platform since the last call of this.
  std::vector<std::string> HotkeyCalls() {
    std::vector<std::string> calls;
    // logSeen_ is an index into the log, so the log must not shrink between two calls.
    std::copy_if(np->log.begin() + static_cast<std::ptrdiff_t>(logSeen_), np->log.end(),
                 std::back_inserter(calls),
                 [](const std::string& e) { return e.find("hotkey") != std::string::npos; });
    logSeen_ = np->log.size();
    return calls;
  }

 private:
  std::size_t logSeen_ = 0;
};

TEST_F(HotkeyTest, DefaultShortcutTogglesAllFourBars) {
  Start();
  ASSERT_EQ(np->hotkeys.size(), 1u);
  EXPECT_EQ(np->hotkeys[0].window, &Dialog(FormSettings));
  // Modifier 2 with key 0x51 is Strg+Q, the default.
  EXPECT_TRUE(np->PressHotKey(2, 0x51));
  EXPECT_EQ(Visibility(), std::vector<bool>(4, false));
  EXPECT_TRUE(np->PressHotKey(2, 0x51));
  EXPECT_EQ(Visibility(), std::vector<bool>(4, true));
  EXPECT_TRUE(FormSettings->Visible());  // never touched by the hotkey
}

TEST_F(HotkeyTest, EachBarInvertsItsOwnState) {
  Start();
  FormM->myForm3()->Hide();
  np->PressHotKey(2, 0x51);
  // The third bar was hidden by hand, so the toggle shows it while it hides the other three; there
  // is no common on or off state.
  EXPECT_EQ(Visibility(), (std::vector<bool>{false, false, true, false}));
}

TEST_F(HotkeyTest, ApplyShowsHiddenBarsAgain) {
  Start();
  np->PressHotKey(2, 0x51);
  Apply();
  EXPECT_EQ(Visibility(), std::vector<bool>(4, true));
}

TEST_F(HotkeyTest, AtomOnEveryApplyAndUnregisterBeforeRegister) {
  Start();
  Apply();
  Apply();
  // One apply in Start and two clicks make three calls.
  EXPECT_EQ(np->atomCalls, 3);
  EXPECT_EQ(np->hotkeys.size(), 1u);
  // Read as a signed 16-bit number, 0xC000 would widen to -16384 and no longer match.
  EXPECT_EQ(np->hotkeys[0].id, 0xC000);  // the atom, widened without sign
  // The unregister comes first even in Start, when no hotkey is held yet.
  EXPECT_EQ(HotkeyCalls(),
            (std::vector<std::string>{"unregister hotkey", "register hotkey", "unregister hotkey",
                                      "register hotkey", "unregister hotkey", "register hotkey"}));
}

TEST_F(HotkeyTest, ChangedShortcutReplacesTheOldOne) {
  Start();
  SetShortcut(u"Umsch+F5");
  Apply();
  EXPECT_FALSE(np->PressHotKey(2, 0x51));
  // Modifier 4 with key 0x74 is Umsch+F5.
  EXPECT_TRUE(np->PressHotKey(4, 0x74));
  EXPECT_EQ(Visibility(), std::vector<bool>(4, false));
  EXPECT_EQ(Stored(u"ShortCut"), u"Umsch+F5");
}

TEST_F(HotkeyTest, UnparseableShortcutIsNeverOfferedToTheSystemAndIsReported) {
  Start();
  // An English modifier name, a missing key and spaces around the plus sign are among the texts
  // refused.
  for (const char16_t* text : {u"Ctrl+Q", u"Strg+", u"Strg + Q", u"^"}) {
    SCOPED_TRACE(forms::StringToUtf8(text));
    np->messages.clear();
    SetShortcut(text);
    // Called for its side effect: it moves the mark past earlier calls, so the check below sees
    // this apply alone.
    HotkeyCalls();
    Apply();
    // The old hotkey goes; nothing is registered in its place, not even "no key".
    EXPECT_EQ(HotkeyCalls(), std::vector<std::string>{"unregister hotkey"});
    EXPECT_TRUE(np->hotkeys.empty());
    EXPECT_FALSE(np->PressHotKey(2, 0x51));
    ASSERT_EQ(np->messages.size(), 1u);
    EXPECT_EQ(np->messages[0],
              u"Die Tastenkombination „" + forms::String(text) +
                  u"“ konnte nicht als systemweite Tastenkombination registriert werden. Sie ist "
                  u"ungültig oder wird bereits von einem anderen Programm verwendet.");
    EXPECT_EQ(Stored(u"ShortCut"), text);  // stored as before
  }
}

TEST_F(HotkeyTest, ShortcutHeldByAnotherProgramIsReported) {
  // Must come before Start, whose first apply already tries to register Strg+Q.
  np->heldByOtherPrograms.insert({2, 0x51});
  Start();
  EXPECT_TRUE(np->hotkeys.empty());
  ASSERT_EQ(np->messages.size(), 1u);
  EXPECT_NE(np->messages[0].find(u"„Strg+Q“"), platform::String::npos);
  EXPECT_NE(np->messages[0].find(u"Tastenkombination"), platform::String::npos);
  EXPECT_EQ(np->registry.ValueCount(kKey), 5u);  // apply went on to store everything
}

TEST_F(HotkeyTest, EmptyShortcutMeansNoHotkeyAndStaysSilent) {
  Start();
  SetShortcut(u"");
  HotkeyCalls();
  Apply();
  // The old hotkey is still released. Unlike a text that cannot be parsed, an empty one brings no
  // message.
  EXPECT_EQ(HotkeyCalls(), std::vector<std::string>{"unregister hotkey"});
  EXPECT_TRUE(np->hotkeys.empty());
  EXPECT_TRUE(np->messages.empty());
}

TEST_F(HotkeyTest, HotkeyMessageWithAnotherIdentifierIsIgnored) {
  Start();
  // Goes straight to the window's event, so the test can choose an identifier that was not
  // registered.
  Dialog(FormSettings).Events().OnHotKey(0x1234);
  EXPECT_EQ(Visibility(), std::vector<bool>(4, true));
  Dialog(FormSettings).Events().OnHotKey(np->hotkeys[0].id);
  EXPECT_EQ(Visibility(), std::vector<bool>(4, false));
}
