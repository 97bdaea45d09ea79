/*
 * Spells a hotkey for GNOME Shell by giving xkb::NamedHotkey GTK's bracketed modifier names.
 */
#include "platform/gnome/shell_accelerator.h"

#include "platform/xkb/portal_trigger.h"

namespace gnome {

std::string ShellAccelerator(unsigned modifiers, unsigned virtualKey) {
  return xkb::NamedHotkey(modifiers, virtualKey, {"<Control>", "<Alt>", "<Shift>"});
}

}  // namespace gnome
