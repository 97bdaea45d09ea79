// DPI queries, looked up with GetProcAddress: older systems (and Wine's per-monitor v1 mode)
// lack some of them.
#include "platform/win32/win32_dpi.h"

namespace platform::win32 {
namespace {

using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
using GetDpiForSystemFn = UINT(WINAPI*)();
using AdjustWindowRectExForDpiFn = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
using GetDpiForMonitorFn = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);

// Gives null when the running system's user32 does not export the name, so callers test the
// pointer before use.
template <class F>
F User32(const char* name) {
  HMODULE user32 = GetModuleHandleW(L"user32.dll");
  return user32 ? reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(user32, name)))
                : nullptr;
}

// NOTE: Windows 8.1 and Windows 10 before 1607 have no GetDpiForWindow; shcore's
// GetDpiForMonitor (effective DPI, type 0) tells the DPI of the window's monitor there.
int MonitorDpi(HWND hwnd) {
  // Looked up once, at the first call. The library is never freed, which keeps the pointer valid
  // for later calls.
  static const auto getDpiForMonitor = [] {
    HMODULE shcore = LoadLibraryW(L"shcore.dll");
    return shcore ? reinterpret_cast<GetDpiForMonitorFn>(
                        reinterpret_cast<void*>(GetProcAddress(shcore, "GetDpiForMonitor")))
                  : nullptr;
  }();
  UINT x = 0, y = 0;
  if (!getDpiForMonitor) return 0;
  HMONITOR monitor = MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST);
  // Zero stands for unknown and sends WindowDpi on to the system DPI.
  return monitor && SUCCEEDED(getDpiForMonitor(monitor, 0, &x, &y)) ? static_cast<int>(y) : 0;
}

// The last resort, reading the screen's device context. It falls back to 96, at which Scale leaves
// lengths unchanged, so the result is always positive.
int DeviceDpi() {
  HDC dc = GetDC(nullptr);
  int dpi = dc ? GetDeviceCaps(dc, LOGPIXELSY) : 96;
  if (dc) ReleaseDC(nullptr, dc);
  return dpi > 0 ? dpi : 96;
}

}  // namespace

int SystemDpi() {
  static const auto getDpiForSystem = User32<GetDpiForSystemFn>("GetDpiForSystem");
  if (getDpiForSystem) {
    UINT dpi = getDpiForSystem();
    if (dpi > 0) return static_cast<int>(dpi);
  }
  return DeviceDpi();
}

// Tries the window's own DPI first. The monitor is asked only where GetDpiForWindow does not
// exist; if it exists but returns 0, as for an invalid handle, the system DPI is used directly.
int WindowDpi(HWND hwnd) {
  static const auto getDpiForWindow = User32<GetDpiForWindowFn>("GetDpiForWindow");
  if (hwnd && getDpiForWindow) {
    UINT dpi = getDpiForWindow(hwnd);
    if (dpi > 0) return static_cast<int>(dpi);
  }
  if (hwnd && !getDpiForWindow)
    if (const int dpi = MonitorDpi(hwnd); dpi > 0) return dpi;
  return SystemDpi();
}

// Grows a client rectangle to the outer one, assuming no menu bar. Win32Dialog::Frame() passes 0,
// 0, 100, 100 and reads the overhang as insets: a left edge of -8 means a border of 8. The
// fallback takes no account of the dpi argument.
void AdjustRectForDpi(RECT& rect, DWORD style, DWORD exStyle, int dpi) {
  static const auto adjust = User32<AdjustWindowRectExForDpiFn>("AdjustWindowRectExForDpi");
  if (adjust && adjust(&rect, style, FALSE, exStyle, static_cast<UINT>(dpi))) return;
  AdjustWindowRectEx(&rect, style, FALSE, exStyle);
}

}  // namespace platform::win32
