// Start-up: the order of creation, show and apply, all before the event loop.
#include <algorithm>

#include "fixture.h"

namespace {

std::ptrdiff_t IndexOf(const std::vector<std::string>& log, const std::string& entry) {
  const auto it = std::find(log.begin(), log.end(), entry);
  return it == log.end() ? -1 : it - log.begin();
}

}  // namespace

TEST_F(ProgramTest, StartUpShowsSettingsAppliesAndStoresBeforeTheLoop) {
  bool checkedInLoop = false;
  np->onRun = [&] {
    checkedInLoop = true;
    // Everything of FormCreate, FormShow and the first apply has happened.
    ASSERT_NE(FormM, nullptr);
    ASSERT_NE(FormSettings, nullptr);
    EXPECT_EQ(FormSettings->FFormM, FormM);
    EXPECT_TRUE(FormSettings->Visible());
    for (int i = 0; i < 4; ++i) {
      EXPECT_TRUE(Bar(i)->Visible()) << i;
      EXPECT_EQ(Bar(i)->FormStyle(), forms::TFormStyle::fsStayOnTop) << i;
    }
    EXPECT_TRUE(FormM->Timer1->Enabled());
    EXPECT_EQ(np->registry.ValueCount(kKey), 5u);
    EXPECT_EQ(np->hotkeys.size(), 1u);
  };
  Start();
  EXPECT_TRUE(checkedInLoop);

  const auto& log = np->log;
  const auto settingsShown = IndexOf(log, "show Kreuzlicht v1.0");
  const auto mainShown = IndexOf(log, "show Kreuzlicht");
  const auto hotkey = IndexOf(log, "register hotkey");
  const auto run = IndexOf(log, "run");
  ASSERT_GE(settingsShown, 0);
  ASSERT_GE(mainShown, 0);
  // Apply (which shows FormM and registers the hotkey) runs inside the settings window's show;
  // that window appears once the handler is done, the bars once the creation handler is.
  EXPECT_LT(hotkey, settingsShown);
  EXPECT_LT(settingsShown, mainShown);
  EXPECT_LT(mainShown, run);
  EXPECT_TRUE(np->messages.empty());
}

TEST_F(ProgramTest, MainFormIsHiddenUntilApplyShowsIt) {
  Start();
  // FormM never reached the screen before apply showed it, and Run had nothing left to show.
  EXPECT_EQ(Peer(FormM).VisibleHistory(), std::vector<bool>{true});
  EXPECT_TRUE(Peer(FormM).State().taskbarEntry);
  EXPECT_EQ(Peer(FormM).State().caption, u"Kreuzlicht");
  EXPECT_FALSE(Peer(FormM->myForm2()).State().taskbarEntry);
}

TEST_F(ProgramTest, BarsAreFramelessTopmostWindowsWithoutControls) {
  Start();
  for (int i = 0; i < 4; ++i) {
    const auto& state = Peer(Bar(i)).State();
    EXPECT_TRUE(Peer(Bar(i)).IsBar()) << i;
    EXPECT_TRUE(state.topmost) << i;
    EXPECT_TRUE(Bar(i)->DoubleBuffered()) << i;
    EXPECT_EQ(Bar(i)->BorderStyle(), forms::TFormBorderStyle::bsNone) << i;
  }
  EXPECT_FALSE(FormM->Enabled());
  EXPECT_TRUE(FormM->myForm2()->Enabled());
  EXPECT_FALSE(Peer(FormSettings).IsBar());
}

TEST_F(ProgramTest, BeforeTheFirstTickBarsKeepTheirCreationLookThenTakeTheirPlaces) {
  np->cursor = {500, 400};
  Start();
  // A new plain form's size, place and colour; the top bar its layout's.
  EXPECT_EQ(FormM->myForm2()->Color(), forms::clBtnFace);
  EXPECT_EQ(FormM->myForm3()->Width(), 320);
  EXPECT_EQ(FormM->Width(), 669);
  EXPECT_EQ(FormM->Height(), 154);
  EXPECT_EQ(FormM->Color(), forms::clMoneyGreen);

  Tick();
  // Centred with the layout width at the first tick: 500 - 669 / 2.
  EXPECT_EQ(FormM->Left(), 500 - 334);
  EXPECT_EQ(FormM->Color(), forms::clLime);
  EXPECT_EQ(FormM->myForm2()->Color(), forms::clLime);
  EXPECT_EQ(FormM->myForm2()->Left(), 500 - 160);  // centred with the plain form's width
  Tick();
  EXPECT_EQ(FormM->Left(), 460);
  EXPECT_EQ(FormM->myForm2()->Left(), 460);
}

TEST_F(ProgramTest, SettingsWindowIsCentredOnThePrimaryMonitorWithItsOuterSize) {
  np->screenWidth = 1920;
  np->screenHeight = 1080;
  np->desktopWidth = 3200;
  Start();
  // Client 297 x 298 plus the frame the platform reports (8, 31, 8, 8).
  EXPECT_EQ(FormSettings->Width(), 297 + 16);
  EXPECT_EQ(FormSettings->Height(), 298 + 39);
  EXPECT_EQ(FormSettings->ClientWidth(), 297);
  EXPECT_EQ(FormSettings->Top(), 540 - 337 / 2);
  EXPECT_EQ(FormSettings->Left(), 960 - 313 / 2);
  EXPECT_EQ(Peer(FormSettings).State().bounds, (forms::TRect{960 - 156, 540 - 168, 313, 337}));
}

TEST_F(ProgramTest, LayoutIsScaledToTheScreenDpi) {
  np->dpi = 144;
  Start();
  EXPECT_EQ(FormM->Width(), 1004);  // 669 at 150 %
  EXPECT_EQ(FormSettings->ClientWidth(), 446);
}

// After a scaling change without signing out, the system DPI is the old one; the window lays
// its controls out at its monitor's DPI, and its size follows that one.
TEST_F(ProgramTest, SettingsWindowIsSizedAtItsOwnDpiNotTheSystemDpi) {
  np->dpi = 96;
  np->windowDpi = 144;
  Start();
  EXPECT_EQ(FormSettings->ClientWidth(), 446);  // 297 at 150 %
  EXPECT_EQ(FormSettings->ClientHeight(), 447);
}

TEST_F(ProgramTest, ClosingTheSettingsWindowEndsTheProgramAndStoresNothing) {
  np->onRun = [&] {
    np->FindControl(u"edtAbstand")->Type(u"250");
    Peer(FormSettings).PressCloseBox();
  };
  Start();
  EXPECT_TRUE(np->quitRequested);
  EXPECT_TRUE(forms::Application->Terminated());
  EXPECT_FALSE(FormSettings->Visible());
  EXPECT_EQ(Stored(u"Abstand"), u"100");
}
