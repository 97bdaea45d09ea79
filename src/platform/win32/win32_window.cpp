// The program's window class and what every window of it does alike: its fill and its close box.
#include "platform/win32/win32_window.h"

#include "platform/win32/win32_text.h"
#include "platform/win32/win32_window_proc.h"

namespace platform::win32 {

COLORREF ToColorRef(TColor color) {
  if (color < 0) return GetSysColor(color & 0xFF);
  return static_cast<COLORREF>(color & 0xFFFFFF);
}

bool IsPlacementCommand(WPARAM command) {
  // NOTE: the low four bits of a system command are the system's own.
  switch (command & 0xFFF0) {
    case SC_RESTORE:
    case SC_MINIMIZE:
    case SC_MAXIMIZE:
    case SC_MOVE:
    case SC_SIZE: return true;
    default: return false;
  }
}

bool Win32Window::RegisterWindowClass(HINSTANCE instance, const wchar_t* className) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  // No CS_HREDRAW or CS_VREDRAW: a bar that moves or changes its size keeps the pixels it had (all
  // of one colour), and a resized settings window keeps its fill; only what a resize uncovers is
  // painted. Each control redraws itself when it is laid out again (WM_SETFONT).
  wc.lpfnWndProc = &ObjectWindowProc<Win32Window>;
  wc.hInstance = instance;
  wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
  wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  wc.lpszClassName = className;
  return RegisterClassExW(&wc) != 0;
}

Win32Window::Win32Window(Context& context, WindowEvents* events, TColor color)
    : context_(context), events_(events), color_(color) {
  brush_ = CreateSolidBrush(ToColorRef(color_));
}

void Win32Window::Create(DWORD exStyle, DWORD style, const TRect& bounds, HWND owner,
                         const String& caption, const wchar_t* className) {
  const std::wstring text = Wide(caption);
  CreateWindowExW(exStyle, className, text.c_str(), style, bounds.Left, bounds.Top, bounds.Width,
                  bounds.Height, owner, nullptr, context_.instance, this);
}

Win32Window::~Win32Window() {
  Destroy();
  if (brush_) DeleteObject(brush_);
}

void Win32Window::Destroy() {
  if (!hwnd_) return;
  SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
  DestroyWindow(hwnd_);
  hwnd_ = nullptr;
}

void Win32Window::ApplyColor(TColor color) {
  color_ = color;
  HBRUSH old = brush_;
  brush_ = CreateSolidBrush(ToColorRef(color_));
  if (old) DeleteObject(old);
  if (hwnd_) InvalidateRect(hwnd_, nullptr, TRUE);
}

LRESULT Win32Window::Handle(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_NCCREATE: hwnd_ = hwnd; break;
    case WM_ERASEBKGND: {
      RECT r{};
      GetClientRect(hwnd_, &r);
      FillRect(reinterpret_cast<HDC>(wParam), &r, brush_);
      return 1;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      BeginPaint(hwnd_, &ps);
      EndPaint(hwnd_, &ps);
      return 0;
    }
    case WM_SYSCOLORCHANGE:
      // A system colour's brush is made anew (High Contrast, a changed colour scheme).
      if (color_ < 0) ApplyColor(color_);
      break;
    case WM_CLOSE: events_->OnCloseRequest(); return 0;
    case WM_NCDESTROY: hwnd_ = nullptr; break;
    default: break;
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace platform::win32
