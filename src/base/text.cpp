/*
 * Converts text between UTF-8, UTF-16 and raw registry bytes, and compares it without regard to
 * case. Both UTF-8 readers share one decoder for single sequences and differ only in how they
 * treat a failure: one stops and reports the offset, the other substitutes U+FFFD and goes on. All
 * case-insensitive functions rest on one mapping that turns one unit into exactly one unit, so
 * folding never changes a text's length.
 */
#include "base/text.h"

namespace base {

namespace {

// Code points from 0x10000 up become a surrogate pair: U+1F600 leaves 0xF600, split into 0xD83D
// and 0xDE00.
void AppendCodePoint(char32_t cp, String& out) {
  if (cp >= 0x10000) {
    cp -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
  } else {
    out.push_back(static_cast<char16_t>(cp));
  }
}

// Decodes the sequence at utf8[i]; its length, or 0 when no valid sequence starts there.
std::size_t DecodeOne(std::string_view utf8, std::size_t i, char32_t& cp) {
  const auto c = static_cast<std::uint8_t>(utf8[i]);
  std::size_t len = 0;
  char32_t min = 0;
  if (c < 0x80) {
    cp = c;
    return 1;
  }
  // 0xC0 and 0xC1 could only begin overlong forms, and 0x80 to 0xBF are continuation bytes, so
  // none of them starts a sequence.
  if (c >= 0xC2 && c <= 0xDF) {
    len = 2, cp = c & 0x1F, min = 0x80;
  } else if (c >= 0xE0 && c <= 0xEF) {
    len = 3, cp = c & 0x0F, min = 0x800;
  } else if (c >= 0xF0 && c <= 0xF4) {
    len = 4, cp = c & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  if (i + len > utf8.size()) return 0;
  for (std::size_t k = 1; k < len; ++k) {
    const auto cc = static_cast<std::uint8_t>(utf8[i + k]);
    if ((cc & 0xC0) != 0x80) return 0;
    // Each continuation byte adds six bits: C3 A9 gives 3, then (3 << 6) | 0x29 = 0xE9.
    cp = (cp << 6) | (cc & 0x3F);
  }
  // Overlong forms, encoded surrogates and code points past U+10FFFF are not UTF-8.
  if (cp < min || (cp >= 0xD800 && cp < 0xE000) || cp > 0x10FFFF) return 0;
  return len;
}

}  // namespace

bool DecodeUtf8(std::string_view utf8, String& text, Utf8Error& error) {
  text.clear();
  text.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    char32_t cp = 0;
    const std::size_t len = DecodeOne(utf8, i, cp);
    if (len == 0) {
      // The offset is written only on failure; empty input succeeds with empty text.
      error.offset = i;
      return false;
    }
    AppendCodePoint(cp, text);
    i += len;
  }
  return true;
}

String Utf8ToString(std::string_view utf8) {
  String out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    char32_t cp = 0;
    const std::size_t len = DecodeOne(utf8, i, cp);
    AppendCodePoint(len == 0 ? 0xFFFD : cp, out);
    // Skipping just one byte lets decoding resume at the next valid start: E2 82 41 becomes two
    // U+FFFD and an "A".
    i += len == 0 ? 1 : len;
  }
  return out;
}

std::string StringToUtf8(const String& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t cp = text[i];
    if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] < 0xE000) {
      // The increment consumes the low half, so the loop does not meet it again as a lone
      // surrogate.
      cp = 0x10000 + ((cp - 0xD800) << 10) + (text[++i] - 0xDC00);
    } else if (cp >= 0xD800 && cp < 0xE000) {
      cp = 0xFFFD;  // a lone surrogate
    }
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

std::vector<std::uint8_t> StringToUtf16Bytes(const String& text) {
  std::vector<std::uint8_t> data;
  data.reserve(2 * (text.size() + 1));
  for (const char16_t c : text) {
    data.push_back(static_cast<std::uint8_t>(c & 0xFF));
    data.push_back(static_cast<std::uint8_t>(c >> 8));
  }
  data.push_back(0);
  data.push_back(0);
  return data;
}

String Utf16BytesToString(const std::vector<std::uint8_t>& data) {
  String text;
  text.reserve(data.size() / 2);
  // Testing i + 1 keeps the read of the high byte inside the data when the length is odd or zero.
  for (std::size_t i = 0; i + 1 < data.size(); i += 2) {
    const auto c = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
    if (c == 0) break;
    text.push_back(c);
  }
  return text;
}

int HexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

char16_t UpperCase(char16_t c) {
  if (c >= u'a' && c <= u'z') return c - 0x20;
  if (c < 0x80) return c;
  // Latin-1: à..þ except ÷; ÿ → Ÿ.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;
  if (c == 0xFF) return 0x178;
  // Latin Extended-A: pairs of upper (even) and lower (odd), shifted pairs from 0x139 on.
  if (c >= 0x100 && c <= 0x137) return c & ~1u;
  // In this range the odd unit is the capital: 0x13A becomes 0x139, while 0x139 stays.
  if (c >= 0x139 && c <= 0x148) return (c & 1) ? c : c - 1;
  if (c >= 0x14A && c <= 0x177) return c & ~1u;
  if (c >= 0x179 && c <= 0x17E) return (c & 1) ? c : c - 1;
  // Greek and Cyrillic basic letters.
  if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) return c - 0x20;
  if (c >= 0x430 && c <= 0x44F) return c - 0x20;
  // These small letters lie 0x50 above their capitals, not 0x20: 0x451 becomes 0x401.
  if (c >= 0x450 && c <= 0x45F) return c - 0x50;
  return c;
}

String FoldCase(String text) {
  for (char16_t& c : text) c = UpperCase(c);
  return text;
}

bool SameText(std::u16string_view a, std::u16string_view b) {
  // Units map one to one, so texts of different length can never match.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (UpperCase(a[i]) != UpperCase(b[i])) return false;
  return true;
}

bool StartsWithText(std::u16string_view text, std::u16string_view prefix) {
  // The length test comes first so that the cut piece is as long as the prefix; an empty prefix
  // matches every text.
  return text.size() >= prefix.size() && SameText(text.substr(0, prefix.size()), prefix);
}

}  // namespace base
