// A timer shot on Qt's loop: precise for the bar timer's milliseconds, coarse for longer waits
// (Qt may then fire it a little late, together with other timers, and the process sleeps on).
// A precise shot with a part of a millisecond (the rest of an interval that a wake cut into)
// runs on a timer descriptor of the kernel, as Qt's timers count whole milliseconds.
// A shot that is due can also be run at once, in the dispatch that made it due (RunIfDue).
#pragma once

#include <QSocketNotifier>
#include <QTimer>
#include <chrono>
#include <memory>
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

  bool Arm(std::chrono::microseconds delay, platform::TimerPrecision precision) override;
  void Stop() override;
  // Runs the pending shot now when its time has come; true when it ran.
  bool RunIfDue();

 private:
  bool Pending() const { return timer_.isActive() || fineArmed_; }
  bool ArmFine();
  void DisarmFine();
  void FineExpired();
  void Fire();

  platform::TimerEvents* events_;
  std::vector<TimerPeer*>& live_;
  QTimer timer_;
  int fineFd_ = -1;  // the timer descriptor; -1 where the kernel gave none
  std::unique_ptr<QSocketNotifier> fineNotifier_;
  bool fineArmed_ = false;  // the descriptor holds the pending shot
  std::chrono::steady_clock::time_point due_;
};

// Runs every shot of live that is due, as a report of motion makes the first tick due at once.
void RunDueShots(const std::vector<TimerPeer*>& live);

}  // namespace qt
