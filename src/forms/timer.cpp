#include "forms/timer.h"

#include <algorithm>

#include "forms/application.h"
#include "forms/exceptions.h"

namespace forms {

TTimer::TTimer(TObject* /*owner*/) : peer_(Application->Platform().CreateTimerPeer(this)) {
  Application->AdoptTimer(this);
}

TTimer::~TTimer() {
  if (Application != nullptr) Application->ForgetTimer(this);
}

void TTimer::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  UpdateTimer();
}

void TTimer::SetInterval(unsigned interval) {
  if (interval == interval_) return;
  interval_ = interval;
  UpdateTimer();
}

void TTimer::SetOnTimer(TNotifyEvent handler) {
  onTimer_ = std::move(handler);
  UpdateTimer();
}

void TTimer::Arm(unsigned delayMs, platform::TimerPrecision precision) {
  if (!peer_->Arm(delayMs, precision)) {
    state_ = State::Stopped;
    throw EOutOfResources(kNoTimers);
  }
  state_ = State::Armed;
}

void TTimer::UpdateTimer() {
  peer_->Stop();
  state_ = State::Stopped;
  if (!Active()) return;
  ++starts_;
  Arm(interval_, platform::TimerPrecision::High);
}

unsigned TTimer::MsUntilIntervalEnds() const {
  using std::chrono::milliseconds;
  const auto elapsed = Application->Platform().Now() - lastTick_;
  const auto left = milliseconds(interval_) - std::max(elapsed, decltype(elapsed)::zero());
  if (left <= decltype(left)::zero()) return 0;
  return static_cast<unsigned>(std::chrono::ceil<milliseconds>(left).count());
}

void TTimer::Wake() {
  if (state_ != State::Idle) return;
  // Raw motion that leaves the pointer where it was wakes the timer at the device's report
  // rate: ticks still come no closer together than the interval.
  if (peer_->Arm(MsUntilIntervalEnds(), platform::TimerPrecision::High)) state_ = State::Armed;
}

void TTimer::OnTimer() {
  state_ = State::Stopped;  // the shot is spent
  lastTick_ = Application->Platform().Now();
  const std::uint64_t before = Application->ActivityStamp();
  const auto startsBefore = starts_;
  Application->DispatchTimer([this] {
    if (onTimer_) onTimer_(this);
  });
  if (!Active()) return;
  platform::Platform& system = Application->Platform();
  quietTicks_ = Application->ActivityStamp() == before ? quietTicks_ + 1 : 0;
  const unsigned safety = system.SafetyPeriodMs();
  if (quietTicks_ >= system.QuietTicksBeforeIdle() && interval_ < safety &&
      Application->IdleTimers) {
    // Nothing these ticks could see has changed: wait for a change, or for the safety period.
    // A timer that cannot be armed so keeps its interval.
    if (peer_->Arm(safety, platform::TimerPrecision::Normal)) {
      state_ = State::Idle;
      return;
    }
  }
  if (state_ == State::Stopped && starts_ == startsBefore) {
    // The handler did not restart the timer: the period goes on.
    Application->DispatchTimer([this] { Arm(interval_, platform::TimerPrecision::High); });
  }
}

}  // namespace forms
