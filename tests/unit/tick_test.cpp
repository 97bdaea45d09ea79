// The layout tick: geometry of the cross, colour and opacity, compare-first, the timer guard.
#include "fixture.h"
#include "forms/strings.h"
#include "forms/exceptions.h"

namespace {

struct Geometry {
  forms::TRect top, bottom, left, right;
};

}  // namespace

class TickTest : public ProgramTest {
 protected:
  void StartAt(int x, int y) {
    np->cursor = {x, y};
    Start();
    Tick();
    Tick();  // the second tick is centred with the current thickness
  }
  Geometry Bars() {
    auto r = [](forms::TForm* f) {
      return forms::TRect{f->Left(), f->Top(), f->Width(), f->Height()};
    };
    return {r(Bar(0)), r(Bar(1)), r(Bar(2)), r(Bar(3))};
  }
  void Apply() { np->FindControl(u"Button1")->Click(); }
  void Type(const char16_t* control, const char16_t* text) { np->FindControl(control)->Type(text); }
};

TEST_F(TickTest, CrossAroundThePointerOnOneMonitor) {
  StartAt(500, 400);
  const Geometry g = Bars();
  EXPECT_EQ(g.top, (forms::TRect{460, 0, 80, 300}));
  EXPECT_EQ(g.bottom, (forms::TRect{460, 500, 80, 580}));
  EXPECT_EQ(g.left, (forms::TRect{0, 360, 400, 80}));
  EXPECT_EQ(g.right, (forms::TRect{600, 360, 1320, 80}));
  // The platform has the same bounds the forms hold.
  EXPECT_EQ(Peer(Bar(3)).State().bounds, g.right);
}

TEST_F(TickTest, ColourAndOpacityReachEveryBar) {
  StartAt(500, 400);
  for (int i = 0; i < 4; ++i) {
    const auto& s = Peer(Bar(i)).State();
    EXPECT_EQ(s.color, forms::clLime) << i;
    EXPECT_TRUE(s.alphaBlend) << i;
    EXPECT_EQ(s.alphaBlendValue, 127) << i;  // 255 - position 128
  }
}

TEST_F(TickTest, ThicknessChangeIsCentredWithTheOldSizeForOneTick) {
  StartAt(500, 400);
  Type(u"edtBalkenbreite", u"40");
  Apply();
  Tick();
  Geometry g = Bars();
  EXPECT_EQ(g.top, (forms::TRect{460, 0, 40, 300}));
  EXPECT_EQ(g.bottom, (forms::TRect{460, 500, 40, 580}));
  EXPECT_EQ(g.left, (forms::TRect{0, 360, 400, 40}));
  EXPECT_EQ(g.right, (forms::TRect{600, 360, 1320, 40}));
  Tick();
  g = Bars();
  EXPECT_EQ(g.top.Left, 480);
  EXPECT_EQ(g.bottom.Left, 480);
  EXPECT_EQ(g.left.Top, 380);
  EXPECT_EQ(g.right.Top, 380);
}

struct GapCase {
  const char16_t* gap;
  Geometry expected;
};

inline void PrintTo(const GapCase& c, std::ostream* os) { *os << "gap " << forms::StringToUtf8(c.gap); }


class GapTest : public TickTest, public ::testing::WithParamInterface<GapCase> {};

TEST_P(GapTest, GapReachesTheBarsUnchanged) {
  StartAt(500, 400);
  Type(u"edtAbstand", GetParam().gap);
  Apply();
  Tick();
  const Geometry g = Bars();
  EXPECT_EQ(g.top, GetParam().expected.top);
  EXPECT_EQ(g.bottom, GetParam().expected.bottom);
  EXPECT_EQ(g.left, GetParam().expected.left);
  EXPECT_EQ(g.right, GetParam().expected.right);
}

INSTANTIATE_TEST_SUITE_P(
    Gaps, GapTest,
    ::testing::Values(
        // no gap: the bars meet at the pointer
        GapCase{u"0", {{460, 0, 80, 400}, {460, 400, 80, 680}, {0, 360, 500, 80}, {500, 360, 1420, 80}}},
        // a negative gap: the bars overlap across the pointer
        GapCase{u"-50", {{460, 0, 80, 450}, {460, 350, 80, 730}, {0, 360, 550, 80}, {450, 360, 1470, 80}}},
        // a gap larger than the distance to the edge: sizes go to zero or below, unchanged
        GapCase{u"450", {{460, 0, 80, -50}, {460, 850, 80, 230}, {0, 360, 50, 80}, {950, 360, 970, 80}}}));

