// A timer shot on a QTimer: precise for the bar timer's milliseconds, coarse for longer waits
// (Qt may then fire it a little late, together with other timers, and the process sleeps on).
#pragma once

#include <QTimer>

#include "platform/platform.h"

namespace qt {

class TimerPeer : public platform::TimerPeer {
 public:
  explicit TimerPeer(platform::TimerEvents* events);

  bool Arm(unsigned delayMs, platform::TimerPrecision precision) override;
  void Stop() override { timer_.stop(); }

 private:
  QTimer timer_;
};

}  // namespace qt
