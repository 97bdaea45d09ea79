// Text helpers: UTF-8 <-> UTF-16 and the case-insensitive comparison used for shortcut names.
#pragma once

#include <string>
#include <string_view>
#include <vector>
#include <cstdint>

#include "forms/types.h"

namespace forms {

String Utf8ToString(std::string_view utf8);
std::string StringToUtf8(const String& text);

// Registry string data: UTF-16LE bytes with the terminating NUL, and back (the text ends at the
// first NUL; an odd last byte is ignored).
std::vector<std::uint8_t> StringToUtf16Bytes(const String& text);
String Utf16BytesToString(const std::vector<std::uint8_t>& data);

// Upper-case mapping of one UTF-16 unit, beyond ASCII (Latin-1, Latin Extended-A, Greek,
// Cyrillic), so that "ü" and "Ü" compare equal.
char16_t UpperCase(char16_t c);

// Whole-text comparison without regard to letter case.
bool SameText(const String& a, const String& b);

// True when the first prefix.size() characters of text equal prefix, without regard to case.
bool StartsWithText(const String& text, const String& prefix);

// Replaces the first "%s" in format with arg.
String FormatText(const String& format, const String& arg);

}  // namespace forms
