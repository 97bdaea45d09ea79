#include "platform/gnome/shell_accelerator.h"

#include "base/keys.h"
#include "platform/wayland/portal_trigger.h"

namespace gnome {

std::string ShellAccelerator(unsigned modifiers, unsigned virtualKey) {
  const std::string key = wayland::KeysymNameOf(virtualKey);
  if (key.empty()) return {};
  std::string accelerator;
  if (modifiers & base::kModControl) accelerator += "<Control>";
  if (modifiers & base::kModAlt) accelerator += "<Alt>";
  if (modifiers & base::kModShift) accelerator += "<Shift>";
  return accelerator + key;
}

}  // namespace gnome
