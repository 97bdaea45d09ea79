// TColor values (0x00BBGGRR, negative = system colour) as RGB.
#pragma once

#include <cstdint>

#include "forms/types.h"

namespace x11 {

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
};

// System colours resolve to the classic Windows defaults of their index.
Rgb ToRgb(forms::TColor color);
forms::TColor FromRgb(Rgb rgb);

}  // namespace x11
