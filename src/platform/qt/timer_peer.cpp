#include "platform/qt/timer_peer.h"

#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdint>

namespace qt {
namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;
using std::chrono::nanoseconds;

// NOTE: libstdc++'s steady_clock reads CLOCK_MONOTONIC, and its epoch is that clock's zero, so
// a due time of it is an absolute time of a CLOCK_MONOTONIC timer descriptor.
itimerspec AbsoluteExpiry(std::chrono::steady_clock::time_point due) {
  const auto sinceZero = std::chrono::duration_cast<nanoseconds>(due.time_since_epoch());
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(sinceZero);
  itimerspec expiry{};
  expiry.it_value.tv_sec = static_cast<time_t>(seconds.count());
  expiry.it_value.tv_nsec = static_cast<long>((sinceZero - seconds).count());
  return expiry;
}

}  // namespace

TimerPeer::TimerPeer(platform::TimerEvents* events, std::vector<TimerPeer*>& live)
    : events_(events), live_(live) {
  timer_.setSingleShot(true);
  QObject::connect(&timer_, &QTimer::timeout, [this] { Fire(); });
  fineFd_ = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
  if (fineFd_ >= 0) {
    fineNotifier_ = std::make_unique<QSocketNotifier>(fineFd_, QSocketNotifier::Read);
    QObject::connect(fineNotifier_.get(), &QSocketNotifier::activated, [this] { FineExpired(); });
  }
  live_.push_back(this);
}

TimerPeer::~TimerPeer() {
  std::erase(live_, this);
  fineNotifier_.reset();
  if (fineFd_ >= 0) close(fineFd_);
}

bool TimerPeer::Arm(microseconds delay, platform::TimerPrecision precision) {
  const bool high = precision == platform::TimerPrecision::High;
  due_ = std::chrono::steady_clock::now() + delay;
  // QTimer::start replaces a pending shot; so does arming the descriptor.
  if (high && delay % milliseconds(1) != microseconds::zero() && fineFd_ >= 0) {
    timer_.stop();
    if (ArmFine()) return true;
  }
  DisarmFine();
  timer_.setTimerType(high ? Qt::PreciseTimer : Qt::CoarseTimer);
  const auto ms = std::chrono::ceil<milliseconds>(delay).count();
  timer_.start(static_cast<int>(std::clamp<decltype(ms)>(ms, 0, INT_MAX)));
  return timer_.isActive();
}

void TimerPeer::Stop() {
  timer_.stop();
  DisarmFine();
}

bool TimerPeer::ArmFine() {
  const itimerspec expiry = AbsoluteExpiry(due_);
  if (timerfd_settime(fineFd_, TFD_TIMER_ABSTIME, &expiry, nullptr) != 0) return false;
  fineArmed_ = true;
  return true;
}

void TimerPeer::DisarmFine() {
  if (!fineArmed_) return;
  fineArmed_ = false;
  // Also clears an expiry not read yet, so the descriptor wakes no loop for it.
  const itimerspec off{};
  timerfd_settime(fineFd_, 0, &off, nullptr);
}

void TimerPeer::FineExpired() {
  std::uint64_t expirations = 0;
  // Nothing to read: the shot was replaced or stopped after the loop saw the descriptor ready.
  if (read(fineFd_, &expirations, sizeof expirations) != sizeof expirations) return;
  if (!fineArmed_) return;
  fineArmed_ = false;
  Fire();
}

bool TimerPeer::RunIfDue() {
  if (!Pending() || std::chrono::steady_clock::now() < due_) return false;
  // The shot is spent here, not in the loop's next round.
  timer_.stop();
  DisarmFine();
  Fire();
  return true;
}

void TimerPeer::Fire() { events_->OnTimer(); }

void RunDueShots(const std::vector<TimerPeer*>& live) {
  // A tick may end or start timers: the list is read anew at each step. A timer that ran has
  // armed its next shot ahead, so one the list shifts under the index is not run twice.
  for (std::size_t next = 0; next < live.size();) live[next++]->RunIfDue();
}

}  // namespace qt
