// The state the Win32 backend's pieces share: the module, the open windows, the things the
// event loop waits on and the work it finishes before each wait.
#pragma once

#include <windows.h>

#include <vector>

#include "platform/screen_cache.h"

namespace platform::win32 {

class Win32Window;

// A kernel object the event loop waits on beside the message queue.
class WaitSource {
 public:
  virtual ~WaitSource() = default;
  // Brings the object up to date before a wait; false when there is nothing to wait for.
  virtual bool Prepare() = 0;
  virtual HANDLE Handle() const = 0;
  virtual void Signalled() = 0;
};

// Private window messages (WM_USER is taken by the dialog manager's DM_* messages).
constexpr UINT kMsgPointerEnter = WM_APP + 1;

struct Context {
  HINSTANCE instance = nullptr;
  std::vector<Win32Window*> windows;       // every open window, in creation order
  std::vector<Win32Window*> pendingMoves;  // bars whose last bounds are not on screen yet
  std::vector<WaitSource*> sources;
  bool quitting = false;

  // Screen metrics, read again after WM_DISPLAYCHANGE and at least every 250 ms (should a
  // change notice be missed).
  // NOTE: under Wine every GetSystemMetrics for the screen size costs three server calls, and
  // the bar layout reads two of them on each 2 ms tick.
  int ScreenWidth() { return metrics_.Get().primaryWidth; }
  int ScreenHeight() { return metrics_.Get().primaryHeight; }
  int DesktopWidth() { return metrics_.Get().desktopWidth; }
  void DisplayChanged() { metrics_.Invalidate(); }

  // Puts every deferred window move on screen.
  void FlushMoves();
  // The settings window (the first visible dialog), or nullptr.
  HWND ActiveDialog() const;

  // Around a modal loop that is not ours, so that timers keep ticking.
  void EnterModal();
  void LeaveModal();
  void PumpOnce();

 private:
  static ScreenSizes ReadMetrics();
  ScreenCache metrics_{&Context::ReadMetrics, std::chrono::milliseconds(250)};
  int modalDepth_ = 0;
  HWND pump_ = nullptr;
};

}  // namespace platform::win32
