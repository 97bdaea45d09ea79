// The pointer position.
#pragma once

#include "forms/types.h"

namespace forms {

// Writes the pointer position in screen pixels. When the system cannot tell (the session is
// locked, another desktop has the input), writes the last position it reported and returns
// false.
bool GetCursorPos(TPoint& pos);

}  // namespace forms