TEST_F(TickTest, BottomBarEndsAtPrimaryHeightRightBarAtVirtualWidth) {
  // A second monitor of 1280 x 1024 to the right of a 1920 x 1080 primary one.
  np->desktopWidth = 3200;
  StartAt(2500, 900);
  const Geometry g = Bars();
  EXPECT_EQ(g.right, (forms::TRect{2600, 860, 600, 80}));
  EXPECT_EQ(g.bottom, (forms::TRect{2460, 1000, 80, 80}));
  EXPECT_EQ(g.left, (forms::TRect{0, 860, 2400, 80}));
  EXPECT_EQ(g.top, (forms::TRect{2460, 0, 80, 800}));
}

TEST_F(TickTest, PointerAtRestReachesThePlatformOnlyToReadThePointer) {
  StartAt(500, 400);
  const long ops = np->windowOperations;
  const long reads = np->cursorReads;
  for (int i = 0; i < 50; ++i) Tick();
  EXPECT_EQ(np->windowOperations, ops);
  EXPECT_EQ(np->cursorReads, reads + 50);

  np->cursor = {501, 400};
  Tick();
  // Only the horizontal positions change: the top, bottom and right bars move, the left bar
  // grows; each changed bar is one update, all in one batch.
  EXPECT_EQ(np->windowOperations, ops + 4);
}

TEST_F(TickTest, TickRunsWhileBarsAreHiddenSoTheyComeBackAtThePointer) {
  StartAt(500, 400);
  ASSERT_TRUE(np->PressHotKey(2, 0x51));
  np->cursor = {700, 600};
  Tick();
  Tick();
  ASSERT_TRUE(np->PressHotKey(2, 0x51));
  EXPECT_EQ(Bars().top, (forms::TRect{660, 0, 80, 500}));
  EXPECT_TRUE(FormM->Visible());
}

TEST_F(TickTest, TimerIsOffDuringTheTickAndOnAgainAfterAnError) {
  StartAt(500, 400);
  EXPECT_EQ(FormM->Timer1->Interval(), 2u);
  nullplatform::NullTimer* timer = np->timers.front();
  bool runningDuringTick = true;
  np->onCursorRead = [&] {
    runningDuringTick = timer->Running();
    throw forms::Exception(u"Zugriffsverletzung");
  };
  Tick();
  EXPECT_FALSE(runningDuringTick);
  // The error ends the tick before any bar moves, reaches the message box, and the guard
  // switches the timer on again.
  EXPECT_EQ(np->messages, std::vector<platform::String>{u"Zugriffsverletzung"});
  EXPECT_TRUE(timer->Running());
  EXPECT_TRUE(FormM->Timer1->Enabled());
}

TEST_F(TickTest, MouseEnteringTheTopBarRunsATickAtOnce) {
  // A negative gap makes the top bar reach below the pointer.
  StartAt(500, 400);
  Type(u"edtAbstand", u"-50");
  Apply();
  long reads = np->cursorReads;
  Tick();
  EXPECT_EQ(np->cursorReads, reads + 2);  // the timer's tick, then the one the entry runs
  EXPECT_EQ(Bars().top, (forms::TRect{460, 0, 80, 450}));
  reads = np->cursorReads;
  np->cursor = {520, 410};  // still inside: no new entry
  Tick();
  EXPECT_EQ(np->cursorReads, reads + 1);
  EXPECT_TRUE(FormM->Timer1->Enabled());
}

TEST_F(TickTest, NoTimerLeftIsReportedAndTheBarsStopFollowing) {
  StartAt(500, 400);
  np->timersExhausted = true;
  Tick();
  ASSERT_EQ(np->messages.size(), 1u);
  EXPECT_EQ(np->messages[0], u"Nicht genügend Timer verfügbar");
}

// --- when ticks come ------------------------------------------------------------------------

class IdleTickTest : public TickTest {
 protected:
  nullplatform::NullTimer& Timer() { return *np->timers.front(); }
  // Ticks until one changes nothing; the timer then waits for a change.
  void Settle() {
    for (int i = 0; i < 5 && !FormM->Timer1->Idle(); ++i) Tick();
    ASSERT_TRUE(FormM->Timer1->Idle());
  }
  bool WaitsForTheSafetyPeriod() {
    return Timer().Running() && Timer().Delay() == np->safetyPeriodMs &&
           Timer().Precision() == platform::TimerPrecision::Normal;
  }
  bool TicksEveryInterval() {
    return Timer().Running() && Timer().Delay() == 2 &&
           Timer().Precision() == platform::TimerPrecision::High;
  }
};

