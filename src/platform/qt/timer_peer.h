// A timer shot on a QTimer: precise for the bar timer's milliseconds, coarse for longer waits
// (Qt may then fire it a little late, together with other timers, and the process sleeps on).
// A shot that is due can also be run at once, in the dispatch that made it due (RunIfDue).
#pragma once

#include <QTimer>
#include <chrono>
#include <vector>

#include "platform/platform.h"

namespace qt {

class TimerPeer : public platform::TimerPeer {
 public:
  // live lists the timers alive, for the platform's RunDueShots; this one is on it while it lives.
  TimerPeer(platform::TimerEvents* events, std::vector<TimerPeer*>& live);
  ~TimerPeer() override;
  TimerPeer(const TimerPeer&) = delete;
  TimerPeer& operator=(const TimerPeer&) = delete;

  bool Arm(unsigned delayMs, platform::TimerPrecision precision) override;
  void Stop() override { timer_.stop(); }
  // Runs the pending shot now when its time has come; true when it ran.
  bool RunIfDue();

 private:
  platform::TimerEvents* events_;
  std::vector<TimerPeer*>& live_;
  QTimer timer_;
  std::chrono::steady_clock::time_point due_;
};

// Runs every shot of live that is due, as a report of motion makes the first tick due at once.
void RunDueShots(const std::vector<TimerPeer*>& live);

}  // namespace qt
