// Hyprland's answer to `cursorpos` is taken only in its exact form; anything else is no
// position, so a garbled answer never moves the cross.
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string_view>

#include "platform/wayland/hyprland_ipc.h"

namespace {

constexpr int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();

struct Case {
  std::string_view reply;
  std::optional<base::TPoint> pos;
};

TEST(ParseCursorPos, TakesTheExactFormOnly) {
  const Case cases[] = {
      {"600, 300", base::TPoint{600, 300}},
      {"0, 0\n", base::TPoint{0, 0}},
      {"-1920, -5", base::TPoint{-1920, -5}},  // an output left of and above the origin
      {"2147483647, -2147483648", base::TPoint{kMax, kMin}},
      {"", std::nullopt},
      {"600", std::nullopt},
      {"600,300", std::nullopt},
      {"600,  300", std::nullopt},
      {" 600, 300", std::nullopt},
      {"+600, 300", std::nullopt},
      {"600, 300, 1", std::nullopt},
      {"600, 300\n\n", std::nullopt},
      {"600.5, 300", std::nullopt},
      {"2147483648, 0", std::nullopt},
      {"{\"x\": 600, \"y\": 300}", std::nullopt},
      {"unknown request", std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<base::TPoint> got = wayland::ParseCursorPos(c.reply);
    EXPECT_EQ(got, c.pos) << c.reply;
  }
}

}  // namespace
