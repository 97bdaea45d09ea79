// A hotkey as the desktop portal's GlobalShortcuts takes it for preferred_trigger: the
// modifiers CTRL, ALT and SHIFT, then the key's xkbcommon keysym name, joined by '+'
// ("CTRL+ALT+q").
#pragma once

#include <string>

namespace wayland {

// modifiers holds base::kMod* bits, virtualKey is a virtual-key code; empty when the code has
// no key.
std::string PortalTrigger(unsigned modifiers, unsigned virtualKey);

}  // namespace wayland
