// A hotkey as the desktop portal's GlobalShortcuts takes it for preferred_trigger: the
// modifiers CTRL, ALT and SHIFT, then the key's xkbcommon keysym name, joined by '+'
// ("CTRL+ALT+q").
#pragma once

#include <string>

namespace wayland {

// The xkbcommon keysym name of a virtual-key code ("q", "F5"); empty when the code has no key.
// The hotkey's name wherever a desktop takes keys by name.
std::string KeysymNameOf(unsigned virtualKey);

// modifiers holds base::kMod* bits, virtualKey is a virtual-key code; empty when the code has
// no key.
std::string PortalTrigger(unsigned modifiers, unsigned virtualKey);

}  // namespace wayland
