/*
 * Converts shortcut text to a packed 16-bit value and splits such a value into key code and shift
 * state. Parsing strips the modifier prefixes, then compares the rest with the name
 * ShortCutKeyName gives each candidate code, so naming and parsing stay in step.
 */
#include "forms/shortcut.h"

#include <string_view>

#include "base/keys.h"
#include "forms/application.h"
#include "forms/convert.h"
#include "forms/strings.h"

namespace forms {

namespace vk = base::vk;

namespace {

struct NamedKey {
  unsigned code;
  const char16_t* name;
};

constexpr NamedKey kKeyNames[] = {
    {vk::kBack, u"Rück"},   {vk::kTab, u"Tab"},      {vk::kReturn, u"Eingabe"},
    {vk::kEscape, u"Esc"},  {vk::kSpace, u"Leer"},   {vk::kPrior, u"BildAuf"},
    {vk::kNext, u"BildAb"}, {vk::kEnd, u"Ende"},     {vk::kHome, u"Pos1"},
    {vk::kLeft, u"Links"},  {vk::kUp, u"Auf"},       {vk::kRight, u"Rechts"},
    {vk::kDown, u"Ab"},     {vk::kInsert, u"Einfg"}, {vk::kDelete, u"Entf"},
};

constexpr unsigned kFirstKey = 0x08;
constexpr unsigned kLastKey = 0x255;

}  // namespace

String ShortCutKeyName(unsigned keyCode) {
  // Only the low byte counts, so 0x151 is named like 0x51.
  const unsigned code = keyCode & 0xFF;
  for (const auto& k : kKeyNames)
    if (k.code == code) return k.name;
  if (code >= vk::kDigit0 && code <= vk::kDigit9) return String(1, static_cast<char16_t>(code));
  if (code >= vk::kA && code <= vk::kZ) return String(1, static_cast<char16_t>(code));
  if (code >= vk::kNumpad0 && code <= vk::kNumpad9)
    return String(1, static_cast<char16_t>(u'0' + code - vk::kNumpad0));
  // Numbering starts at 1: kF1 + 11 gives "F12".
  if (code >= vk::kF1 && code <= vk::kF24) return u"F" + IntToStr(code - vk::kF1 + 1);
  return Application->Platform().KeyName(code);
}

TShortCut TextToShortCut(const String& text) {
  struct Modifier {
    std::u16string_view prefix;
    TShortCut bit;
  };
  static constexpr Modifier kModifiers[] = {
      {u"Umsch+", scShift}, {u"^", scCtrl}, {u"Strg+", scCtrl}, {u"Alt+", scAlt}};

  TShortCut shift = 0;
  std::u16string_view rest = text;
  // The table is searched afresh after each match, so prefixes may come in any order or repeat:
  // "Strg+Umsch+Q" leaves "Q" with scCtrl | scShift, 0x6000.
  for (bool found = true; found;) {
    found = false;
    for (const auto& m : kModifiers) {
      if (StartsWithText(rest, m.prefix)) {
        rest.remove_prefix(m.prefix.size());
        shift |= m.bit;
        found = true;
        break;
      }
    }
  }
  // Modifiers without a key make no shortcut.
  if (rest.empty()) return 0;

  // Codes above 0xFF repeat the names of their low byte, so the first match is always below.
  // SameText compares the lengths first: a long rest costs nothing per name.
  for (unsigned code = kFirstKey; code <= kLastKey && code <= 0xFF; ++code)
    if (SameText(rest, ShortCutKeyName(code))) return static_cast<TShortCut>(code | shift);
  return 0;
}

void ShortCutToKey(TShortCut shortCut, unsigned& key, TShiftState& shift) {
  // 0x6051 splits into key 0x51 and ssShift | ssCtrl, which is 5. The sc and ss bits have
  // different values, so each is mapped on its own.
  key = shortCut & scKeyMask;
  shift = 0;
  if (shortCut & scShift) shift |= ssShift;
  if (shortCut & scCtrl) shift |= ssCtrl;
  if (shortCut & scAlt) shift |= ssAlt;
}

}  // namespace forms
