/*
 * Fills one placeholder in a message; a format without it comes back unchanged.
 */
#include "forms/strings.h"

namespace forms {

String FormatText(const String& format, const String& arg) {
  const auto at = format.find(u"%s");
  if (at == String::npos) return format;
  return format.substr(0, at) + arg + format.substr(at + 2);
}

}  // namespace forms
