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

void TTimer::Arm(std::chrono::microseconds delay, platform::TimerPrecision precision) {
  if (!peer_->Arm(delay, precision)) {
    state_ = State::Stopped;
    throw EOutOfResources(kNoTimers);
  }
  state_ = State::Armed;
}

void TTimer::UpdateTimer() {
  peer_->Stop();
  state_ = State::Stopped;
  rearmWanted_ = false;
  if (!Active()) return;
  if (ticking_) {
    // The tick's end arms the timer once, after it has decided whether to idle.
    rearmWanted_ = true;
    return;
  }
  Arm(IntervalPeriod(), platform::TimerPrecision::High);
}

void TTimer::ArmBeforeModalLoop() {
  if (!rearmWanted_) return;
  rearmWanted_ = false;
  // A failure leaves the timer stopped; the tick's end reports it.
  if (peer_->Arm(IntervalPeriod(), platform::TimerPrecision::High)) state_ = State::Armed;
}

std::chrono::microseconds TTimer::UntilIntervalEnds() const {
  using std::chrono::microseconds;
  const auto elapsed = Application->Platform().Now() - lastTick_;
  const auto left = IntervalPeriod() - std::max(elapsed, decltype(elapsed)::zero());
  if (left <= decltype(left)::zero()) return microseconds::zero();
  return std::chrono::ceil<microseconds>(left);
}

void TTimer::Wake() {
  if (state_ != State::Idle) return;
  // Raw motion that leaves the pointer where it was wakes the timer at the device's report
  // rate: ticks still come no closer together than the interval. A wake waits for the
  // interval's exact end (a whole millisecond more would delay the move it shows).
  if (peer_->Arm(UntilIntervalEnds(), platform::TimerPrecision::High)) state_ = State::Armed;
}

bool TTimer::TookOnlyAReportedMove(std::uint64_t motionSeenBefore) const {
  const TApplication& app = *Application;
  const bool readAReport = app.MotionReportsAtLastRead() != motionSeenBefore;
  const bool reportsUnread = app.MotionReports() != app.MotionReportsAtLastRead();
  return app.Platform().ReportsEveryMotion() && readAReport && !reportsUnread &&
         newsAtLastTick_ == app.NewsStamp();
}

void TTimer::OnTimer() {
  state_ = State::Stopped;  // the shot is spent
  lastTick_ = Application->Platform().Now();
  const std::uint64_t before = Application->ActivityStamp();
  const std::uint64_t newsBefore = Application->NewsStamp();
  const std::uint64_t motionSeenBefore = Application->MotionReportsAtLastRead();
  const bool outer = ticking_;  // a message box of the handler may run ticks under it
  ticking_ = true;
  Application->DispatchTimer([this] {
    if (onTimer_) onTimer_(this);
  });
  ticking_ = outer;
  rearmWanted_ = false;
  const bool onlyAReportedMove = TookOnlyAReportedMove(motionSeenBefore);
  newsAtLastTick_ = newsBefore;
  if (!Active()) return;
  platform::Platform& system = Application->Platform();
  const bool quiet = Application->ActivityStamp() == before || onlyAReportedMove;
  quietTicks_ = quiet ? quietTicks_ + 1 : 0;
  const unsigned safety = system.SafetyPeriodMs();
  const unsigned quietTicksBeforeIdle =
      system.ReportsEveryMotion() ? 1 : kQuietTicksWhereMotionGoesUnreported;
  if (quietTicks_ >= quietTicksBeforeIdle && interval_ < safety && Application->IdleTimers) {
    // Nothing these ticks could see has changed: wait for a change, or for the safety period.
    // A timer that cannot be armed so keeps its interval.
    if (peer_->Arm(std::chrono::milliseconds(safety), platform::TimerPrecision::Normal)) {
      state_ = State::Idle;
      return;
    }
  }
  // The period goes on, or starts anew where the handler restarted the timer; a timer armed
  // for a message box of the handler already ticks.
  if (state_ == State::Armed) return;
  if (peer_->Arm(IntervalPeriod(), platform::TimerPrecision::High)) {
    state_ = State::Armed;
  } else {
    state_ = State::Stopped;
    Application->HandleException(EOutOfResources(kNoTimers));
  }
}

}  // namespace forms
