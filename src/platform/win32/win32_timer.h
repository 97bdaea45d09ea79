// The timer behind TTimer: one-shots on a high-resolution waitable timer that the event loop
// waits on (shots to the microsecond, also those due at once), or on SetTimer (the system's usual
// resolution). Every shot also fires inside modal loops of the system.
//
// While the session rests (locked, disconnected), a pending shot stays pending with nothing
// armed, and comes once the session is back.
//
// While the timer's own handler runs, a millisecond shot (and a stop) only takes note of what is
// wanted; the last wish takes effect when the handler returns. A handler that restarts its
// timer and then lets it idle thus never arms the high-resolution object at all.
//
// Where the system refuses a high-resolution object, the clock is raised while a millisecond
// shot is pending and let go when the timer rests, stops or ends.
#pragma once

#include <windows.h>

#include "platform/platform.h"
#include "platform/shot_clock.h"
#include "platform/win32/win32_context.h"

namespace platform::win32 {

class Win32Timer final : public TimerPeer {
 public:
  Win32Timer(Context& context, TimerEvents* events);
  ~Win32Timer() override;

  bool Arm(std::chrono::microseconds delay, TimerPrecision precision) override;
  void Stop() override;

  // The performance counter, the clock of every due time.
  static LONGLONG Now();

  // Every timer made from now on is one of a system that refuses high resolution (Windows 10
  // before 1803): for the end-to-end test of that way.
  static void RefuseHighResolution();

  UINT_PTR Id() const { return id_; }
  bool HighPending() const { return pending_ && high_; }
  // For the event loop's wait: whether pointer motion must wake it for this timer's sake.
  bool MotionMustWake(LONGLONG now) const;

  // For the event loop: the object to wait on for the pending shot, or nullptr.
  HANDLE WaitHandle() const;
  // The loop's wait saw the object signalled.
  void Signalled();
  // The loop's wait failed: this timer's millisecond shots go to SetTimer from now on.
  void WaitFailed();

  // For the loop window: this timer's WM_TIMER.
  void SystemTimerFired();
  // Fires the pending shot when its time has come.
  void FireIfDue(LONGLONG now);
  // Puts what the handler asked for into effect now (before a modal loop inside the handler);
  // force: puts the pending shot into effect again (the session rests or is back).
  void Commit(bool force = false);

 private:
  enum class Via { Object, SystemTimer };
  unsigned MsLeft(LONGLONG now) const;
  bool ArmObject(LONGLONG now);
  bool ArmSystemTimer(unsigned delayMs);
  void CancelObject();
  void KillSystemTimer();
  void Fire();
  PendingShot Shot(LONGLONG now) const;
  void UpdateClockRate(LONGLONG now);

  Context& context_;
  TimerEvents* events_;
  UINT_PTR id_;
  HANDLE object_ = nullptr;  // nullptr: none could be made or armed; SetTimer serves instead
  bool fineObject_ = false;  // the object has high resolution
  ClockRaise clockRaise_;
  bool objectArmed_ = false;
  bool systemTimerArmed_ = false;
  unsigned systemDelay_ = 0;  // of the SetTimer that runs
  bool pending_ = false;      // a shot is wanted and has not fired
  bool high_ = false;
  bool dirty_ = false;   // the wish is not in effect yet
  bool firing_ = false;  // the handler runs
  Via via_ = Via::SystemTimer;
  LONGLONG due_ = 0;  // performance counter
};

}  // namespace platform::win32
