// Text helpers: UTF-8 <-> UTF-16 and the case-insensitive comparison used for shortcut names.
#pragma once

#include <string>
#include <string_view>

#include "forms/types.h"

namespace forms {

String Utf8ToString(std::string_view utf8);
std::string StringToUtf8(const String& text);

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
