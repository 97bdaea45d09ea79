// When the bars are raised above other windows: only windows that are seen and lie over a bar
// count, a window of a higher band is given up on, and a second program that keeps itself on
// top the same way is answered ever more slowly instead of at full speed.
#include <gtest/gtest.h>

#include <vector>

#include "platform/raise_guard.h"

namespace {

using platform::RaiseGuard;
using platform::StackEntry;

constexpr base::TRect kBar{660, 0, 80, 500};  // the top bar
constexpr std::uintptr_t kOther = 42;

StackEntry Bar() { return {.id = 1, .bar = true, .bounds = kBar}; }
StackEntry Other(base::TRect bounds = {0, 0, 1920, 540}) {
  return {.id = kOther, .bounds = bounds};
}

struct LookCase {
  const char* name;
  std::vector<StackEntry> stack;  // from the top down
  bool raise;
};

void PrintTo(const LookCase& c, std::ostream* os) { *os << c.name; }

class RaiseGuardLooks : public testing::TestWithParam<LookCase> {};

TEST_P(RaiseGuardLooks, RaisesOnlyForAWindowThatIsSeenOverABar) {
  RaiseGuard guard;
  const RaiseGuard::Verdict verdict = guard.Look(GetParam().stack, 1000);
  EXPECT_EQ(verdict.raise, GetParam().raise);
  EXPECT_EQ(verdict.lookAgainMs, GetParam().raise ? RaiseGuard::kSecondLookMs : 0);
}

StackEntry With(StackEntry w, bool visible, bool cloaked) {
  w.visible = visible;
  w.cloaked = cloaked;
  return w;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RaiseGuardLooks,
    testing::Values(
        LookCase{"visible over the bar", {Other(), Bar()}, true},
        LookCase{"hidden", {With(Other(), false, false), Bar()}, false},
        LookCase{"cloaked on another desktop", {With(Other(), true, true), Bar()}, false},
        LookCase{"empty", {Other({700, 100, 0, 0}), Bar()}, false},
        LookCase{"beside the bar", {Other({0, 0, 600, 540}), Bar()}, false},
        LookCase{"touching the bar's edge only", {Other({0, 0, 660, 540}), Bar()}, false},
        LookCase{"below the bar", {Bar(), Other()}, false},
        LookCase{"nothing above", {Bar()}, false}));

TEST(RaiseGuard, GivesUpOnAWindowOfAHigherBand) {
  RaiseGuard guard;
  ASSERT_TRUE(guard.Look({Other(), Bar()}, 0).raise);
  guard.Raised({Other(), Bar()});  // the raise did not take it under the bars
  EXPECT_TRUE(guard.GivenUp(kOther));
  EXPECT_FALSE(guard.Look({Other(), Bar()}, RaiseGuard::kSecondLookMs).raise);
  EXPECT_FALSE(guard.Look({Other(), Bar()}, 60'000).raise);
  // Another window over the bar is still answered.
  StackEntry popup = Other({650, 10, 200, 200});
  popup.id = 7;
  EXPECT_TRUE(guard.Look({popup, Other(), Bar()}, 60'000).raise);
}

TEST(RaiseGuard, AWindowTheRaiseTookUnderTheBarsStaysWatched) {
  RaiseGuard guard;
  ASSERT_TRUE(guard.Look({Other(), Bar()}, 0).raise);
  guard.Raised({Bar(), Other()});
  EXPECT_FALSE(guard.GivenUp(kOther));
  EXPECT_TRUE(guard.Look({Other(), Bar()}, 10'000).raise);
}

// Another program raises itself over the bars whenever they come above it, and an event makes
// us look every 10 ms: the raises come ever further apart, never two within the first spacing.
TEST(RaiseGuard, ATwoProgramFightSlowsDown) {
  RaiseGuard guard;
  std::vector<long long> raises;
  for (long long now = 0; now <= 30'000; now += 10) {
    if (!guard.Look({Other(), Bar()}, now).raise) continue;
    raises.push_back(now);
    guard.Raised({Bar(), Other()});  // right after the raise, the bars are on top
  }
  ASSERT_GE(raises.size(), 4u);
  EXPECT_EQ(raises[0], 0);  // the first raise comes at once
  for (std::size_t i = 1; i < raises.size(); ++i) {
    const long long spacing = raises[i] - raises[i - 1];
    EXPECT_GE(spacing, RaiseGuard::kFirstSpacingMs) << "raise " << i;
    EXPECT_LE(spacing, RaiseGuard::kWidestSpacingMs) << "raise " << i;
    if (i > 1) {
      EXPECT_GE(spacing, raises[i - 1] - raises[i - 2]) << "raise " << i;
    }
  }
  // At full speed it would be 3000 raises; settled, one every few seconds.
  EXPECT_LE(raises.size(), 15u);
}

TEST(RaiseGuard, SpacingStartsAnewAfterACalm) {
  RaiseGuard guard;
  for (long long now : {0LL, 250LL, 750LL, 1750LL})
    ASSERT_TRUE(guard.Look({Other(), Bar()}, now).raise);
  const RaiseGuard::Verdict held = guard.Look({Other(), Bar()}, 2000);
  EXPECT_FALSE(held.raise);
  EXPECT_EQ(held.lookAgainMs, 1750 + 2000 - 2000);  // the spacing had grown to 2 s
  const long long later = 1750 + RaiseGuard::kCalmMs + 1;
  EXPECT_TRUE(guard.Look({Other(), Bar()}, later).raise);
  EXPECT_FALSE(guard.Look({Other(), Bar()}, later + RaiseGuard::kFirstSpacingMs - 1).raise);
  EXPECT_TRUE(guard.Look({Other(), Bar()}, later + RaiseGuard::kFirstSpacingMs).raise);
}

}  // namespace
