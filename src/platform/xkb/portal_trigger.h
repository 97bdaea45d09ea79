// A hotkey by name, as desktops take it: the desktop portal's GlobalShortcuts for
// preferred_trigger (the modifiers CTRL, ALT and SHIFT, then the key's xkbcommon keysym name,
// joined by '+': "CTRL+ALT+q"), and with other names for the modifiers GNOME Shell's
// accelerators.
#pragma once

#include <string>

namespace xkb {

// A hotkey as a desktop names it: the names of its modifiers in the order Control, Alt, Shift,
// then the xkbcommon keysym name of its key ("q", "F5"). modifiers holds base::kMod* bits,
// virtualKey is a virtual-key code; empty when the code has no key.
struct ModifierNames {
  const char* control;
  const char* alt;
  const char* shift;
};
std::string NamedHotkey(unsigned modifiers, unsigned virtualKey, const ModifierNames& names);

// In the portal's form; empty when the code has no key.
std::string PortalTrigger(unsigned modifiers, unsigned virtualKey);

}  // namespace xkb
