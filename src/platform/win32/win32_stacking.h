// Keeps the bars above every other window. Topmost is set once and moving a bar never touches
// the z-order, so another topmost window (the taskbar when it is clicked, a restarted shell,
// any program's always-on-top window) would stay above the bars. Out-of-context event hooks
// tell when another window comes to the foreground, is shown or changes the z-order; the loop
// window then has the bars raised once, without activating them, when a window of another
// program is above one of them (KeepBarsOnTop in win32_bar.h).
#pragma once

#include <windows.h>

#include <vector>

#include "platform/win32/win32_context.h"

namespace platform::win32 {

class StackWatch {
 public:
  explicit StackWatch(Context& context);
  ~StackWatch();
  StackWatch(const StackWatch&) = delete;
  StackWatch& operator=(const StackWatch&) = delete;

 private:
  static void CALLBACK OnEvent(HWINEVENTHOOK hook, DWORD event, HWND hwnd, LONG idObject,
                               LONG idChild, DWORD thread, DWORD time);

  Context& context_;
  std::vector<HWINEVENTHOOK> hooks_;
};

}  // namespace platform::win32
