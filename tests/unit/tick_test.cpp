// The layout tick: geometry of the cross, colour and opacity, compare-first, the timer guard.
#include <chrono>

#include "fixture.h"
#include "forms/exceptions.h"
#include "forms/strings.h"
#include "forms/timer.h"

using namespace std::chrono_literals;

namespace {

struct Geometry {
  forms::TWideRect top, bottom, left, right;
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
      return forms::TWideRect{f->Left(), f->Top(), f->Width(), f->Height()};
    };
    return {r(Bar(0)), r(Bar(1)), r(Bar(2)), r(Bar(3))};
  }
  void Apply() { np->FindControl(u"Button1")->Click(); }
  void Type(const char16_t* control, const char16_t* text) { np->FindControl(control)->Type(text); }
};

TEST_F(TickTest, CrossAroundThePointerOnOneMonitor) {
  StartAt(500, 400);
  const Geometry g = Bars();
  EXPECT_EQ(g.top, (forms::TWideRect{460, 0, 80, 300}));
  EXPECT_EQ(g.bottom, (forms::TWideRect{460, 500, 80, 580}));
  EXPECT_EQ(g.left, (forms::TWideRect{0, 360, 400, 80}));
  EXPECT_EQ(g.right, (forms::TWideRect{600, 360, 1320, 80}));
  // The platform has the same bounds the forms hold.
  EXPECT_EQ(Peer(Bar(3)).Bounds(), g.right);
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

// A new thickness is centred with the old size for one tick, also where half of it leaves the
// 32-bit range.
struct LagCase {
  const char16_t* thickness;
  long long w;
  long long settledLeft;  // of the top and bottom bars, the tick after
  long long settledTop;   // of the left and right bars, the tick after
};

inline void PrintTo(const LagCase& c, std::ostream* os) { *os << "thickness " << c.w; }

class LagTest : public TickTest, public ::testing::WithParamInterface<LagCase> {};

TEST_P(LagTest, ThicknessChangeIsCentredWithTheOldSizeForOneTick) {
  const LagCase& c = GetParam();
  StartAt(500, 400);
  Type(u"edtBalkenbreite", c.thickness);
  Apply();
  Tick();
  Geometry g = Bars();
  EXPECT_EQ(g.top, (forms::TWideRect{460, 0, c.w, 300}));
  EXPECT_EQ(g.bottom, (forms::TWideRect{460, 500, c.w, 580}));
  EXPECT_EQ(g.left, (forms::TWideRect{0, 360, 400, c.w}));
  EXPECT_EQ(g.right, (forms::TWideRect{600, 360, 1320, c.w}));
  Tick();
  g = Bars();
  EXPECT_EQ(g.top.Left, c.settledLeft);
  EXPECT_EQ(g.bottom.Left, c.settledLeft);
  EXPECT_EQ(g.left.Top, c.settledTop);
  EXPECT_EQ(g.right.Top, c.settledTop);
}

INSTANTIATE_TEST_SUITE_P(Thicknesses, LagTest,
                         ::testing::Values(LagCase{u"40", 40, 480, 380},
                                           LagCase{u"$7FFFFFFF", 2147483647, -1073741323,
                                                   -1073741423}));

struct GapCase {
  const char16_t* gap;
  Geometry expected;
};

inline void PrintTo(const GapCase& c, std::ostream* os) {
  *os << "gap " << forms::StringToUtf8(c.gap);
}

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
        GapCase{u"0",
                {{460, 0, 80, 400}, {460, 400, 80, 680}, {0, 360, 500, 80}, {500, 360, 1420, 80}}},
        // a negative gap: the bars overlap across the pointer
        GapCase{u"-50",
                {{460, 0, 80, 450}, {460, 350, 80, 730}, {0, 360, 550, 80}, {450, 360, 1470, 80}}},
        // a gap larger than the distance to the edge: sizes go to zero or below, unchanged
        GapCase{u"450",
                {{460, 0, 80, -50}, {460, 850, 80, 230}, {0, 360, 50, 80}, {950, 360, 970, 80}}}));

// The 32-bit extremes of gap and thickness: the tick's sums leave the 32-bit range, and the
// forms hold them in full (half the thickness truncated toward zero).
struct ExtremeCase {
  const char* name;
  const char16_t* gap;
  const char16_t* thickness;
  Geometry expected;  // once the centring has caught up with the thickness
};

inline void PrintTo(const ExtremeCase& c, std::ostream* os) { *os << c.name; }

class ExtremeTest : public TickTest, public ::testing::WithParamInterface<ExtremeCase> {};

