// A hotkey as GNOME Shell grabs it (Meta.Display.grab_accelerator): GTK's accelerator form, the
// modifiers <Control>, <Alt> and <Shift>, then the key's keysym name, the same name the desktop
// portal's trigger carries ("<Control><Alt>q").
#pragma once

#include <string>

namespace gnome {

// modifiers holds base::kMod* bits, virtualKey is a virtual-key code; empty when the code has
// no key.
std::string ShellAccelerator(unsigned modifiers, unsigned virtualKey);

}  // namespace gnome
