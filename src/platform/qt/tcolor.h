// TColor values (0x00BBGGRR, negative = system colour) as RGB, without Qt: display backends
// turn them into their own pixels too.
#pragma once

#include <cstdint>

#include "base/types.h"

namespace qt {

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
};

// System colours resolve to the classic Windows defaults of their index.
Rgb ToRgb(base::TColor color);
base::TColor FromRgb(Rgb rgb);

}  // namespace qt
