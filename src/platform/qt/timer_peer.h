// The bar timer: a QTimer asked for precise timing, whatever interval it is given.
#pragma once

#include <QTimer>

#include "platform/platform.h"

namespace qt {

class TimerPeer : public platform::TimerPeer {
 public:
  explicit TimerPeer(platform::TimerEvents* events);

  bool Start(unsigned intervalMs) override;
  void Stop() override { timer_.stop(); }

 private:
  QTimer timer_;
};

}  // namespace qt
