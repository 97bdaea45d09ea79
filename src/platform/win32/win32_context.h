// The state the Win32 backend's pieces share: the module, the open windows and timers, the
// hidden loop window and where the loop reports what it sees.
#pragma once

#include <windows.h>

#include <vector>

#include "platform/platform.h"
#include "platform/screen_cache.h"

namespace platform::win32 {

class Win32Timer;
class Win32Window;

// Private messages of the loop window (WM_USER is taken by the dialog manager's DM_* messages).
constexpr UINT kMsgWake = WM_APP + 1;  // wParam: the timer's id; its zero-delay shot is due

// SetTimer ids on the loop window: the modal fallback, then one per Win32Timer.
constexpr UINT_PTR kModalTimerId = 1;
constexpr UINT_PTR kFirstTimerId = 2;

struct Context {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  HWND loopWindow = nullptr;  // hidden: raw input, timer messages, display changes
  LoopEvents* loopEvents = nullptr;
  std::vector<Win32Window*> windows;  // every open window, in creation order
  std::vector<Win32Timer*> timers;
  bool quitting = false;

  // Screen metrics, read again after WM_DISPLAYCHANGE and at least every 250 ms (should a
  // change notice be missed).
  // NOTE: under Wine every GetSystemMetrics for the screen size costs three server calls, and
  // the bar layout reads two of them on each 2 ms tick.
  int ScreenWidth() { return metrics_.Get().primaryWidth; }
  int ScreenHeight() { return metrics_.Get().primaryHeight; }
  int DesktopWidth() { return metrics_.Get().desktopWidth; }
  void DisplayChanged() { metrics_.Invalidate(); }

  // The settings window (the first visible dialog), or nullptr.
  HWND ActiveDialog() const;

  UINT_PTR NewTimerId() { return nextTimerId_++; }
  Win32Timer* FindTimer(UINT_PTR id) const;
  // Fires every timer shot whose time has come. Called from wherever our code runs while a
  // modal loop of the system has taken over from ours.
  void RunDueShots();
  // Puts into effect what timer handlers still running have asked for (before a modal loop).
  void CommitTimers();
  // Keeps the modal fallback (a SetTimer at USER_TIMER_MINIMUM on the loop window) running
  // while any millisecond shot is pending, and only then.
  void UpdateModalTimer();

 private:
  static ScreenSizes ReadMetrics();
  ScreenCache metrics_{&Context::ReadMetrics, std::chrono::milliseconds(250)};
  UINT_PTR nextTimerId_ = kFirstTimerId;
  bool modalTimerRunning_ = false;
};

}  // namespace platform::win32
