/*
 * Converts between text and integers. Parsing goes through the text once, from blanks to sign to
 * prefix to digits, and gives up with def at the first character that does not fit.
 */
#include "forms/convert.h"

#include <string>

#include "base/text.h"

namespace forms {

using base::HexDigit;

std::int32_t StrToIntDef(const String& text, std::int32_t def) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == u' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';

  bool hex = false;
  if (i < text.size() && (text[i] == u'$' || text[i] == u'x' || text[i] == u'X')) {
    hex = true;
    ++i;
  } else if (i + 1 < text.size() && text[i] == u'0' &&
             (text[i + 1] == u'x' || text[i + 1] == u'X')) {
    hex = true;
    i += 2;
  }
  if (i == text.size()) return def;  // no digits

  if (hex) {
    // Leading zeros count too: nine digits give def whatever their value.
    if (text.size() - i > 8) return def;
    std::uint32_t pattern = 0;
    for (; i < text.size(); ++i) {
      const int d = HexDigit(text[i]);
      if (d < 0) return def;
      pattern = (pattern << 4) | static_cast<std::uint32_t>(d);
    }
    // Negated as unsigned, where wrapping is defined: "-$1" becomes 0xFFFFFFFF, which is -1.
    if (negative) pattern = 0u - pattern;
    return static_cast<std::int32_t>(pattern);
  }

  std::int64_t value = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < u'0' || text[i] > u'9') return def;
    value = value * 10 + (text[i] - u'0');
    // Lets 2147483648 through for the sake of "-2147483648"; without a minus the check after the
    // loop rejects it. Stopping here also keeps value from overflowing on long texts.
    if (value > 2147483648LL) return def;
  }
  if (negative) value = -value;
  if (value > 2147483647LL) return def;
  return static_cast<std::int32_t>(value);
}

String IntToStr(std::int64_t value) {
  const std::string s = std::to_string(value);
  return String(s.begin(), s.end());
}

}  // namespace forms
