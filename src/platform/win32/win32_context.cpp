// The shared backend state: screen metrics, the settings window, and the timers' way through
// modal loops of the system (message box, colour dialog, menus, moving or sizing a window).
#include "platform/win32/win32_context.h"

#include <algorithm>
#include <limits>

#include "platform/win32/win32_dialog.h"
#include "platform/win32/win32_timer.h"

namespace platform::win32 {
namespace {

constexpr USHORT kGenericDesktop = 0x01;  // HID usage page
constexpr USHORT kMouseUsage = 0x02;      // HID usage on that page

}  // namespace

ScreenSizes Context::ReadMetrics() {
  return {GetSystemMetrics(SM_CXSCREEN),
          GetSystemMetrics(SM_CYSCREEN),
          {GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
           GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN)}};
}

HWND Context::ActiveDialog() const {
  for (Win32Dialog* dialog : dialogs)
    if (dialog->Visible() && dialog->Hwnd()) return dialog->Hwnd();
  return nullptr;
}

void Context::ShowSettings() const {
  const HWND dialog = ActiveDialog();
  if (!dialog) return;
  if (IsIconic(dialog)) ShowWindow(dialog, SW_RESTORE);
  // NOTE: a window that is not in the foreground may only take it with the foreground rights
  // (a second start hands them over with AllowSetForegroundWindow).
  SetForegroundWindow(dialog);
  BringWindowToTop(dialog);
}

Win32Timer* Context::FindTimer(UINT_PTR id) const {
  for (Win32Timer* timer : timers)
    if (timer->Id() == id) return timer;
  return nullptr;
}

void Context::RunDueShots(bool motion) {
  const LONGLONG now = Win32Timer::Now();
  // By index: a shot's handler may (in principle) create or end timers.
  // NOLINTNEXTLINE(modernize-loop-convert)
  for (std::size_t i = 0; i < timers.size(); ++i) {
    Win32Timer* timer = timers[i];
    // NOTE: the modal loop of a held close box takes mouse messages only (no WM_TIMER, no wait
    // on our objects): a tick still some way off after a motion would come with the next
    // motion only, and the bars would stand where the pointer was.
    timer->FireIfDue(motion && timer->HighPending() ? std::numeric_limits<LONGLONG>::max() : now);
  }
}

void Context::CommitTimers() {
  for (Win32Timer* timer : timers) timer->Commit();
}

void Context::SetSessionPaused(bool paused) {
  if (paused == sessionPaused) return;
  sessionPaused = paused;
  for (Win32Timer* timer : timers) timer->Commit(/*force=*/true);
  UpdateModalTimer();
  UpdateRawInput();
  if (paused) return;
  if (loopEvents) loopEvents->OnInput();
  RunDueShots();  // the cross goes to the pointer now, whichever loop runs
}

void Context::ModalLoopEntered() {
  if (inModalLoop_) return;
  inModalLoop_ = true;
  UpdateModalTimer();
  UpdateRawInput();
}

void Context::ModalLoopLeft() {
  if (!inModalLoop_) return;
  inModalLoop_ = false;
  UpdateModalTimer();
  UpdateRawInput();
}

// NOTE: the modal loops of the system dispatch WM_TIMER (all but a few, which the modal message
// filter covers) but never wait on our waitable timers.
void Context::UpdateModalTimer() {
  const bool wanted = inModalLoop_ && loopWindow &&
                      std::any_of(timers.begin(), timers.end(),
                                  [](const Win32Timer* t) { return t->HighPending(); }) &&
                      !sessionPaused;
  if (wanted == modalTimerRunning_) return;
  if (wanted) {
    modalTimerRunning_ = SetTimer(loopWindow, kModalTimerId, USER_TIMER_MINIMUM, nullptr) != 0;
  } else {
    KillTimer(loopWindow, kModalTimerId);
    modalTimerRunning_ = false;
  }
}

// NOTE: one registration per process and device class: registering again replaces it, and
// RIDEV_REMOVE ends it (its window must be null).
void Context::UpdateRawInput() {
  const LONGLONG now = Win32Timer::Now();
  const bool shotsSoon =
      !inModalLoop_ && std::any_of(timers.begin(), timers.end(), [now](const Win32Timer* t) {
        return t->WaitHandle() && !t->MotionMustWake(now);
      });
  const bool wanted = loopWindow && !shotsSoon;
  if (wanted == rawInput_) return;
  const DWORD flags = wanted ? RIDEV_INPUTSINK : RIDEV_REMOVE;
  const RAWINPUTDEVICE mouse{kGenericDesktop, kMouseUsage, flags, wanted ? loopWindow : nullptr};
  // A registration the system refuses is tried again at the next change.
  if (RegisterRawInputDevices(&mouse, 1, sizeof mouse) != FALSE || !wanted) rawInput_ = wanted;
}

}  // namespace platform::win32
