// Text between the class library (UTF-16 in char16_t) and the Win32 wide API (UTF-16 in
// wchar_t, which is 16 bits wide on Windows).
#pragma once

#include <windows.h>

#include <string>

#include "base/types.h"

namespace platform::win32 {

static_assert(sizeof(wchar_t) == sizeof(char16_t));

inline std::wstring Wide(const base::String& text) { return {text.begin(), text.end()}; }

inline base::String FromWide(const wchar_t* text, std::size_t length) {
  return {text, text + length};
}

// The text of a window or control.
base::String WindowText(HWND hwnd);

}  // namespace platform::win32
