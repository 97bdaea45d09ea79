#include "platform/regfile/file_text.h"

#include "forms/strings.h"

#include <cstdint>

namespace regfile {

namespace {

bool IsHigh(char32_t u) { return u >= 0xD800 && u < 0xDC00; }
bool IsLow(char32_t u) { return u >= 0xDC00 && u < 0xE000; }

// Scans UTF-16 units for pairing and NULs; `line` is updated as newlines go by.
bool CheckUtf16(const forms::String& text, DecodeError& error) {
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

bool DecodeUtf16Le(std::string_view bytes, forms::String& text, DecodeError& error) {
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

bool DecodeUtf8(std::string_view bytes, forms::String& text, DecodeError& error) {
  text.clear();
  text.reserve(bytes.size());
  int line = 1;
  for (std::size_t i = 0; i < bytes.size();) {
    const auto c = static_cast<std::uint8_t>(bytes[i]);
    if (c == '\n') ++line;
    if (c == 0) {
      error = {line, u"NUL-Zeichen"};
      return false;
    }
    std::size_t len = 0;
    char32_t cp = 0;
    char32_t min = 0;
    if (c < 0x80) {
      len = 1, cp = c;
    } else if (c >= 0xC2 && c <= 0xDF) {
      len = 2, cp = c & 0x1F, min = 0x80;
    } else if (c >= 0xE0 && c <= 0xEF) {
      len = 3, cp = c & 0x0F, min = 0x800;
    } else if (c >= 0xF0 && c <= 0xF4) {
      len = 4, cp = c & 0x07, min = 0x10000;
    }
    bool ok = len != 0 && i + len <= bytes.size();
    for (std::size_t k = 1; ok && k < len; ++k) {
      const auto cc = static_cast<std::uint8_t>(bytes[i + k]);
      ok = (cc & 0xC0) == 0x80;
      cp = (cp << 6) | (cc & 0x3F);
    }
    // Overlong forms, encoded surrogates and code points past U+10FFFF are not UTF-8.
    if (!ok || cp < min || (cp >= 0xD800 && cp < 0xE000) || cp > 0x10FFFF) {
      error = {line, u"ungültige UTF-8-Kodierung"};
      return false;
    }
    if (cp >= 0x10000) {
      cp -= 0x10000;
      text.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      text.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      text.push_back(static_cast<char16_t>(cp));
    }
    i += len;
  }
  return true;
}

}  // namespace

bool DecodeFileText(std::string_view bytes, forms::String& text, DecodeError& error) {
  if (bytes.starts_with("\xFF\xFE")) return DecodeUtf16Le(bytes.substr(2), text, error);
  if (bytes.starts_with("\xFE\xFF")) {
    error = {0, u"UTF-16BE wird nicht unterstützt"};
    return false;
  }
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  return DecodeUtf8(bytes, text, error);
}

void AppendUtf8(const forms::String& text, std::string& out) { out += forms::StringToUtf8(text); }

}  // namespace regfile
