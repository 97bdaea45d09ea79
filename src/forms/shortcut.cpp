#include "forms/shortcut.h"

#include "forms/application.h"
#include "forms/convert.h"
#include "forms/strings.h"

namespace forms {

namespace {

struct NamedKey {
  unsigned code;
  const char16_t* name;
};

constexpr NamedKey kKeyNames[] = {
    {0x08, u"Rück"},   {0x09, u"Tab"},    {0x0D, u"Eingabe"}, {0x1B, u"Esc"},
    {0x20, u"Leer"},   {0x21, u"BildAuf"}, {0x22, u"BildAb"}, {0x23, u"Ende"},
    {0x24, u"Pos1"},   {0x25, u"Links"},  {0x26, u"Auf"},     {0x27, u"Rechts"},
    {0x28, u"Ab"},     {0x2D, u"Einfg"},  {0x2E, u"Entf"},
};

constexpr unsigned kFirstKey = 0x08;
constexpr unsigned kLastKey = 0x255;

}  // namespace

String ShortCutKeyName(unsigned keyCode) {
  const unsigned code = keyCode & 0xFF;
  for (const auto& k : kKeyNames)
    if (k.code == code) return k.name;
  if (code >= 0x30 && code <= 0x39) return String(1, static_cast<char16_t>(code));
  if (code >= 0x41 && code <= 0x5A) return String(1, static_cast<char16_t>(code));
  if (code >= 0x60 && code <= 0x69) return String(1, static_cast<char16_t>(u'0' + code - 0x60));
  if (code >= 0x70 && code <= 0x87) return u"F" + IntToStr(code - 0x6F);
  return Application->Platform().KeyName(code);
}

TShortCut TextToShortCut(const String& text) {
  struct Modifier {
    const char16_t* prefix;
    TShortCut bit;
  };
  static constexpr Modifier kModifiers[] = {
      {u"Umsch+", scShift}, {u"^", scCtrl}, {u"Strg+", scCtrl}, {u"Alt+", scAlt}};

  TShortCut shift = 0;
  String rest = text;
  for (bool found = true; found;) {
    found = false;
    for (const auto& m : kModifiers) {
      const String prefix = m.prefix;
      if (StartsWithText(rest, prefix)) {
        rest.erase(0, prefix.size());
        shift |= m.bit;
        found = true;
        break;
      }
    }
  }
  if (rest.empty()) return 0;

  // Codes above 0xFF repeat the names of their low byte, so the first match is always below.
  for (unsigned code = kFirstKey; code <= kLastKey && code <= 0xFF; ++code)
    if (SameText(rest, ShortCutKeyName(code))) return static_cast<TShortCut>(code | shift);
  return 0;
}

void ShortCutToKey(TShortCut shortCut, unsigned& key, TShiftState& shift) {
  key = shortCut & scKeyMask;
  shift = 0;
  if (shortCut & scShift) shift |= ssShift;
  if (shortCut & scCtrl) shift |= ssCtrl;
  if (shortCut & scAlt) shift |= ssAlt;
}

}  // namespace forms
