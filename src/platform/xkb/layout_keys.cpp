#include "platform/xkb/layout_keys.h"

#include <string>
#include <string_view>

#include "base/text.h"

namespace xkb {

namespace {

// The US layout's key for each OEM code, by its xkb position name (the key Windows' scan code
// is: AC10 is the key right of L, AE11 the one right of 0, LSGT the extra key of ISO keyboards).
// NOTE: 0xDF has no key on the US layout, so it has none here either.
struct OemPosition {
  unsigned virtualKey;
  const char* keyName;
};

constexpr OemPosition kOemPositions[] = {
    {0xBA, "AC10"}, {0xBB, "AE12"}, {0xBC, "AB08"}, {0xBD, "AE11"}, {0xBE, "AB09"}, {0xBF, "AB10"},
    {0xC0, "TLDE"}, {0xDB, "AD11"}, {0xDC, "BKSL"}, {0xDD, "AD12"}, {0xDE, "AC11"}, {0xE2, "LSGT"},
};

// Dead keys type nothing by themselves; they go by the accent they put on the next letter.
struct DeadKeyName {
  xkb_keysym_t keysym;
  const char16_t* name;
};

constexpr DeadKeyName kDeadKeys[] = {
    {XKB_KEY_dead_grave, u"`"},          {XKB_KEY_dead_acute, u"\u00B4"},
    {XKB_KEY_dead_circumflex, u"^"},     {XKB_KEY_dead_tilde, u"~"},
    {XKB_KEY_dead_diaeresis, u"\u00A8"}, {XKB_KEY_dead_abovering, u"\u00B0"},
    {XKB_KEY_dead_cedilla, u"\u00B8"},   {XKB_KEY_dead_caron, u"\u02C7"},
};

std::string Utf8Of(xkb_keysym_t keysym) {
  char buffer[16];
  const int n = xkb_keysym_to_utf8(keysym, buffer, sizeof buffer);
  // n counts the terminating NUL; 1 or less: the keysym types nothing.
  if (n <= 1) return {};
  std::string text(buffer, static_cast<std::size_t>(n - 1));
  // Control characters (Tab, Return on an OEM key) do not name a key.
  if (text.size() == 1 && (static_cast<unsigned char>(text[0]) < 0x20 || text[0] == 0x7F))
    return {};
  return text;
}

base::String NameOf(xkb_keysym_t keysym) {
  // The character in upper case where it has one (ß has none of its own).
  std::string text = Utf8Of(xkb_keysym_to_upper(keysym));
  if (text.empty()) text = Utf8Of(keysym);
  if (!text.empty()) return base::Utf8ToString(text);
  for (const auto& dead : kDeadKeys)
    if (dead.keysym == keysym) return dead.name;
  char name[64];
  const int n = xkb_keysym_get_name(keysym, name, sizeof name);
  if (n <= 0) return {};
  return base::Utf8ToString(std::string_view(name, static_cast<std::size_t>(n)));
}

const OemPosition* PositionOf(unsigned virtualKey) {
  for (const auto& position : kOemPositions)
    if (position.virtualKey == (virtualKey & 0xFF)) return &position;
  return nullptr;
}

}  // namespace

bool IsLayoutKey(unsigned virtualKey) { return PositionOf(virtualKey) != nullptr; }

std::optional<LayoutKey> FindLayoutKey(xkb_keymap* keymap, xkb_layout_index_t layout,
                                       unsigned virtualKey) {
  const OemPosition* position = PositionOf(virtualKey);
  if (position == nullptr) return std::nullopt;
  const xkb_keycode_t keycode = xkb_keymap_key_by_name(keymap, position->keyName);
  if (keycode == XKB_KEYCODE_INVALID) return std::nullopt;
  const xkb_layout_index_t layouts = xkb_keymap_num_layouts_for_key(keymap, keycode);
  if (layouts == 0) return std::nullopt;
  // NOTE: a key with fewer groups than the keymap wraps the group index around (XKB's default
  // group wrap).
  const xkb_keysym_t* syms = nullptr;
  const int n = xkb_keymap_key_get_syms_by_level(keymap, keycode, layout % layouts, 0, &syms);
  if (n <= 0 || syms[0] == XKB_KEY_NoSymbol) return std::nullopt;
  base::String name = NameOf(syms[0]);
  if (name.empty()) return std::nullopt;
  return LayoutKey{keycode, std::move(name)};
}

}  // namespace xkb
