/*
 * Translates Windows virtual-key codes into X keysyms, and those into xkbcommon's names.
 * Contiguous blocks of codes are computed by offset and the rest looked up in a table. The mapping
 * is fixed and does not ask the current keyboard layout, so the OEM codes stand for their US
 * characters.
 */
#include "platform/xkb/virtual_keys.h"

#include <xkbcommon/xkbcommon.h>

#include <array>
#include <utility>

#include "base/keys.h"
#include "base/text.h"

namespace xkb {

namespace {

// Codes outside the contiguous ranges handled below.
constexpr std::pair<std::uint8_t, std::uint32_t> kKeys[] = {
    {0x08, XKB_KEY_BackSpace},
    {0x09, XKB_KEY_Tab},
    {0x0C, XKB_KEY_Clear},
    {0x0D, XKB_KEY_Return},
    {0x10, XKB_KEY_Shift_L},
    {0x11, XKB_KEY_Control_L},
    {0x12, XKB_KEY_Alt_L},
    {0x13, XKB_KEY_Pause},
    {0x14, XKB_KEY_Caps_Lock},
    {0x1B, XKB_KEY_Escape},
    {0x20, XKB_KEY_space},
    {0x21, XKB_KEY_Prior},
    {0x22, XKB_KEY_Next},
    {0x23, XKB_KEY_End},
    {0x24, XKB_KEY_Home},
    {0x25, XKB_KEY_Left},
    {0x26, XKB_KEY_Up},
    {0x27, XKB_KEY_Right},
    {0x28, XKB_KEY_Down},
    {0x29, XKB_KEY_Select},
    {0x2A, XKB_KEY_Print},
    {0x2B, XKB_KEY_Execute},
    {0x2C, XKB_KEY_Print},
    {0x2D, XKB_KEY_Insert},
    {0x2E, XKB_KEY_Delete},
    {0x2F, XKB_KEY_Help},
    {0x5B, XKB_KEY_Super_L},
    {0x5C, XKB_KEY_Super_R},
    {0x5D, XKB_KEY_Menu},
    {0x6A, XKB_KEY_KP_Multiply},
    {0x6B, XKB_KEY_KP_Add},
    {0x6C, XKB_KEY_KP_Separator},
    {0x6D, XKB_KEY_KP_Subtract},
    {0x6E, XKB_KEY_KP_Decimal},
    {0x6F, XKB_KEY_KP_Divide},
    {0x90, XKB_KEY_Num_Lock},
    {0x91, XKB_KEY_Scroll_Lock},
    {0xA0, XKB_KEY_Shift_L},
    {0xA1, XKB_KEY_Shift_R},
    {0xA2, XKB_KEY_Control_L},
    {0xA3, XKB_KEY_Control_R},
    {0xA4, XKB_KEY_Alt_L},
    {0xA5, XKB_KEY_Alt_R},
    {0xA6, XKB_KEY_XF86Back},
    {0xA7, XKB_KEY_XF86Forward},
    {0xA8, XKB_KEY_XF86Refresh},
    {0xAC, XKB_KEY_XF86HomePage},
    {0xAD, XKB_KEY_XF86AudioMute},
    {0xAE, XKB_KEY_XF86AudioLowerVolume},
    {0xAF, XKB_KEY_XF86AudioRaiseVolume},
    {0xB0, XKB_KEY_XF86AudioNext},
    {0xB1, XKB_KEY_XF86AudioPrev},
    {0xB2, XKB_KEY_XF86AudioStop},
    {0xB3, XKB_KEY_XF86AudioPlay},
    {0xBA, XKB_KEY_semicolon},
    {0xBB, XKB_KEY_equal},
    {0xBC, XKB_KEY_comma},
    {0xBD, XKB_KEY_minus},
    {0xBE, XKB_KEY_period},
    {0xBF, XKB_KEY_slash},
    {0xC0, XKB_KEY_grave},
    {0xDB, XKB_KEY_bracketleft},
    {0xDC, XKB_KEY_backslash},
    {0xDD, XKB_KEY_bracketright},
    {0xDE, XKB_KEY_apostrophe},
};

}  // namespace

// Gives the keysym of a code, or 0 when it has none; callers test for 0 before asking for a name.
std::uint32_t KeysymForVirtualKey(unsigned virtualKey) {
  // Only the low byte counts, so 0x151 is treated like 0x51.
  const unsigned vk = virtualKey & 0xFF;
  using namespace base::vk;
  // Works by offset because the keysyms of each block are as contiguous as the codes: the code
  // three above kDigit0 gives XKB_KEY_3. The same holds for the letters, the numpad digits and F1
  // to F24.
  if (vk >= kDigit0 && vk <= kDigit9) return XKB_KEY_0 + (vk - kDigit0);
  if (vk >= kA && vk <= kZ) return XKB_KEY_a + (vk - kA);  // grabbed unshifted
  if (vk >= kNumpad0 && vk <= kNumpad9) return XKB_KEY_KP_0 + (vk - kNumpad0);
  if (vk >= kF1 && vk <= kF24) return XKB_KEY_F1 + (vk - kF1);
  if (vk == kOem102) return XKB_KEY_less;
  // A linear search where the first match wins. Several codes may share a keysym, as 0x10 and 0xA0
  // both give the left Shift, so the mapping cannot be reversed uniquely.
  for (const auto& [code, keysym] : kKeys)
    if (code == vk) return keysym;
  return 0;
}

// Returns the keysym's name, not the character it types: 0xBA gives "semicolon" rather than ";".
// Empty when the code has no keysym.
base::String KeysymName(unsigned virtualKey) {
  const std::uint32_t keysym = KeysymForVirtualKey(virtualKey);
  if (keysym == 0) return {};
  char buffer[256];
  const int n = xkb_keysym_get_name(keysym, buffer, sizeof buffer);
  if (n <= 0) return {};
  // n leaves out the terminating NUL, so the view covers just the name.
  return base::Utf8ToString(std::string_view(buffer, static_cast<std::size_t>(n)));
}

}  // namespace xkb
