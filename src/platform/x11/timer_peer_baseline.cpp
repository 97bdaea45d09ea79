// The benchmark baseline's timer: a plain QTimer with Qt's default timer type.
// Built instead of timer_peer.cpp with KREUZLICHT_X11_BASELINE.
#include <algorithm>
#include <climits>

#include "platform/x11/timer_peer.h"

namespace x11 {

TimerPeer::TimerPeer(platform::TimerEvents* events) {
  QObject::connect(&timer_, &QTimer::timeout, [events] { events->OnTimer(); });
}

bool TimerPeer::Start(unsigned intervalMs) {
  timer_.start(static_cast<int>(std::min<unsigned>(intervalMs, INT_MAX)));
  return timer_.isActive();
}

}  // namespace x11
