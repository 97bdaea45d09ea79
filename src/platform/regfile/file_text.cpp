#include "platform/regfile/file_text.h"

#include <algorithm>
#include <cstdint>

#include "base/text.h"

namespace regfile {

namespace {

bool IsHigh(char32_t u) { return u >= 0xD800 && u < 0xDC00; }
bool IsLow(char32_t u) { return u >= 0xDC00 && u < 0xE000; }

// Scans UTF-16 units for pairing and NULs; `line` is updated as newlines go by.
bool CheckUtf16(const base::String& text, DecodeError& error) {
  int line = 1;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t u = text[i];
    if (u == u'\n') ++line;
    if (u == 0) {
      error = {line, u"NUL-Zeichen"};
      return false;
    }
    if (IsHigh(u) && i + 1 < text.size() && IsLow(text[i + 1])) {
      ++i;
    } else if (IsHigh(u) || IsLow(u)) {
      error = {line, u"ungültige UTF-16-Kodierung"};
      return false;
    }
  }
  return true;
}

bool DecodeUtf16Le(std::string_view bytes, base::String& text, DecodeError& error) {
  if (bytes.size() % 2 != 0) {
    error = {0, u"ungültige UTF-16-Kodierung (ungerade Länge)"};
    return false;
  }
  text.clear();
  text.reserve(bytes.size() / 2);
  for (std::size_t i = 0; i < bytes.size(); i += 2) {
    const auto lo = static_cast<std::uint8_t>(bytes[i]);
    const auto hi = static_cast<std::uint8_t>(bytes[i + 1]);
    text.push_back(static_cast<char16_t>(lo | (hi << 8)));
  }
  return CheckUtf16(text, error);
}

// Strict UTF-8 without NUL characters; the error names the line of the offending byte.
bool DecodeUtf8Text(std::string_view bytes, base::String& text, DecodeError& error) {
  auto lineOf = [bytes](std::size_t offset) {
    return 1 + static_cast<int>(std::count(
                   bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
  };
  // Whichever comes first, a NUL or a byte that is not UTF-8, is the fault reported.
  const std::size_t nul = std::min(bytes.find('\0'), bytes.size());
  base::Utf8Error at;
  if (!base::DecodeUtf8(bytes.substr(0, nul), text, at)) {
    error = {lineOf(at.offset), u"ungültige UTF-8-Kodierung"};
    return false;
  }
  if (nul < bytes.size()) {
    error = {lineOf(nul), u"NUL-Zeichen"};
    return false;
  }
  return true;
}

}  // namespace

bool DecodeFileText(std::string_view bytes, base::String& text, DecodeError& error) {
  if (bytes.starts_with("\xFF\xFE")) return DecodeUtf16Le(bytes.substr(2), text, error);
  if (bytes.starts_with("\xFE\xFF")) {
    error = {0, u"UTF-16BE wird nicht unterstützt"};
    return false;
  }
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  return DecodeUtf8Text(bytes, text, error);
}

void AppendUtf8(const base::String& text, std::string& out) { out += base::StringToUtf8(text); }

}  // namespace regfile
