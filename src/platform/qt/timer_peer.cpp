#include "platform/qt/timer_peer.h"

#include <algorithm>
#include <climits>

namespace qt {

TimerPeer::TimerPeer(platform::TimerEvents* events, std::vector<TimerPeer*>& live)
    : events_(events), live_(live) {
  timer_.setSingleShot(true);
  QObject::connect(&timer_, &QTimer::timeout, [events] { events->OnTimer(); });
  live_.push_back(this);
}

TimerPeer::~TimerPeer() { std::erase(live_, this); }

bool TimerPeer::Arm(unsigned delayMs, platform::TimerPrecision precision) {
  timer_.setTimerType(precision == platform::TimerPrecision::High ? Qt::PreciseTimer
                                                                  : Qt::CoarseTimer);
  // QTimer::start replaces a pending shot.
  const int delay = static_cast<int>(std::min<unsigned>(delayMs, INT_MAX));
  due_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(delay);
  timer_.start(delay);
  return timer_.isActive();
}

bool TimerPeer::RunIfDue() {
  if (!timer_.isActive() || std::chrono::steady_clock::now() < due_) return false;
  timer_.stop();  // the shot is spent here, not in the loop's next round
  events_->OnTimer();
  return true;
}

void RunDueShots(const std::vector<TimerPeer*>& live) {
  // A tick may end or start timers: the list is read anew at each step. A timer that ran has
  // armed its next shot ahead, so one the list shifts under the index is not run twice.
  for (std::size_t next = 0; next < live.size();) live[next++]->RunIfDue();
}

}  // namespace qt
