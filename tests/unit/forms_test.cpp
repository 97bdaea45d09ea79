// The class library's own promises: compare-first properties, the default error handler,
// the timer's restart, the registry object and text conversion.
#include "fixture.h"
#include "forms/exceptions.h"
#include "forms/registry.h"
#include "forms/strings.h"

using forms::TForm;

// Checks library classes against the in-memory platform of the fixture. A test acts on a form,
// timer or registry object and then reads what arrived on the other side: window states, operation
// and batch counters, timers, stored values or messages in np. Counters run on through a whole
// test, so a baseline is taken just before the step under test and only the increase is compared.
// The last test needs no platform and covers text conversion alone.
TEST_F(ProgramTest, PropertySetToItsValueDoesNotReachTheWindow) {
  auto* form = new TForm(nullptr);
  form->SetBorderStyle(forms::TFormBorderStyle::bsNone);
  form->Show();
  // Taken after Show, because creating and showing the window may count as operations too.
  const long ops = np->windowOperations;
  form->SetLeft(form->Left());
  form->SetColor(form->Color());
  form->SetAlphaBlend(false);
  form->SetFormStyle(forms::TFormStyle::fsNormal);
  form->SetVisible(true);
  form->SetCaption(u"");
  EXPECT_EQ(np->windowOperations, ops);
  // One operation for the width and one for the alpha value give ops + 2; the setters above add
  // none because each value equals the current one.
  form->SetWidth(-3);  // passed on unchanged
  form->SetAlphaBlendValue(9);
  EXPECT_EQ(np->windowOperations, ops + 2);  // a bar outside any event: each change at once
  EXPECT_EQ(Peer(form).Bounds().Width, -3);
}

TEST_F(ProgramTest, RunShowsAHiddenMainFormFirst) {
  struct Plain : TForm {
    explicit Plain(forms::TObject* owner) : TForm(owner) {}
  };
  Plain* main = nullptr;
  bool visibleInLoop = false;
  // The lambda holds main by reference: the pointer is still null here and gets its value in
  // CreateForm, before Run calls the lambda.
  np->onRun = [&] { visibleInLoop = main->Visible(); };
  forms::Application->CreateForm(main);
  EXPECT_EQ(forms::Application->MainForm(), main);
  EXPECT_FALSE(main->Visible());
  forms::Application->Run();
  EXPECT_TRUE(visibleInLoop);
}

TEST_F(ProgramTest, ErrorInAHandlerIsShownAndSkipsTheRestOfIt) {
  auto* form = new TForm(nullptr);
  bool after = false;
  form->OnCloseQuery = [&](forms::TObject*, bool&) {
    // The throw leaves the handler before the flag is set. PressCloseBox still returns normally,
    // because the library catches the error and shows its text as a message.
    throw forms::ERegistryException(u"Fehler beim Setzen der Daten für 'X'");
    after = true;
  };
  form->Show();
  Peer(form).PressCloseBox();
  EXPECT_FALSE(after);
  EXPECT_EQ(np->messages, std::vector<platform::String>{u"Fehler beim Setzen der Daten für 'X'"});
}

TEST_F(ProgramTest, ErrorInShowHandlerReachesTheCallerAndTheWindowStillAppears) {
  auto* form = new TForm(nullptr);
  form->OnShow = [](forms::TObject*) { throw forms::Exception(u"kaputt"); };
  // Here the test itself calls Show, so the exception passes through to it instead of becoming a
  // message as in the close handler. The form must not be left half shown: both its own flag and
  // the window's state say visible.
  EXPECT_THROW(form->Show(), forms::Exception);
  EXPECT_TRUE(form->Visible());
  EXPECT_TRUE(Peer(form).State().visible);
}

// A bar's window has nothing but its batches; a dialog's takes every property at once.
TEST_F(ProgramTest, DialogPropertiesReachItsWindowOneByOne) {
  auto* form = new TForm(nullptr);  // a frame: a dialog
  form->Show();
  auto& dialog = Dialog(form);
  EXPECT_EQ(dialog.Raises(), 1);
  // Compared again at the end: the count must not move, which shows that none of the changes below
  // took the bars' batch path.
  const long batches = np->windowBatches;
  form->SetColor(forms::clLime);
  form->SetAlphaBlend(true);
  form->SetAlphaBlendValue(40);
  form->SetFormStyle(forms::TFormStyle::fsStayOnTop);
  form->SetEnabled(false);
  form->SetCaption(u"Einstellungen");
  // The window exists by now, so the style changes only its state. Set before the first Show, as
  // in the first test, the same style gives a bar.
  form->SetBorderStyle(forms::TFormBorderStyle::bsNone);  // stays a dialog
  form->SetLeft(7);
  form->Hide();
  const auto& s = dialog.State();
  EXPECT_EQ(s.color, forms::clLime);
  EXPECT_TRUE(s.alphaBlend);
  EXPECT_EQ(s.alphaBlendValue, 40);
  EXPECT_TRUE(s.topmost);
  EXPECT_FALSE(s.enabled);
  EXPECT_EQ(s.caption, u"Einstellungen");
  EXPECT_EQ(s.borderStyle, forms::TFormBorderStyle::bsNone);
  EXPECT_EQ(s.bounds.Left, 7);
  EXPECT_FALSE(s.visible);
  EXPECT_EQ(np->windowBatches, batches);
  EXPECT_FALSE(Peer(form).IsBar());
}

