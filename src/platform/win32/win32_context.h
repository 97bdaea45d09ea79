// The state the Win32 backend's pieces share: the module, the open windows and timers, the
// hidden loop window and where the loop reports what it sees.
#pragma once

#include <windows.h>

#include <vector>

#include "platform/platform.h"
#include "platform/raise_guard.h"
#include "platform/screen_cache.h"

namespace platform::win32 {

class Win32Bar;
class Win32Dialog;
class Win32Timer;

// Private messages of the loop window (WM_USER is taken by the dialog manager's DM_* messages).
constexpr UINT kMsgShowSettings = WM_APP + 1;  // the settings window comes to the front
constexpr UINT kMsgRestack = WM_APP + 2;       // another window may have come above the bars

// The loop window's class: a second start of the program finds the first one by it.
constexpr const wchar_t* kLoopClass = L"KreuzlichtLoop";
// The message a second start sends the first one's loop window: show the settings window.
constexpr const wchar_t* kShowMessageName = L"Kreuzlicht.ShowSettings";

// SetTimer ids on the loop window: the modal fallback, the next look at the z-order after
// another window came up, the session's once-a-second look, then one per Win32Timer.
constexpr UINT_PTR kModalTimerId = 1;
constexpr UINT_PTR kRestackTimerId = 2;
constexpr UINT_PTR kSessionTimerId = 3;  // session notices not registered yet, or paused
constexpr UINT_PTR kFirstTimerId = 4;

struct Context {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  HWND loopWindow = nullptr;  // hidden: raw input, timer messages, display changes
  LoopEvents* loopEvents = nullptr;
  std::vector<Win32Bar*> bars;        // every open bar, in creation order
  std::vector<Win32Dialog*> dialogs;  // every open dialog, in creation order
  std::vector<Win32Timer*> timers;
  bool quitting = false;
  bool restackPosted = false;  // a kMsgRestack waits in the loop window's queue
  RaiseGuard raiseGuard;       // when the bars are raised above other windows
  // While the session is locked or disconnected, no timer shot fires.
  bool sessionPaused = false;

  // Screen metrics, read again after WM_DISPLAYCHANGE and at least once a second (should a
  // change notice be missed).
  // NOTE: under Wine every GetSystemMetrics for the screen size costs three server calls, and
  // the bar layout reads the virtual desktop on each 2 ms tick.
  int ScreenWidth() { return metrics_.Get().primaryWidth; }
  int ScreenHeight() { return metrics_.Get().primaryHeight; }
  TRect Desktop() { return metrics_.Get().desktop; }
  void DisplayChanged() { metrics_.Invalidate(); }

  // The settings window (the first visible dialog), or nullptr.
  HWND ActiveDialog() const;
  // Brings the settings window to the front and gives it the focus.
  void ShowSettings() const;

  UINT_PTR NewTimerId() { return nextTimerId_++; }
  Win32Timer* FindTimer(UINT_PTR id) const;
  // Fires every timer shot whose time has come. Called from wherever our code runs while a
  // modal loop of the system has taken over from ours. motion: a motion message of such a loop,
  // which may be the last message it takes for a long while: pending millisecond shots fire now.
  void RunDueShots(bool motion = false);
  // Puts into effect what timer handlers still running have asked for (before a modal loop).
  void CommitTimers();
  // The session was locked or disconnected (true), or is back (false): the timers rest, or
  // their pending shots come now and the loop reports input, so the cross goes to the pointer.
  void SetSessionPaused(bool paused);
  // A modal loop of the system has taken over from ours, or is about to: the modal fallback
  // (a SetTimer at USER_TIMER_MINIMUM on the loop window) runs while any millisecond shot is
  // pending. Our loop waits on the timers' objects again: the fallback stops.
  void ModalLoopEntered();
  void ModalLoopLeft();
  // Starts or stops the modal fallback as the timers and the loop now need it.
  void UpdateModalTimer();
  // Registers the loop window for raw pointer input, or removes the registration, as the timers
  // and the loop now need it: while a millisecond shot comes soon in our own loop, its tick
  // reads the pointer, and raw input would only wake the thread at the device's report rate. In
  // a modal loop of the system, raw input is what fires the shots on time; at rest, what notices
  // the first motion. Off once the loop window is gone.
  void UpdateRawInput();

  // The message our loop hands to IsDialogMessage, which passes it on to the message filter
  // as if a modal loop had it; nullptr outside that call.
  const MSG* ownDialogMessage = nullptr;

 private:
  static ScreenSizes ReadMetrics();
  ScreenCache metrics_{&Context::ReadMetrics, std::chrono::milliseconds(1000)};
  UINT_PTR nextTimerId_ = kFirstTimerId;
  bool inModalLoop_ = false;
  bool modalTimerRunning_ = false;
  bool rawInput_ = false;
};

}  // namespace platform::win32
