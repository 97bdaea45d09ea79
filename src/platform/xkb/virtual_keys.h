// Windows virtual-key codes as xkb keysyms (X's keysyms), and the system's name of a key.
#pragma once

#include <cstdint>

#include "base/types.h"

namespace xkb {

// 0 when the code has no key on X.
std::uint32_t KeysymForVirtualKey(unsigned virtualKey);
// The keysym's name (e.g. "Caps_Lock"); empty when the code has no key.
base::String KeysymName(unsigned virtualKey);

}  // namespace xkb
