#include "platform/gnome/shell_accelerator.h"

#include "platform/wayland/portal_trigger.h"

namespace gnome {

std::string ShellAccelerator(unsigned modifiers, unsigned virtualKey) {
  return wayland::NamedHotkey(modifiers, virtualKey, {"<Control>", "<Alt>", "<Shift>"});
}

}  // namespace gnome
