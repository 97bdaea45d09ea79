// The taskbar entry's window and what choosing it does.
#include "platform/win32/win32_taskbar_entry.h"

namespace platform::win32 {

bool TaskbarEntry::RegisterWindowClass(HINSTANCE instance) {
  return Win32Window::RegisterWindowClass(instance, kClassName);
}

TaskbarEntry::TaskbarEntry(Context& context, WindowEvents* events, const String& caption)
    : Win32Window(context, events, base::clBtnFace) {
  // NOTE: Wine gives a WS_EX_NOACTIVATE window no taskbar entry, so the entry is activated and
  // hands the activation on. WS_SYSMENU and WS_MINIMIZEBOX give the taskbar's menu its entries.
  Create(WS_EX_APPWINDOW, WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX, TRect{0, 0, 0, 0}, nullptr,
         caption, kClassName);
}

void TaskbarEntry::Show() {
  if (shown_ || !hwnd_) return;
  shown_ = true;
  SetWindowPos(hwnd_, HWND_BOTTOM, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

LRESULT TaskbarEntry::Handle(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_ACTIVATE:
      // Posted: activation does not change while it is being handled.
      if (LOWORD(wParam) != WA_INACTIVE && context_.loopWindow)
        PostMessageW(context_.loopWindow, kMsgShowSettings, 0, 0);
      return 0;
    case WM_SYSCOMMAND:
      // The taskbar's restore, minimise and maximise bring the settings window; every other
      // command (close, monitor power, screen saver, any broadcast one) goes its usual way.
      if (!IsPlacementCommand(wParam)) break;
      context_.ShowSettings();
      return 0;
    default: break;
  }
  return Win32Window::Handle(hwnd, msg, wParam, lParam);
}

}  // namespace platform::win32