TEST_F(IdleTickTest, AQuietTickWaitsForAChangeAndAMovingOneKeepsTheInterval) {
  StartAt(500, 400);
  Settle();
  EXPECT_TRUE(WaitsForTheSafetyPeriod());
  Tick();  // the safety period ends with nothing changed: still waiting
  EXPECT_TRUE(WaitsForTheSafetyPeriod());
  np->cursor = {510, 420};
  Tick();
  EXPECT_TRUE(TicksEveryInterval());
  Tick();  // same place: nothing left to do
  EXPECT_TRUE(WaitsForTheSafetyPeriod());
}

struct WakeCase {
  const char* name;
  std::function<void(nullplatform::NullPlatform&)> event;
};

inline void PrintTo(const WakeCase& c, std::ostream* os) { *os << c.name; }

class WakeTest : public IdleTickTest, public ::testing::WithParamInterface<WakeCase> {};

TEST_P(WakeTest, RunsTheNextTickAtOnce) {
  StartAt(500, 400);
  Settle();
  GetParam().event(*np);
  EXPECT_TRUE(Timer().Running());
  EXPECT_EQ(Timer().Delay(), 0u);
  EXPECT_EQ(Timer().Precision(), platform::TimerPrecision::High);
}

INSTANTIATE_TEST_SUITE_P(
    Events, WakeTest,
    ::testing::Values(
        WakeCase{"pointer motion", [](auto& p) { p.MovePointer({600, 500}); }},
        WakeCase{"apply", [](auto& p) { p.FindControl(u"Button1")->Click(); }},
        WakeCase{"display change", [](auto& p) { p.ChangeDisplay(1280, 1024, 1280); }},
        WakeCase{"hotkey", [](auto& p) { ASSERT_TRUE(p.PressHotKey(2, 0x51)); }},
        WakeCase{"other input", [](auto& p) { p.Input(); }}),
    [](const auto& info) {
      std::string name = info.param.name;
      for (char& c : name) c = c == ' ' ? '_' : c;
      return name;
    });

TEST_F(IdleTickTest, MotionAfterAQuietSpellShowsAtTheNextTick) {
  StartAt(500, 400);
  Settle();
  np->MovePointer({600, 500});
  Tick();
  EXPECT_EQ(Bars().top, (forms::TRect{560, 0, 80, 400}));
  EXPECT_TRUE(TicksEveryInterval());
}

TEST_F(IdleTickTest, TheSafetyPeriodCatchesAMoveNobodyReported) {
  StartAt(500, 400);
  Settle();
  np->cursor = {700, 300};  // a warp: no motion reported
  ASSERT_TRUE(WaitsForTheSafetyPeriod());
  Tick();
  EXPECT_EQ(Bars().left, (forms::TRect{0, 260, 600, 80}));
  EXPECT_TRUE(TicksEveryInterval());
}

TEST_F(IdleTickTest, HiddenBarsFollowThePointerAndIdleAtRest) {
  StartAt(500, 400);
  ASSERT_TRUE(np->PressHotKey(2, 0x51));
  Settle();
  np->MovePointer({700, 600});
  Tick();
  EXPECT_TRUE(TicksEveryInterval());
  EXPECT_EQ(Bars().bottom, (forms::TRect{660, 700, 80, 380}));
  Settle();
  const long ops = np->windowOperations;
  Tick();
  EXPECT_EQ(np->windowOperations, ops);
  EXPECT_FALSE(Peer(FormM).State().visible);
}

TEST_F(IdleTickTest, EachMovingTickSendsOneBatchWithOneUpdatePerBar) {
  StartAt(500, 400);
  const long batches = np->windowBatches;
  const long ops = np->windowOperations;
  np->cursor = {520, 430};
  Tick();
  EXPECT_EQ(np->windowBatches, batches + 1);
  EXPECT_EQ(np->windowOperations, ops + 4);
}

TEST_F(IdleTickTest, APointerThatCannotBeReadLeavesTheCrossWhereItWas) {
  StartAt(500, 400);
  np->cursorReadable = false;  // e.g. the session is locked
  np->cursor = {0, 0};
  Tick();
  EXPECT_EQ(Bars().top, (forms::TRect{460, 0, 80, 300}));
  np->cursorReadable = true;
  np->cursor = {600, 400};
  Tick();
  EXPECT_EQ(Bars().top, (forms::TRect{560, 0, 80, 300}));
}
