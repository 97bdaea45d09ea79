// Where the cells of a colour grid (ColorGridView) lie in a picker of a given size, and which
// cell a point falls in: one geometry for every backend, so that each draws the same grid.
#pragma once

#include <string>

#include "platform/platform.h"

namespace platform {

// A swatch's distance from its cell's edge in pixels at 96 dpi; the selection mark (three
// one-pixel frames, dark, light, dark) fills that margin.
constexpr int kSwatchInset96 = 3;

// The cell's rectangle in a picker of width x height pixels: the grid fills the picker, and
// the pixels a division leaves over go to the cells as evenly as they can.
constexpr TRect ColorCellBounds(const ColorGridView& grid, int cell, int width, int height) {
  if (grid.columns <= 0 || grid.rows <= 0 || cell < 0) return {};
  const int column = cell % grid.columns, row = cell / grid.columns;
  const int left = width * column / grid.columns, right = width * (column + 1) / grid.columns;
  const int top = height * row / grid.rows, bottom = height * (row + 1) / grid.rows;
  return {left, top, right - left, bottom - top};
}

// The cell under p (picker coordinates); -1 outside the grid.
inline int ColorCellAt(const ColorGridView& grid, TPoint p, int width, int height) {
  const int count = static_cast<int>(grid.cells.size());
  for (int cell = 0; cell < count; ++cell)
    if (ColorCellBounds(grid, cell, width, height).Contains(p)) return cell;
  return -1;
}

// The selected colour as a screen reader says it, from its red, green and blue parts:
// "Rot 0, Grün 255, Blau 0".
inline String ColorValueText(int red, int green, int blue) {
  const auto part = [](const char16_t* name, int value) {
    String text = name;
    for (const char c : std::to_string(value)) text += static_cast<char16_t>(c);
    return text;
  };
  return part(u"Rot ", red) + part(u", Gr\u00fcn ", green) + part(u", Blau ", blue);
}

}  // namespace platform
