// One-shot timers. A millisecond shot waits on a waitable timer object in the event loop; while
// a modal loop of the system runs instead of ours, the loop window fires it once it is due (the
// modal fallback timer, raw input, the modal message filter). A shot due at once arms the object
// with a due time already past, which our loop's wait finds signalled at once. A shot of the
// system's usual resolution is a SetTimer on the loop window.
// NOTE: SetTimer never goes below 10 ms; a waitable timer created with
// CREATE_WAITABLE_TIMER_HIGH_RESOLUTION keeps 2 ms (older systems lack the flag: fall back).
// NOTE: while a high-resolution timer is armed the system keeps its clock at the higher rate,
// so a shot of the usual resolution cancels the object.
#include "platform/win32/win32_timer.h"

#include <algorithm>

#include "platform/win32/win32_clock_rate.h"

namespace platform::win32 {
namespace {

constexpr DWORD kHighResolution = 0x2;  // CREATE_WAITABLE_TIMER_HIGH_RESOLUTION, not in mingw

bool highResolutionRefused = false;  // as by a system before Windows 10 1803

// NOTE: Wine arms an auto-reset timer again without clearing a signal it still holds, so a
// stale expiry could fire the next shot early; SetWaitableTimer clears a manual-reset one.
HANDLE CreateTimerObject(bool& fine) {
  constexpr DWORD kFlags = CREATE_WAITABLE_TIMER_MANUAL_RESET;
  HANDLE timer =
      highResolutionRefused
          ? nullptr
          : CreateWaitableTimerExW(nullptr, nullptr, kFlags | kHighResolution, TIMER_ALL_ACCESS);
  fine = timer != nullptr;
  if (!timer) timer = CreateWaitableTimerExW(nullptr, nullptr, kFlags, TIMER_ALL_ACCESS);
  return timer;
}

LONGLONG TicksPerMs() {
  static const LONGLONG perMs = [] {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return std::max<LONGLONG>(frequency.QuadPart / 1000, 1);
  }();
  return perMs;
}

}  // namespace

Win32Timer::Win32Timer(Context& context, TimerEvents* events)
    : context_(context),
      events_(events),
      id_(context.NewTimerId()),
      object_(CreateTimerObject(fineObject_)) {
  context_.timers.push_back(this);
}

void Win32Timer::RefuseHighResolution() { highResolutionRefused = true; }

Win32Timer::~Win32Timer() {
  firing_ = false;  // nothing may stay armed, whoever ends the timer
  Stop();
  std::erase(context_.timers, this);
  if (object_) CloseHandle(object_);
}

LONGLONG Win32Timer::Now() {
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return now.QuadPart;
}

bool Win32Timer::Arm(std::chrono::microseconds delay, TimerPrecision precision) {
  pending_ = true;
  high_ = precision == TimerPrecision::High;
  const LONGLONG us = delay.count();
  // Whole milliseconds and the rest apart, so that long delays cannot overflow.
  due_ = Now() + us / 1000 * TicksPerMs() + us % 1000 * TicksPerMs() / 1000;
  dirty_ = true;
  // A shot of the usual resolution goes into effect at once, so that a failure reaches the caller.
  if (high_ && firing_) return object_ || context_.loopWindow;
  Commit();
  return pending_;
}

void Win32Timer::Stop() {
  pending_ = false;
  dirty_ = true;
  if (!firing_) Commit();
}

void Win32Timer::Commit(bool force) {
  if (!dirty_ && !force) return;
  dirty_ = false;
  const LONGLONG now = Now();
  if (!pending_ || context_.sessionPaused) {
    CancelObject();
    KillSystemTimer();
  } else if (!high_) {
    CancelObject();
    pending_ = ArmSystemTimer(MsLeft(now));
  } else {
    KillSystemTimer();
    pending_ = ArmObject(now) || ArmSystemTimer(MsLeft(now));
  }
  UpdateClockRate(now);
  context_.UpdateModalTimer();
  context_.UpdateRawInput();
}

PendingShot Win32Timer::Shot(LONGLONG now) const {
  const bool armed = objectArmed_ || systemTimerArmed_;
  ShotTimer timer = ShotTimer::System;
  if (via_ == Via::Object) timer = fineObject_ ? ShotTimer::Fine : ShotTimer::Coarse;
  return {pending_ && armed && !context_.sessionPaused, high_, timer, MsLeft(now)};
}

bool Win32Timer::MotionMustWake(LONGLONG now) const {
  return platform::MotionMustWake(Shot(now), clockRaise_.IsRaised());
}

void Win32Timer::UpdateClockRate(LONGLONG now) {
  switch (clockRaise_.Want(ClockRaiseWanted(Shot(now)))) {
    case ClockRaise::Step::Raise: clockRaise_.Raised(RaiseClockRate()); break;
    case ClockRaise::Step::Release: ReleaseClockRate(); break;
    case ClockRaise::Step::None: break;
  }
}

unsigned Win32Timer::MsLeft(LONGLONG now) const {
  const LONGLONG left = std::max<LONGLONG>(due_ - now, 0);
  return static_cast<unsigned>((left + TicksPerMs() - 1) / TicksPerMs());
}

bool Win32Timer::ArmObject(LONGLONG now) {
  if (!object_) return false;
  LARGE_INTEGER due;
  // Relative, in 100 ns units; a shot already due gets 0, which signals the object at once.
  due.QuadPart = -std::max<LONGLONG>(due_ - now, 0) * 10000 / TicksPerMs();
  if (!SetWaitableTimer(object_, &due, 0, nullptr, nullptr, FALSE)) {
    // An object that cannot be armed is of no use: SetTimer serves from now on.
    CloseHandle(object_);
    object_ = nullptr;
    fineObject_ = false;
    objectArmed_ = false;
    return false;
  }
  objectArmed_ = true;
  via_ = Via::Object;
  return true;
}

bool Win32Timer::ArmSystemTimer(unsigned delayMs) {
  // A SetTimer of that delay runs on after it fired, so the next shot of the same delay needs
  // no call (each costs the system, under Wine a server round trip, once per idle tick).
  if (systemTimerArmed_ && via_ == Via::SystemTimer && systemDelay_ == delayMs) return true;
  // SetTimer raises a delay below USER_TIMER_MINIMUM to it; arming again replaces the delay.
  if (!context_.loopWindow || SetTimer(context_.loopWindow, id_, delayMs, nullptr) == 0) {
    KillSystemTimer();
    return false;
  }
  systemTimerArmed_ = true;
  systemDelay_ = delayMs;
  via_ = Via::SystemTimer;
  return true;
}

void Win32Timer::CancelObject() {
  if (!objectArmed_) return;
  CancelWaitableTimer(object_);
  objectArmed_ = false;
}

void Win32Timer::KillSystemTimer() {
  if (!systemTimerArmed_) return;
  KillTimer(context_.loopWindow, id_);
  systemTimerArmed_ = false;
}

HANDLE Win32Timer::WaitHandle() const {
  return pending_ && via_ == Via::Object && objectArmed_ ? object_ : nullptr;
}

void Win32Timer::Signalled() {
  objectArmed_ = false;  // expired; it stays signalled until it is armed again
  if (pending_ && (via_ == Via::Object || Now() >= due_)) Fire();
}

void Win32Timer::WaitFailed() {
  if (object_) CloseHandle(object_);
  object_ = nullptr;
  fineObject_ = false;
  objectArmed_ = false;
  if (!pending_ || via_ != Via::Object) return;
  // Should SetTimer fail too, the modal fallback timer still fires the shot once it is due.
  const LONGLONG now = Now();
  ArmSystemTimer(MsLeft(now));
  UpdateClockRate(now);
}

void Win32Timer::SystemTimerFired() {
  if (!systemTimerArmed_) return;  // queued before its timer was killed
  if (pending_ && (via_ == Via::SystemTimer || Now() >= due_)) Fire();
}

void Win32Timer::FireIfDue(LONGLONG now) {
  if (pending_ && now >= due_) Fire();
}

void Win32Timer::Fire() {
  if (context_.sessionPaused) {
    // Due while the session rests (a message queued before it did): it comes when it is back.
    Commit(/*force=*/true);
    return;
  }
  // The spent shot leaves nothing armed unless the handler asks for another.
  pending_ = false;
  dirty_ = true;
  const bool outer = firing_;  // a modal loop inside the handler may fire the timer again
  firing_ = true;
  events_->OnTimer();
  firing_ = outer;
  Commit();
}

}  // namespace platform::win32
