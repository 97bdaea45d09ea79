// Cutting a bar down to the coordinates a window system can hold. The layout tick puts a bar
// anywhere in 64 bits; a window system takes positions and sizes of a narrower range. Clipping
// the bar's rectangle to a range that contains every pixel of the screen keeps each pixel that
// is on screen exactly where the tick put it, whatever the bar's size: clamping position and
// size each on its own would move the bar instead.
#pragma once

#include <algorithm>
#include <limits>

#include "base/types.h"

namespace platform {

// The part of bar that lies inside range, in the same coordinates; all zero when they do not
// overlap (an empty bar or range overlaps nothing).
constexpr base::TRect ClipToRange(const base::TWideRect& bar, const base::TRect& range) {
  if (bar.Empty() || range.Empty()) return {};
  constexpr long long kMax = std::numeric_limits<long long>::max();
  // Saturating: the right and bottom edges of any 64-bit rectangle, without overflow.
  const long long barRight = bar.Left > kMax - bar.Width ? kMax : bar.Left + bar.Width;
  const long long barBottom = bar.Top > kMax - bar.Height ? kMax : bar.Top + bar.Height;
  const long long left = std::max<long long>(bar.Left, range.Left);
  const long long top = std::max<long long>(bar.Top, range.Top);
  const long long right = std::min(barRight, static_cast<long long>(range.Left) + range.Width);
  const long long bottom = std::min(barBottom, static_cast<long long>(range.Top) + range.Height);
  if (right <= left || bottom <= top) return {};
  // Inside range, so every value fits an int.
  return {static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
          static_cast<int>(bottom - top)};
}

}  // namespace platform