TEST_F(ProgramTest, ShownBarsComeToTheFrontTogetherInTheNextBatch) {
  Start();
  TForm* const bars[] = {FormM, FormM->myForm2(), FormM->myForm3(), FormM->myForm4()};
  long raises[4];
  // Start may already have raised the bars, so each one's own count is the baseline.
  for (int i = 0; i < 4; ++i) raises[i] = Peer(bars[i]).Raises();
  const long batches = np->windowBatches;
  np->FindControl(u"Button1")->Click();  // apply shows every bar
  // Four shows within one click handler end in a single batch, and each bar is raised exactly once
  // in it.
  EXPECT_EQ(np->windowBatches, batches + 1);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Peer(bars[i]).Raises(), raises[i] + 1) << i;
  EXPECT_THROW(FormM->Handle(), forms::EInvalidOperation);  // a bar has no dialog window
}

TEST_F(ProgramTest, MainFormCarriesTheTaskbarEntryOnlyWhenAskedTo) {
  TForm* main = nullptr;
  forms::Application->CreateForm(main);  // MainFormOnTaskBar is false
  main->Show();
  EXPECT_FALSE(Peer(main).State().taskbarEntry);
  forms::Application->MainFormOnTaskBar = true;
  // Shown while the flag is on, so the only thing that keeps it from a taskbar entry is that it is
  // not the main form.
  auto* other = new TForm(nullptr);
  other->Show();
  EXPECT_FALSE(Peer(other).State().taskbarEntry);  // only the main form carries it
}

TEST_F(ProgramTest, TimerRestartsOnEverySwitchOnAndReportsWhenNoneIsLeft) {
  forms::TTimer timer(nullptr);
  timer.SetInterval(2);
  EXPECT_FALSE(np->timers.back()->Running());  // no handler yet
  // The timer is enabled from the start and has an interval; the handler is the last condition, so
  // setting it starts the timer.
  timer.SetOnTimer([](forms::TObject*) {});
  EXPECT_TRUE(np->timers.back()->Running());
  timer.SetEnabled(false);
  EXPECT_FALSE(np->timers.back()->Running());
  np->timersExhausted = true;
  try {
    timer.SetEnabled(true);
    FAIL() << "no error raised";
  } catch (const forms::EOutOfResources& e) {
    EXPECT_EQ(e.Message(), u"Nicht genügend Timer verfügbar");
  }
  // The property keeps the requested value although the start failed, so Enabled alone does not
  // prove that a timer is running.
  EXPECT_TRUE(timer.Enabled());
}

TEST_F(ProgramTest, RegistryObjectReadsStringsAndRejectsOtherTypes) {
  // The bytes are UTF-16 little endian: a, NUL, b, NUL. Reading stops at the first NUL, so only
  // "a" comes back.
  np->registry.Seed(kKey, u"Cut", {platform::REG_SZ_, {'a', 0, 0, 0, 'b', 0, 0, 0}});
  np->registry.SeedDword(kKey, u"Zahl", 5);
  np->registry.Seed(kKey, u"Bin", {platform::REG_BINARY_, {1, 2}});
  forms::TRegistry reg;
  EXPECT_EQ(reg.RootKey(), forms::HKEY_CURRENT_USER);
  // The leading backslash is accepted and dropped: the values were seeded under the same path
  // without it.
  ASSERT_TRUE(reg.OpenKey(u"\\Software\\Kreuzlicht\\Settings", false));
  EXPECT_TRUE(reg.ValueExists(u"cut"));  // names compare without regard to case
  EXPECT_EQ(reg.ReadString(u"Cut"), u"a");
  EXPECT_FALSE(reg.ValueExists(u"Fehlt"));
  for (const char16_t* name : {u"Zahl", u"Bin"}) {
    try {
      reg.ReadString(name);
      FAIL() << "no error for " << forms::StringToUtf8(name);
    } catch (const forms::ERegistryException& e) {
      EXPECT_EQ(e.Message(), forms::FormatText(u"Ungültiger Datentyp für '%s'", name));
    }
  }
  // Writing replaces the type along with the data: the DWORD 5 becomes the string "sechs".
  reg.WriteString(u"Zahl", u"sechs");
  EXPECT_EQ(np->registry.StringValue(kKey, u"Zahl"), u"sechs");
  EXPECT_FALSE(reg.OpenKey(u"\\Software\\Fehlt", false));
  EXPECT_TRUE(reg.OpenKey(u"\\Software\\Neu", true));
  EXPECT_TRUE(np->registry.KeyExists(u"Software\\Neu"));
}

TEST(TextTest, Utf8RoundTripAndCaseBeyondAscii) {
  const std::string utf8 = "Übernehmen – Größe 😀";
  EXPECT_EQ(forms::StringToUtf8(forms::Utf8ToString(utf8)), utf8);
  // C3 announces a two-byte sequence, but 28 is no continuation byte. Only C3 becomes the
  // replacement character; 28 is kept as "(".
  EXPECT_EQ(forms::Utf8ToString("\xC3\x28"), u"\uFFFD(");  // a broken sequence
  EXPECT_TRUE(forms::SameText(u"straße", u"STRAßE"));
  EXPECT_TRUE(forms::SameText(u"äöü", u"ÄÖÜ"));
  // Case is folded, accents are not.
  EXPECT_FALSE(forms::SameText(u"a", u"ä"));
  EXPECT_TRUE(forms::StartsWithText(u"umsch+Q", u"Umsch+"));
  EXPECT_FALSE(forms::StartsWithText(u"Ums", u"Umsch+"));
}
