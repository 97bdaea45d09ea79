// Number conversions between text and integers.
#pragma once

#include <cstdint>

#include "forms/types.h"

namespace forms {

// Optional leading blanks, an optional sign, then decimal digits, or hexadecimal digits after
// "$", "x" or "0x". Anything else, an empty text and a decimal value outside the signed 32-bit
// range give def. Up to eight hex digits are taken as a 32-bit pattern; more give def.
std::int32_t StrToIntDef(const String& text, std::int32_t def);

String IntToStr(std::int64_t value);

}  // namespace forms
