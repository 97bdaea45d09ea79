/*
 * Looks up the key's name before adding modifiers, so a key without one gives an empty string, not
 * a bare "CTRL+".
 */
#include "platform/wayland/portal_trigger.h"

#include <xkbcommon/xkbcommon.h>

#include "base/keys.h"
#include "platform/xkb/virtual_keys.h"

namespace wayland {

std::string PortalTrigger(unsigned modifiers, unsigned virtualKey) {
  const std::uint32_t keysym = xkb::KeysymForVirtualKey(virtualKey);
  char name[64];
  const int n = keysym != 0 ? xkb_keysym_get_name(keysym, name, sizeof name) : 0;
  // The returned length excludes the terminator, so 64 or more means the name was cut off.
  if (n <= 0 || n >= static_cast<int>(sizeof name)) return {};
  std::string trigger;
  if (modifiers & base::kModControl) trigger += "CTRL+";
  if (modifiers & base::kModAlt) trigger += "ALT+";
  if (modifiers & base::kModShift) trigger += "SHIFT+";
  return trigger.append(name, static_cast<std::size_t>(n));
}

}  // namespace wayland
