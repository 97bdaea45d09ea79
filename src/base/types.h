// Value types shared by the program, the class library and every backend.
#pragma once

#include <cstdint>
#include <string>

namespace base {

// All user-visible text is UTF-16.
using String = std::u16string;

// A colour: 0x00BBGGRR for plain RGB, negative values name system colours.
using TColor = std::int32_t;

constexpr TColor clLime = 0x0000FF00;
constexpr TColor clMoneyGreen = 0x00C0DCC0;
constexpr TColor clBtnFace = static_cast<TColor>(0x8000000F);

struct TPoint {
  int X = 0;
  int Y = 0;
  bool operator==(const TPoint&) const = default;
};

struct TRect {
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
  bool operator==(const TRect&) const = default;
  constexpr bool Empty() const { return Width <= 0 || Height <= 0; }
  // True when p lies inside (the right and bottom edges are outside).
  bool Contains(TPoint p) const {
    return p.X >= Left && p.Y >= Top &&
           static_cast<long long>(p.X) < static_cast<long long>(Left) + Width &&
           static_cast<long long>(p.Y) < static_cast<long long>(Top) + Height;
  }
};

// A rectangle in 64 bits: a form's bounds, which the layout tick computes from 32-bit values
// without overflow. Window systems hold less; a backend cuts it down to what it can show.
struct TWideRect {
  long long Left = 0;
  long long Top = 0;
  long long Width = 0;
  long long Height = 0;
  bool operator==(const TWideRect&) const = default;
  constexpr bool Empty() const { return Width <= 0 || Height <= 0; }
  // True when p lies inside (the right and bottom edges are outside).
  bool Contains(TPoint p) const {
    // Unsigned differences: exact for every Left and Top once p is not before them.
    return !Empty() && p.X >= Left && p.Y >= Top &&
           static_cast<unsigned long long>(p.X) - static_cast<unsigned long long>(Left) <
               static_cast<unsigned long long>(Width) &&
           static_cast<unsigned long long>(p.Y) - static_cast<unsigned long long>(Top) <
               static_cast<unsigned long long>(Height);
  }
};

// A rectangle as the wide type holds it.
constexpr TWideRect Widen(const TRect& r) { return {r.Left, r.Top, r.Width, r.Height}; }

enum class TFormStyle { fsNormal, fsStayOnTop };
enum class TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog };
enum class TAlignment { taLeftJustify, taRightJustify, taCenter };
enum class TAlign { alNone, alTop };

struct TFontSpec {
  String Name = u"Tahoma";
  int Height = -11;  // negative: character height in pixels at 96 dpi
  bool operator==(const TFontSpec&) const = default;
};

}  // namespace base
