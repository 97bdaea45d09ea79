/*
 * Builds the text form of a hotkey: modifier names as the caller spells them, followed by the
 * key's keysym name. PortalTrigger is the same routine with the portal's spellings.
 */
#include "platform/xkb/portal_trigger.h"

#include <xkbcommon/xkbcommon.h>

#include "base/keys.h"
#include "platform/xkb/virtual_keys.h"

namespace xkb {

namespace {

std::string KeysymNameOf(unsigned virtualKey) {
  const std::uint32_t keysym = xkb::KeysymForVirtualKey(virtualKey);
  char name[64];
  const int n = keysym != 0 ? xkb_keysym_get_name(keysym, name, sizeof name) : 0;
  // xkbcommon returns the full length even when the buffer was too short, so a truncated name is
  // rejected too.
  if (n <= 0 || n >= static_cast<int>(sizeof name)) return {};
  return {name, static_cast<std::size_t>(n)};
}

}  // namespace

std::string NamedHotkey(unsigned modifiers, unsigned virtualKey, const ModifierNames& names) {
  const std::string key = KeysymNameOf(virtualKey);
  if (key.empty()) return {};
  // Each modifier name brings its own separator: control and shift with F5 give "CTRL+SHIFT+F5".
  // Other modifier bits are ignored.
  std::string hotkey;
  if (modifiers & base::kModControl) hotkey += names.control;
  if (modifiers & base::kModAlt) hotkey += names.alt;
  if (modifiers & base::kModShift) hotkey += names.shift;
  return hotkey + key;
}

std::string PortalTrigger(unsigned modifiers, unsigned virtualKey) {
  return NamedHotkey(modifiers, virtualKey, {"CTRL+", "ALT+", "SHIFT+"});
}

}  // namespace xkb
