/*
 * Converts between packed colour numbers, with red in the lowest byte, and separate RGB channels.
 * Negative numbers are looked up in a fixed table instead of being unpacked.
 */
#include "base/tcolor.h"

#include <array>

namespace base {

namespace {

// COLOR_SCROLLBAR (0) … COLOR_MENUBAR (30) as 0xRRGGBB.
constexpr std::array<std::uint32_t, 31> kSystemColors = {
    0xC8C8C8, 0x000000, 0x99B4D1, 0xBFCDDB, 0xF0F0F0, 0xFFFFFF, 0x646464, 0x000000,
    0x000000, 0x000000, 0xB4B4B4, 0xF4F7FC, 0xABABAB, 0x0078D7, 0xFFFFFF, 0xF0F0F0,
    0xA0A0A0, 0x6D6D6D, 0x000000, 0x000000, 0xFFFFFF, 0x696969, 0xE3E3E3, 0x000000,
    0xFFFFE1, 0x000000, 0x0066CC, 0xB9D1EA, 0xD7E4F2, 0x3399FF, 0xF0F0F0,
};

}  // namespace

Rgb ToRgb(TColor color) {
  const auto bits = static_cast<std::uint32_t>(color);
  if (color < 0) {
    // The low byte is the index: clBtnFace, 0x8000000F, gives 15 and so 0xF0F0F0. An index past 30
    // gives black.
    const std::uint32_t index = bits & 0xFF;
    const std::uint32_t rgb = index < kSystemColors.size() ? kSystemColors[index] : 0;
    return {static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
            static_cast<std::uint8_t>(rgb)};
  }
  return {static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8),
          static_cast<std::uint8_t>(bits >> 16)};
}

// The top byte stays zero, so the result never names a system colour.
TColor FromRgb(Rgb rgb) { return static_cast<TColor>(rgb.r | (rgb.g << 8) | (rgb.b << 16)); }

}  // namespace base
