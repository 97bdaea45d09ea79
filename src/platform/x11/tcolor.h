// TColor values (0x00BBGGRR, negative = system colour) as RGB.
#pragma once

#include <cstdint>

#include "base/types.h"

namespace x11 {

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
};

// System colours resolve to the classic Windows defaults of their index.
Rgb ToRgb(base::TColor color);
base::TColor FromRgb(Rgb rgb);

}  // namespace x11