TEST_P(ExtremeTest, TickComputesTheGeometryInSixtyFourBits) {
  StartAt(500, 400);
  Type(u"edtAbstand", GetParam().gap);
  Type(u"edtBalkenbreite", GetParam().thickness);
  Apply();
  Tick();
  Tick();
  const Geometry g = Bars();
  const Geometry& e = GetParam().expected;
  EXPECT_EQ(g.top, e.top);
  EXPECT_EQ(g.bottom, e.bottom);
  EXPECT_EQ(g.left, e.left);
  EXPECT_EQ(g.right, e.right);
  // The platform gets the same wide rectangles.
  for (int i = 0; i < 4; ++i) {
    const forms::TWideRect held{Bar(i)->Left(), Bar(i)->Top(), Bar(i)->Width(), Bar(i)->Height()};
    EXPECT_EQ(Peer(Bar(i)).Bounds(), held) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Limits, ExtremeTest,
    ::testing::Values(ExtremeCase{"smallest gap",
                                  u"-2147483648",
                                  u"80",
                                  {{460, 0, 80, 2147484048},
                                   {460, -2147483248, 80, 2147484328},
                                   {0, 360, 2147484148, 80},
                                   {-2147483148, 360, 2147485068, 80}}},
                      ExtremeCase{"largest gap",
                                  u"$7FFFFFFF",
                                  u"80",
                                  {{460, 0, 80, -2147483247},
                                   {460, 2147484047, 80, -2147482967},
                                   {0, 360, -2147483147, 80},
                                   {2147484147, 360, -2147482227, 80}}},
                      ExtremeCase{"largest thickness",
                                  u"100",
                                  u"$7FFFFFFF",
                                  {{-1073741323, 0, 2147483647, 300},
                                   {-1073741323, 500, 2147483647, 580},
                                   {0, -1073741423, 400, 2147483647},
                                   {600, -1073741423, 1320, 2147483647}}},
                      ExtremeCase{"smallest thickness",
                                  u"100",
                                  u"-2147483648",
                                  {{1073742324, 0, -2147483648, 300},
                                   {1073742324, 500, -2147483648, 580},
                                   {0, 1073742224, 400, -2147483648},
                                   {600, 1073742224, 1320, -2147483648}}},
                      ExtremeCase{"smallest gap, largest thickness",
                                  u"-2147483648",
                                  u"$7FFFFFFF",
                                  {{-1073741323, 0, 2147483647, 2147484048},
                                   {-1073741323, -2147483248, 2147483647, 2147484328},
                                   {0, -1073741423, 2147484148, 2147483647},
                                   {-2147483148, -1073741423, 2147485068, 2147483647}}},
                      ExtremeCase{"largest gap, smallest thickness",
                                  u"$7FFFFFFF",
                                  u"-2147483648",
                                  {{1073742324, 0, -2147483648, -2147483247},
                                   {1073742324, 2147484047, -2147483648, -2147482967},
                                   {0, 1073742224, -2147483147, -2147483648},
                                   {2147484147, 1073742224, -2147482227, -2147483648}}}),
    [](const auto& info) {
      std::string name = info.param.name;
      for (char& c : name) c = (c == ' ' || c == ',') ? '_' : c;
      return name;
    });

TEST_F(TickTest, BottomBarEndsAtPrimaryHeightRightBarAtVirtualWidth) {
  // A second monitor of 1280 x 1024 to the right of a 1920 x 1080 primary one.
  np->desktopWidth = 3200;
  StartAt(2500, 900);
  const Geometry g = Bars();
  EXPECT_EQ(g.right, (forms::TWideRect{2600, 860, 600, 80}));
  EXPECT_EQ(g.bottom, (forms::TWideRect{2460, 1000, 80, 80}));
  EXPECT_EQ(g.left, (forms::TWideRect{0, 860, 2400, 80}));
  EXPECT_EQ(g.top, (forms::TWideRect{2460, 0, 80, 800}));
}

// Layouts of several monitors around a 1920 x 1080 primary one at (0, 0): the bars run from
// the pointer to the edges of the whole virtual desktop, also where its origin is negative.
struct DesktopCase {
  const char* name;
  forms::TRect desktop;
  forms::TPoint pointer;
  Geometry expected;
};

inline void PrintTo(const DesktopCase& c, std::ostream* os) { *os << c.name; }

class DesktopTest : public TickTest, public ::testing::WithParamInterface<DesktopCase> {};

TEST_P(DesktopTest, BarsReachTheEdgesOfTheVirtualDesktop) {
  const DesktopCase& c = GetParam();
  np->ChangeDisplay(1920, 1080, c.desktop);
  StartAt(c.pointer.X, c.pointer.Y);
  const Geometry g = Bars();
  EXPECT_EQ(g.top, c.expected.top);
  EXPECT_EQ(g.bottom, c.expected.bottom);
  EXPECT_EQ(g.left, c.expected.left);
  EXPECT_EQ(g.right, c.expected.right);
  for (int i = 0; i < 4; ++i) {
    const forms::TWideRect held{Bar(i)->Left(), Bar(i)->Top(), Bar(i)->Width(), Bar(i)->Height()};
    EXPECT_EQ(Peer(Bar(i)).Bounds(), held) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, DesktopTest,
    ::testing::Values(
        // 1280 x 1024 left of the primary
        DesktopCase{"left of the primary",
                    {-1280, 0, 3200, 1080},
                    {-700, 500},
                    {{-740, 0, 80, 400},
                     {-740, 600, 80, 480},
                     {-1280, 460, 480, 80},
                     {-600, 460, 2520, 80}}},
        DesktopCase{
            "left of the primary, pointer on the primary",
            {-1280, 0, 3200, 1080},
            {500, 400},
            {{460, 0, 80, 300}, {460, 500, 80, 580}, {-1280, 360, 1680, 80}, {600, 360, 1320, 80}}},
        // 1920 x 1200 above the primary
        DesktopCase{"above the primary",
                    {0, -1200, 1920, 2280},
                    {800, -600},
                    {{760, -1200, 80, 500},
                     {760, -500, 80, 1580},
                     {0, -640, 700, 80},
                     {900, -640, 1020, 80}}},
        // 1280 x 1024 below the primary
        DesktopCase{
            "below the primary",
            {0, 0, 1920, 2104},
            {600, 1500},
            {{560, 0, 80, 1400}, {560, 1600, 80, 504}, {0, 1460, 500, 80}, {700, 1460, 1220, 80}}},
        // 1280 x 1440 right of the primary: the lower edge is the higher monitor's
        DesktopCase{"side by side, the right one higher",
                    {0, 0, 3200, 1440},
                    {2500, 1300},
                    {{2460, 0, 80, 1200},
                     {2460, 1400, 80, 40},
                     {0, 1260, 2400, 80},
                     {2600, 1260, 600, 80}}},
        // 1280 x 1024 left of the primary and another one below that one
        DesktopCase{"L-shaped, pointer on the primary",
                    {-1280, 0, 3200, 2048},
                    {1000, 500},
                    {{960, 0, 80, 400},
                     {960, 600, 80, 1448},
                     {-1280, 460, 2180, 80},
                     {1100, 460, 820, 80}}},
        DesktopCase{"L-shaped, pointer below the left one",
                    {-1280, 0, 3200, 2048},
                    {-600, 1800},
                    {{-640, 0, 80, 1700},
                     {-640, 1900, 80, 148},
                     {-1280, 1760, 580, 80},
                     {-500, 1760, 2420, 80}}}),
    [](const auto& info) {
      std::string name = info.param.name;
      for (char& c : name) c = (c == ' ' || c == ',' || c == '-') ? '_' : c;
      return name;
    });

TEST_F(TickTest, ADisplayChangeReachesTheBarsAtTheNextTick) {
  StartAt(500, 400);
  // A monitor is plugged in left of the primary one.
  np->ChangeDisplay(1920, 1080, forms::TRect{-1280, 0, 3200, 1080});
  Tick();
  EXPECT_EQ(Bars().left, (forms::TWideRect{-1280, 360, 1680, 80}));
  EXPECT_EQ(Bars().right, (forms::TWideRect{600, 360, 1320, 80}));
  // And unplugged again.
  np->ChangeDisplay(1920, 1080, 1920);
  Tick();
  EXPECT_EQ(Bars().left, (forms::TWideRect{0, 360, 400, 80}));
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
  EXPECT_EQ(Bars().top, (forms::TWideRect{660, 0, 80, 500}));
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
  bool ticksUnderTheBox = false;
  np->onMessageBox = [&] { ticksUnderTheBox = timer->Running() && timer->Delay() == 2ms; };
  Tick();
  EXPECT_FALSE(runningDuringTick);
  // The error ends the tick before any bar moves, the guard switches the timer on again, and
  // the error reaches the message box, under which the ticks go on.
  EXPECT_EQ(np->messages, std::vector<platform::String>{u"Zugriffsverletzung"});
  EXPECT_TRUE(ticksUnderTheBox);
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
  EXPECT_EQ(Bars().top, (forms::TWideRect{460, 0, 80, 450}));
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
    return Timer().Running() && Timer().Delay() == std::chrono::milliseconds(np->safetyPeriodMs) &&
           Timer().Precision() == platform::TimerPrecision::Normal;
  }
  bool TicksEveryInterval() {
    return Timer().Running() && Timer().Delay() == 2ms &&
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

// The handler switches its timer off and on again; the system's timer is still restarted only
// once per tick, whether the ticks go on at the interval or wait.
TEST_F(IdleTickTest, EachTickArmsTheTimerOnce) {
  StartAt(500, 400);
  long arms = Timer().Arms();
  np->cursor = {510, 400};
  Tick();  // moves the bars
  EXPECT_EQ(Timer().Arms(), arms + 1);
  EXPECT_TRUE(TicksEveryInterval());
  arms = Timer().Arms();
  Tick();  // quiet
  EXPECT_EQ(Timer().Arms(), arms + 1);
  EXPECT_TRUE(WaitsForTheSafetyPeriod());
}

struct WakeCase {
  const char* name;
  std::function<void(nullplatform::NullPlatform&)> event;
};

inline void PrintTo(const WakeCase& c, std::ostream* os) { *os << c.name; }

class WakeTest : public IdleTickTest, public ::testing::WithParamInterface<WakeCase> {};

TEST_P(WakeTest, RunsTheNextTickAtOnceAfterARest) {
  StartAt(500, 400);
  Settle();
  np->now += std::chrono::milliseconds(FormM->Timer1->Interval());
  GetParam().event(*np);
  EXPECT_TRUE(Timer().Running());
  EXPECT_EQ(Timer().Delay(), 0us);
  EXPECT_EQ(Timer().Precision(), platform::TimerPrecision::High);
}

INSTANTIATE_TEST_SUITE_P(
    Events, WakeTest,
    ::testing::Values(WakeCase{"pointer motion",
                               [](auto& p) {
                                 p.MovePointer({600, 500});
                               }},
                      WakeCase{"apply", [](auto& p) { p.FindControl(u"Button1")->Click(); }},
                      WakeCase{"display change",
                               [](auto& p) { p.ChangeDisplay(1280, 1024, 1280); }},
                      WakeCase{"hotkey", [](auto& p) { ASSERT_TRUE(p.PressHotKey(2, 0x51)); }},
                      WakeCase{"other input", [](auto& p) { p.Input(); }}),
    [](const auto& info) {
      std::string name = info.param.name;
      for (char& c : name) c = c == ' ' ? '_' : c;
      return name;
    });

// Raw motion that leaves the pointer where it was (pushed against a screen edge, counts below
// a pixel) comes at the device's report rate and ends each tick quiet: a wake soon after a tick
// waits for the exact rest of the interval, not a whole millisecond more.
struct PaceCase {
  std::chrono::microseconds sinceLastTick;
  std::chrono::microseconds delay;
};

inline void PrintTo(const PaceCase& c, std::ostream* os) {
  *os << c.sinceLastTick.count() << " us after the last tick";
}

class WakePaceTest : public IdleTickTest, public ::testing::WithParamInterface<PaceCase> {};

TEST_P(WakePaceTest, ASecondReportWithinTheIntervalWaitsForItsRest) {
  StartAt(500, 400);
  Settle();
  np->now += std::chrono::milliseconds(30);
  np->MovePointer({500, 400});
  ASSERT_EQ(Timer().Delay(), 0us);
  Tick();  // finds the pointer where it was
  ASSERT_TRUE(FormM->Timer1->Idle());
  np->now += GetParam().sinceLastTick;
  np->MovePointer({500, 400});
  EXPECT_TRUE(Timer().Running());
  EXPECT_EQ(Timer().Delay(), GetParam().delay);
  EXPECT_EQ(Timer().Precision(), platform::TimerPrecision::High);
}

INSTANTIATE_TEST_SUITE_P(Reports, WakePaceTest,
                         ::testing::Values(PaceCase{0us, 2000us}, PaceCase{125us, 1875us},
                                           PaceCase{1000us, 1000us}, PaceCase{1999us, 1us},
                                           PaceCase{2000us, 0us}, PaceCase{2500us, 0us}));

TEST_F(IdleTickTest, MotionAfterAQuietSpellShowsAtTheNextTick) {
  StartAt(500, 400);
  Settle();
  np->MovePointer({600, 500});
  Tick();
  EXPECT_EQ(Bars().top, (forms::TWideRect{560, 0, 80, 400}));
}

// Where every motion is reported, the tick that shows a reported move also proves the rest
// after it; whatever else may have changed, or may still move, gets the tick an interval later.
struct RestProofCase {
  const char* name;
  std::function<void(nullplatform::NullPlatform&)> beforeTick;
  bool idles;
};

inline void PrintTo(const RestProofCase& c, std::ostream* os) { *os << c.name; }

class RestProofTest : public IdleTickTest, public ::testing::WithParamInterface<RestProofCase> {};

TEST_P(RestProofTest, TheMovingTickWaitsAtOnceOnlyAfterAReportedMoveAndNothingElse) {
  StartAt(500, 400);
  Settle();
  np->now += std::chrono::milliseconds(30);
  GetParam().beforeTick(*np);
  Tick();
  np->onUpdateWindows = nullptr;
  EXPECT_EQ(WaitsForTheSafetyPeriod(), GetParam().idles);
  EXPECT_EQ(TicksEveryInterval(), !GetParam().idles);
  Tick();
  EXPECT_EQ(Bars().top.Left, np->cursor.X - 40);  // the last position is shown
}

INSTANTIATE_TEST_SUITE_P(Moves, RestProofTest,
                         ::testing::Values(RestProofCase{"reported",
                                                         [](auto& p) {
                                                           p.MovePointer({600, 500});
                                                         },
                                                         true},
                                           RestProofCase{"unreported",
                                                         [](auto& p) {
                                                           p.cursor = {600, 500};
                                                         },
                                                         false},
                                           RestProofCase{"after input",
                                                         [](auto& p) {
                                                           p.Input();
                                                           p.MovePointer({600, 500});
                                                         },
                                                         false},
                                           RestProofCase{"after a display change",
                                                         [](auto& p) {
                                                           p.ChangeDisplay(1280, 1024, 1280);
                                                           p.MovePointer({600, 500});
                                                         },
                                                         false},
                                           RestProofCase{
                                               "reported again after the tick read the pointer",
                                               [](auto& p) {
                                                 p.MovePointer({600, 500});
                                                 p.onUpdateWindows = [&p] {
                                                   p.MovePointer({610, 500});
                                                 };
                                               },
                                               false},
                                           RestProofCase{"where motion can go unreported",
                                                         [](auto& p) {
                                                           p.reportsEveryMotion = false;
                                                           p.MovePointer({600, 500});
                                                         },
                                                         false}),
                         [](const auto& info) {
                           std::string name = info.param.name;
                           for (char& c : name) c = c == ' ' ? '_' : c;
                           return name;
                         });

TEST_F(IdleTickTest, TheSafetyPeriodCatchesAMoveNobodyReported) {
  StartAt(500, 400);
  Settle();
  np->cursor = {700, 300};  // a warp: no motion reported
  ASSERT_TRUE(WaitsForTheSafetyPeriod());
  Tick();
  EXPECT_EQ(Bars().left, (forms::TWideRect{0, 260, 600, 80}));
  EXPECT_TRUE(TicksEveryInterval());
}

TEST_F(IdleTickTest, HiddenBarsFollowThePointerAndIdleAtRest) {
  StartAt(500, 400);
  ASSERT_TRUE(np->PressHotKey(2, 0x51));
  Settle();
  np->MovePointer({700, 600});
  Tick();
  EXPECT_EQ(Bars().bottom, (forms::TWideRect{660, 700, 80, 380}));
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
  EXPECT_EQ(Bars().top, (forms::TWideRect{460, 0, 80, 300}));
  np->cursorReadable = true;
  np->cursor = {600, 400};
  Tick();
  EXPECT_EQ(Bars().top, (forms::TWideRect{560, 0, 80, 300}));
}

TEST_F(IdleTickTest, WhereMotionCanGoUnreportedTicksGoOnForAQuietSpellFirst) {
  np->reportsEveryMotion = false;
  StartAt(500, 400);
  np->cursor = {510, 400};
  Tick();  // moves the bars
  Tick();  // quiet, 1
  EXPECT_TRUE(TicksEveryInterval());
  np->cursor = {520, 400};  // moved between two ticks, nobody said so
  Tick();
  for (unsigned quiet = 1; quiet < forms::kQuietTicksWhereMotionGoesUnreported; ++quiet) {
    Tick();
    EXPECT_TRUE(TicksEveryInterval()) << "after " << quiet << " quiet ticks";
  }
  Tick();  // the last quiet tick of the spell: the pointer rests
  EXPECT_TRUE(WaitsForTheSafetyPeriod());
}
