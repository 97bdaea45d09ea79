// Turns the raw bytes of a settings file into UTF-16 text, strictly: the file is UTF-8 (with or
// without a byte order mark) or UTF-16LE with its byte order mark, as regedit writes it.
#pragma once

#include <string_view>

#include "base/types.h"

namespace regfile {

struct DecodeError {
  int line = 0;  // 1-based line of the offending byte, 0 when the whole file is at fault
  base::String reason;
};

// False when the bytes are not valid text in one of those encodings or hold a NUL character.
bool DecodeFileText(std::string_view bytes, base::String& text, DecodeError& error);

// Appends the UTF-8 form of valid UTF-16 text (lone surrogates become U+FFFD).
void AppendUtf8(const base::String& text, std::string& out);

}  // namespace regfile
