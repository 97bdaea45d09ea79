// The keys Windows finds and names through the keyboard layout (its OEM virtual-key codes:
// 0xBA-0xC0, 0xDB-0xDF, 0xE2), found and named here through an xkb keymap the same way: the
// key at the place of the US layout's key of that code, named by what the current layout types
// there ("Ü", "#", "<" on a German one).
#pragma once

#include <xkbcommon/xkbcommon.h>

#include <optional>

#include "base/types.h"

namespace xkb {

struct LayoutKey {
  xkb_keycode_t keycode = 0;  // as X numbers keys
  base::String name;          // as Windows shows it: a letter in upper case
};

// True for the OEM codes with a key on the US layout (all but 0xDF): the layout decides them.
bool IsLayoutKey(unsigned virtualKey);

// The key of an OEM virtual-key code in one layout (group) of keymap. None for any other code,
// and when the keymap has no such key or the layout puts nothing on it.
std::optional<LayoutKey> FindLayoutKey(xkb_keymap* keymap, xkb_layout_index_t layout,
                                       unsigned virtualKey);

}  // namespace xkb
