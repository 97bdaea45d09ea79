// TColor values (0x00BBGGRR, negative = system colour) as RGB, for every backend that turns
// them into pixels of its own.
#pragma once

#include <cstdint>

#include "base/types.h"

namespace base {

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
};

// System colours resolve to the classic Windows defaults of their index.
Rgb ToRgb(TColor color);
TColor FromRgb(Rgb rgb);

}  // namespace base
