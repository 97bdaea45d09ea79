// Text helpers of the class library: the shared conversions and comparisons, and the message
// formatting the program uses.
#pragma once

#include "base/text.h"
#include "forms/types.h"

namespace forms {

using base::SameText;
using base::StartsWithText;
using base::StringToUtf16Bytes;
using base::StringToUtf8;
using base::UpperCase;
using base::Utf16BytesToString;
using base::Utf8ToString;

// Replaces the first "%s" in format with arg.
String FormatText(const String& format, const String& arg);

}  // namespace forms
