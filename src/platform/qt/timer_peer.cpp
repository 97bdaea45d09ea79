#include "platform/qt/timer_peer.h"

#include <climits>

namespace qt {

TimerPeer::TimerPeer(platform::TimerEvents* events) {
  timer_.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timer_, &QTimer::timeout, [events] { events->OnTimer(); });
}

bool TimerPeer::Start(unsigned intervalMs) {
  // QTimer::start restarts the period from now, as the tick expects.
  timer_.start(static_cast<int>(std::min<unsigned>(intervalMs, INT_MAX)));
  return timer_.isActive();
}

}  // namespace qt
