#include "platform/qt/timer_peer.h"

#include <algorithm>
#include <climits>

namespace qt {

TimerPeer::TimerPeer(platform::TimerEvents* events) {
  timer_.setSingleShot(true);
  QObject::connect(&timer_, &QTimer::timeout, [events] { events->OnTimer(); });
}

bool TimerPeer::Arm(unsigned delayMs, platform::TimerPrecision precision) {
  timer_.setTimerType(precision == platform::TimerPrecision::High ? Qt::PreciseTimer
                                                                  : Qt::CoarseTimer);
  // QTimer::start replaces a pending shot.
  timer_.start(static_cast<int>(std::min<unsigned>(delayMs, INT_MAX)));
  return timer_.isActive();
}

}  // namespace qt
