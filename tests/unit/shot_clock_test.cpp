// Around millisecond shots: the clock is raised only for a shot no fine timer serves and always
// let go after, a raise the system refused is neither let go nor asked for at every shot, and
// pointer motion waits for a shot only when that shot comes soon and on time.
#include <gtest/gtest.h>

#include <vector>

#include "platform/shot_clock.h"

namespace {

using platform::ClockRaise;
using platform::PendingShot;
using platform::ShotTimer;
using Step = ClockRaise::Step;

constexpr PendingShot Shot(ShotTimer timer, unsigned msLeft = 2, bool millisecond = true) {
  return {.pending = true, .millisecond = millisecond, .timer = timer, .msLeft = msLeft};
}

struct ShotCase {
  const char* name;
  PendingShot shot;
  bool clockRaised;  // for the motion's decision
  bool raiseWanted;
  bool motionMustWake;
};

void PrintTo(const ShotCase& c, std::ostream* os) { *os << c.name; }

class ShotDecision : public testing::TestWithParam<ShotCase> {};

TEST_P(ShotDecision, RaisesTheClockAndLetsMotionWaitOnlyWhereTheShotNeedsIt) {
  const ShotCase& c = GetParam();
  EXPECT_EQ(platform::ClockRaiseWanted(c.shot), c.raiseWanted);
  EXPECT_EQ(platform::MotionMustWake(c.shot, c.clockRaised), c.motionMustWake);
}

INSTANTIATE_TEST_SUITE_P(
    Shots, ShotDecision,
    testing::Values(
        ShotCase{"fine timer, 2 ms", Shot(ShotTimer::Fine), false, false, false},
        ShotCase{"coarse timer, clock raised", Shot(ShotTimer::Coarse), true, true, false},
        // The raise was refused: the shot may come a clock step late, motion must not wait.
        ShotCase{"coarse timer, raise refused", Shot(ShotTimer::Coarse), false, true, true},
        // The system's message timer fires 10 ms late at best, raised clock or not.
        ShotCase{"message timer", Shot(ShotTimer::System), true, true, true},
        ShotCase{"due at the edge of soon", Shot(ShotTimer::Fine, platform::kShotSoonMs), false,
                 false, false},
        ShotCase{"due later than soon", Shot(ShotTimer::Fine, platform::kShotSoonMs + 1), false,
                 false, true},
        // The timer rests: its safety shot is of the usual resolution.
        ShotCase{"resting, coarse timer", Shot(ShotTimer::Coarse, 35, false), false, false, true},
        ShotCase{"nothing pending", PendingShot{.timer = ShotTimer::Coarse}, false, false, true}));

// One commit of the timer: the wish as it stands, and the system's answer should a raise be
// asked for.
struct Commit {
  bool wanted;
  bool systemAgrees = true;
};

std::vector<Step> StepsFor(const std::vector<Commit>& commits, ClockRaise& raise) {
  std::vector<Step> steps;
  for (const Commit& commit : commits) {
    const Step step = raise.Want(commit.wanted);
    if (step == Step::Raise) raise.Raised(commit.systemAgrees);
    steps.push_back(step);
  }
  return steps;
}

TEST(ClockRaise, OneRaiseForARunOfShotsAndOneReleaseWhenItEnds) {
  ClockRaise raise;
  EXPECT_EQ(StepsFor({{false}, {true}, {true}, {true}, {false}, {false}, {true}, {false}}, raise),
            (std::vector<Step>{Step::None, Step::Raise, Step::None, Step::None, Step::Release,
                               Step::None, Step::Raise, Step::Release}));
  EXPECT_FALSE(raise.IsRaised());
}

TEST(ClockRaise, ARefusedRaiseIsNeitherReleasedNorAskedForAgainInTheSameRun) {
  ClockRaise raise;
  EXPECT_EQ(StepsFor({{true, false}, {true}, {true}, {false}, {true, true}, {false}}, raise),
            (std::vector<Step>{Step::Raise, Step::None, Step::None, Step::None, Step::Raise,
                               Step::Release}));
  EXPECT_FALSE(raise.IsRaised());
}

}  // namespace
