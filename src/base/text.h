// Text helpers every layer shares: UTF-8 and UTF-16 conversions, hexadecimal digits and the
// case-insensitive comparison used for key names and registry paths.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/types.h"

namespace base {

// Where strict UTF-8 decoding stopped.
struct Utf8Error {
  std::size_t offset = 0;  // of the first byte that is not valid UTF-8
};

// Strict UTF-8: false at the first overlong form, encoded surrogate, code point past U+10FFFF
// or truncated sequence; text then holds what was decoded before it.
bool DecodeUtf8(std::string_view utf8, String& text, Utf8Error& error);
// Lenient UTF-8: every byte that starts no valid sequence becomes U+FFFD.
String Utf8ToString(std::string_view utf8);
// UTF-8 of UTF-16 text; a lone surrogate becomes U+FFFD.
std::string StringToUtf8(const String& text);

// Registry string data: UTF-16LE bytes with the terminating NUL, and back (the text ends at the
// first NUL; an odd last byte is ignored).
std::vector<std::uint8_t> StringToUtf16Bytes(const String& text);
String Utf16BytesToString(const std::vector<std::uint8_t>& data);

// The value of a hexadecimal digit, or -1.
int HexDigit(char16_t c);

// Upper-case mapping of one UTF-16 unit, beyond ASCII (Latin-1, Latin Extended-A, Greek,
// Cyrillic), so that "ü" and "Ü" compare equal.
char16_t UpperCase(char16_t c);
// The text in upper case, unit by unit: the key under which case-insensitive names are kept.
String FoldCase(String text);
// Whole-text comparison without regard to letter case.
bool SameText(std::u16string_view a, std::u16string_view b);
// True when the first prefix.size() characters of text equal prefix, without regard to case.
bool StartsWithText(std::u16string_view text, std::u16string_view prefix);

}  // namespace base
