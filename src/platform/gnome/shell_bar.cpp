#include "platform/gnome/shell_bar.h"

#include <algorithm>

#include "base/tcolor.h"
#include "platform/coordinate_range.h"

namespace gnome {

namespace {

// NOTE: Clutter places actors in single floats; within ±2^22 every edge and every sum of
// position and size is exact, and every screen lies inside.
constexpr base::TRect kShellRange{-(1 << 22), -(1 << 22), 1 << 23, 1 << 23};

}  // namespace

ShellBar::ShellBar(std::vector<ShellBar*>& bars, unsigned index, const platform::WindowState& state,
                   int dpi)
    : BarBase(state, dpi), bars_(bars), index_(index) {
  bars_.push_back(this);
}

ShellBar::~ShellBar() { std::erase(bars_, this); }

BarWire ShellBar::Wire() const {
  const base::TRect shown = platform::ClipToRange(look_.bounds, kShellRange);
  const base::Rgb rgb = base::ToRgb(look_.color);
  return {index_,
          shown.Left,
          shown.Top,
          shown.Width,
          shown.Height,
          static_cast<unsigned>(rgb.r) << 16 | static_cast<unsigned>(rgb.g) << 8 | rgb.b,
          look_.alphaBlend ? look_.alphaBlendValue : std::uint8_t{255},
          look_.visible && !shown.Empty()};
}

}  // namespace gnome
