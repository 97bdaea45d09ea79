// The class library's own promises: compare-first properties, the default error handler,
// the timer's restart, the registry object and text conversion.
#include "fixture.h"
#include "forms/exceptions.h"
#include "forms/registry.h"
#include "forms/strings.h"

using forms::TForm;

TEST_F(ProgramTest, PropertySetToItsValueDoesNotReachTheWindow) {
  auto* form = new TForm(nullptr);
  form->SetBorderStyle(forms::TFormBorderStyle::bsNone);
  form->Show();
  const long ops = np->windowOperations;
  form->SetLeft(form->Left());
  form->SetColor(form->Color());
  form->SetAlphaBlend(false);
  form->SetFormStyle(forms::TFormStyle::fsNormal);
  form->SetVisible(true);
  form->SetCaption(u"");
  EXPECT_EQ(np->windowOperations, ops);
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
  EXPECT_THROW(form->Show(), forms::Exception);
  EXPECT_TRUE(form->Visible());
  EXPECT_TRUE(Peer(form).State().visible);
}

TEST_F(ProgramTest, TimerRestartsOnEverySwitchOnAndReportsWhenNoneIsLeft) {
  forms::TTimer timer(nullptr);
  timer.SetInterval(2);
  EXPECT_FALSE(np->timers.back()->Running());  // no handler yet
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
  EXPECT_TRUE(timer.Enabled());
}

TEST_F(ProgramTest, RegistryObjectReadsStringsAndRejectsOtherTypes) {
  np->registry.Seed(kKey, u"Cut", {platform::REG_SZ_, {'a', 0, 0, 0, 'b', 0, 0, 0}});
  np->registry.SeedDword(kKey, u"Zahl", 5);
  np->registry.Seed(kKey, u"Bin", {platform::REG_BINARY_, {1, 2}});
  forms::TRegistry reg;
  EXPECT_EQ(reg.RootKey(), forms::HKEY_CURRENT_USER);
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
  reg.WriteString(u"Zahl", u"sechs");
  EXPECT_EQ(np->registry.StringValue(kKey, u"Zahl"), u"sechs");
  EXPECT_FALSE(reg.OpenKey(u"\\Software\\Fehlt", false));
  EXPECT_TRUE(reg.OpenKey(u"\\Software\\Neu", true));
  EXPECT_TRUE(np->registry.KeyExists(u"Software\\Neu"));
}

TEST(TextTest, Utf8RoundTripAndCaseBeyondAscii) {
  const std::string utf8 = "Übernehmen – Größe 😀";
  EXPECT_EQ(forms::StringToUtf8(forms::Utf8ToString(utf8)), utf8);
  EXPECT_EQ(forms::Utf8ToString("\xC3\x28"), u"\uFFFD(");  // a broken sequence
  EXPECT_TRUE(forms::SameText(u"straße", u"STRAßE"));
  EXPECT_TRUE(forms::SameText(u"äöü", u"ÄÖÜ"));
  EXPECT_FALSE(forms::SameText(u"a", u"ä"));
  EXPECT_TRUE(forms::StartsWithText(u"umsch+Q", u"Umsch+"));
  EXPECT_FALSE(forms::StartsWithText(u"Ums", u"Umsch+"));
}
