// The program's one taskbar entry: a window of its own beside the bars, never painted (it has
// no size), enabled, unowned, an app window. Choosing it (taskbar, Alt+Tab) brings the
// settings window; closing it closes the form it stands for.
#pragma once

#include <windows.h>

#include "platform/platform.h"
#include "platform/win32/win32_context.h"
#include "platform/win32/win32_window.h"

namespace platform::win32 {

class TaskbarEntry final : public Win32Window {
 public:
  // NOTE: a class of its own, so the entry is never taken for a bar or the settings window.
  static constexpr const wchar_t* kClassName = L"KreuzlichtEntry";
  static bool RegisterWindowClass(HINSTANCE instance);

  // events: those of the form the entry stands for (the main bar's).
  TaskbarEntry(Context& context, WindowEvents* events, const String& caption);

  // Puts the entry on the taskbar (once; it stays for the window's life).
  void Show();

 private:
  LRESULT Handle(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;

  bool shown_ = false;
};

}  // namespace platform::win32
