// Basic value types shared by the class library, the program and every backend.
#pragma once

#include <cstdint>
#include <string>

namespace forms {

// All user-visible text is UTF-16.
using String = std::u16string;

// A colour: 0x00BBGGRR for plain RGB, negative values name system colours.
using TColor = std::int32_t;

constexpr TColor clLime = 0x0000FF00;
constexpr TColor clMoneyGreen = 0x00C0DCC0;
constexpr TColor clBtnFace = static_cast<TColor>(0x8000000F);
constexpr TColor clWindowText = static_cast<TColor>(0x80000008);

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
};

enum class TFormStyle { fsNormal, fsStayOnTop };
enum class TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog };
enum class TAlignment { taLeftJustify, taRightJustify, taCenter };
enum class TAlign { alNone, alTop };

struct TFontSpec {
  String Name = u"Tahoma";
  int Height = -11;  // negative: character height in pixels at 96 dpi
  bool operator==(const TFontSpec&) const = default;
};

// Shift state bits as the shortcut conversions return them.
using TShiftState = unsigned;
constexpr TShiftState ssShift = 1;
constexpr TShiftState ssAlt = 2;
constexpr TShiftState ssCtrl = 4;

using TShortCut = std::uint16_t;

}  // namespace forms
