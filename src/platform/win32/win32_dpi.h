// DPI queries that exist only on newer Windows versions, looked up at run time.
#pragma once

#include <windows.h>

namespace platform::win32 {

// Pixels per inch of the monitor the window is on; the system DPI when the window is null or
// the system cannot say.
int WindowDpi(HWND hwnd);
int SystemDpi();
// AdjustWindowRectEx at the given DPI.
void AdjustRectForDpi(RECT& rect, DWORD style, DWORD exStyle, int dpi);
// A 96-dpi length at the given DPI.
inline int Scale(int value, int dpi) { return MulDiv(value, dpi, 96); }

}  // namespace platform::win32
