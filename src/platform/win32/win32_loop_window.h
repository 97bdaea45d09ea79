// The loop window: a hidden top-level window of ours that receives raw pointer input, the
// timers' messages and display changes, together with a message filter for the modal loops of
// the system. Whatever loop dispatches messages, ours or the system's, these reach us. It also
// hears of the session (locked, disconnected), of a second start of the program and of the
// shell's restart.
#pragma once

#include <windows.h>

#include "platform/win32/win32_context.h"

namespace platform::win32 {

class LoopWindow {
 public:
  // Creates the window (context.loopWindow) and registers it for raw mouse input.
  explicit LoopWindow(Context& context);
  ~LoopWindow();
  LoopWindow(const LoopWindow&) = delete;
  LoopWindow& operator=(const LoopWindow&) = delete;

 private:
  template <class T>
  friend LRESULT CALLBACK ObjectWindowProc(HWND, UINT, WPARAM, LPARAM);
  static LRESULT CALLBACK ModalFilter(int code, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

  void SessionChanged(WPARAM change);
  void SessionLook();
  void UpdateSessionTimer();
  void LookAtStack();

  Context& context_;
  const UINT showMessage_;     // a second start of the program asks for the settings window
  const UINT taskbarCreated_;  // the shell (re)started: its taskbar is above the bars
  HWND hwnd_ = nullptr;
  bool sessionNotices_ = false;
  bool locked_ = false;
  bool disconnected_ = false;
  HHOOK filter_ = nullptr;
};

}  // namespace platform::win32
