// Shortcut texts ("Strg+Q") to shortcut values and back to a key code and shift state.
#pragma once

#include <functional>

#include "forms/types.h"

namespace forms {

constexpr TShortCut scShift = 0x2000;
constexpr TShortCut scCtrl = 0x4000;
constexpr TShortCut scAlt = 0x8000;
constexpr TShortCut scKeyMask = 0x1FFF;

// The name of a virtual-key code: the fixed German names, else the system's name.
String ShortCutKeyName(unsigned keyCode);

// 0 when the text does not parse.
TShortCut TextToShortCut(const String& text);

void ShortCutToKey(TShortCut shortCut, unsigned& key, TShiftState& shift);

}  // namespace forms
