// Clipping a bar to a window system's coordinate range: every pixel on screen stays where the
// layout tick put it, whatever the bar's size; nothing is left when nothing overlaps.
#include <gtest/gtest.h>

#include <cctype>
#include <limits>
#include <string>

#include "platform/coordinate_range.h"

namespace {

using base::TRect;
using base::TWideRect;

constexpr long long kMin = std::numeric_limits<long long>::min();
constexpr long long kMax = std::numeric_limits<long long>::max();

constexpr TRect kX11{0, 0, 32767, 32767};
constexpr TRect kScreen{0, 0, 1920, 1080};

struct ClipCase {
  const char* name;
  TWideRect bar;
  TRect range;
  TRect expected;
};

void PrintTo(const ClipCase& c, std::ostream* os) { *os << c.name; }

// The pixels of r on the screen.
TRect OnScreen(const TWideRect& r) { return platform::ClipToRange(r, kScreen); }

class ClipTest : public ::testing::TestWithParam<ClipCase> {};

TEST_P(ClipTest, KeepsThePartInsideTheRangeInPlace) {
  const ClipCase& c = GetParam();
  const TRect clipped = platform::ClipToRange(c.bar, c.range);
  EXPECT_EQ(clipped, c.expected);
  // What reaches the screen through the range is what the bar itself covers there.
  if (c.range == kX11) {
    EXPECT_EQ(OnScreen(base::Widen(clipped)), OnScreen(c.bar));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Bars, ClipTest,
    ::testing::Values(
        ClipCase{"inside", {600, 360, 1320, 80}, kX11, {600, 360, 1320, 80}},
        ClipCase{"off the left edge", {-30, 0, 80, 300}, kX11, {0, 0, 50, 300}},
        // Thickness 66 000 around (500, 400): the right bar reaches far above and below the
        // range, the top bar far to both sides.
        ClipCase{
            "thickness 66000, right bar", {600, -32600, 1320, 66000}, kX11, {600, 0, 1320, 32767}},
        ClipCase{"thickness 66000, top bar", {-32500, 0, 66000, 300}, kX11, {0, 0, 32767, 300}},
        // The right bar of the smallest gap and the largest thickness: it ends at the desktop's
        // right edge.
        ClipCase{"32-bit extremes",
                 {-2147483148, -1073741423, 2147485068, 2147483647},
                 kX11,
                 {0, 0, 1920, 32767}},
        ClipCase{"no height", {460, 0, 80, 0}, kX11, {}},
        ClipCase{"negative height", {460, 0, 80, -2147483247}, kX11, {}},
        ClipCase{"beyond the range", {2147484147, 360, 1000, 80}, kX11, {}},
        ClipCase{"touching the far edge", {32767, 0, 10, 10}, kX11, {}},
        ClipCase{"ending at the near edge", {-10, -10, 10, 2000}, kX11, {}},
        ClipCase{"64-bit far corner", {kMax - 5, kMax - 5, kMax, kMax}, kX11, {}},
        ClipCase{"64-bit near corner", {kMin, kMin, kMax, kMax}, kX11, {}},
        ClipCase{"most of the 64-bit plane", {kMin / 2, kMin / 2, kMax, kMax}, kX11, kX11},
        // An output left of the primary one, as a Wayland compositor places it.
        ClipCase{"output at negative x",
                 {-2000, 500, 66000, 80},
                 {-1280, 0, 1280, 1024},
                 {-1280, 500, 1280, 80}},
        ClipCase{"empty range", {0, 0, 100, 100}, {0, 0, 0, 100}, {}}),
    [](const auto& info) {
      std::string name = info.param.name;
      for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      return name;
    });

}  // namespace
