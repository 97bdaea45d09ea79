// The shared value types, as the class library and the program name them.
#pragma once

#include <cstdint>

#include "base/types.h"

namespace forms {

using base::clBtnFace;
using base::clLime;
using base::clMoneyGreen;
using base::String;
using base::TAlign;
using base::TAlignment;
using base::TColor;
using base::TFontSpec;
using base::TFormBorderStyle;
using base::TFormStyle;
using base::TPoint;
using base::TRect;
using base::TWideRect;

// Shift state bits as the shortcut conversions return them.
using TShiftState = unsigned;
constexpr TShiftState ssShift = 1;
constexpr TShiftState ssAlt = 2;
constexpr TShiftState ssCtrl = 4;

using TShortCut = std::uint16_t;

}  // namespace forms
