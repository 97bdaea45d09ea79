// A periodic timer that fires OnTimer on the GUI thread.
//
// While a tick changes nothing, the timer idles: a tick that put no change on screen, saw no
// new pointer position and during which no input was dispatched (several such ticks in a row
// where the platform may miss pointer motion) is followed by the next one
// only when something could change its result (pointer motion, any dispatched input, a display
// change: the application wakes the timer and the tick runs once an interval has passed since
// the last one, at once after a longer rest) or after the platform's safety period, which
// catches motion nobody reports. While anything changes, the ticks come one interval apart.
// Where the platform reports every motion, a tick that took a reported position and nothing
// else new counts as quiet itself: the tick after it would find the same place and the same
// sizes, so the pointer's rest needs no tick of its own.
#pragma once

#include <chrono>
#include <memory>
#include <optional>

#include "forms/object.h"
#include "platform/platform.h"

namespace forms {

// Where the platform may miss pointer motion, a pointer that moves every few milliseconds is
// seen resting by every other 2 ms tick: this many quiet ticks in a row (~30 ms at 2 ms) must
// pass before a timer waits, so a pointer that keeps moving is followed at the interval.
inline constexpr unsigned kQuietTicksWhereMotionGoesUnreported = 16;

class TTimer : public TObject, private platform::TimerEvents {
 public:
  explicit TTimer(TObject* owner);
  ~TTimer() override;

  bool Enabled() const { return enabled_; }
  // Compares first; switching on (re)starts the period and raises EOutOfResources when the
  // system has no timer left. Inside the timer's own tick the restart (also by SetInterval or
  // SetOnTimer) takes effect when the tick ends, and so does the error.
  void SetEnabled(bool enabled);
  unsigned Interval() const { return interval_; }
  void SetInterval(unsigned interval);
  const TNotifyEvent& OnTimer() const { return onTimer_; }
  void SetOnTimer(TNotifyEvent handler);

  // True while the timer waits for something to change rather than for its interval.
  bool Idle() const { return state_ == State::Idle; }
  // Something may have changed: an idle timer ticks at once, or an interval after its last
  // tick where that came later.
  void Wake();
  // A message box is about to open inside the tick: a restart the handler asked for takes
  // effect now, so that ticks go on under the box.
  void ArmBeforeModalLoop();

 private:
  enum class State { Stopped, Armed, Idle };
  bool Active() const { return enabled_ && interval_ != 0 && onTimer_ != nullptr; }
  void UpdateTimer();
  void Arm(std::chrono::microseconds delay, platform::TimerPrecision precision);
  std::chrono::microseconds IntervalPeriod() const { return std::chrono::milliseconds(interval_); }
  // What is left of the interval since the last tick began, to the microsecond.
  std::chrono::microseconds UntilIntervalEnds() const;
  // The tick read a position that a motion report announced, no report came after that read
  // and nothing else changed since the tick before began (after input or a display change, a
  // new thickness centres the bars with the old one for one tick).
  bool TookOnlyAReportedMove(std::uint64_t motionSeenBefore) const;
  void OnTimer() override;

  bool enabled_ = true;
  unsigned interval_ = 1000;
  TNotifyEvent onTimer_;
  State state_ = State::Stopped;
  bool ticking_ = false;                         // its own handler runs
  bool rearmWanted_ = false;                     // the handler restarted the timer; not armed yet
  unsigned quietTicks_ = 0;                      // ticks in a row that saw nothing new
  std::optional<std::uint64_t> newsAtLastTick_;  // the application's news when it began
  std::chrono::steady_clock::time_point lastTick_;  // when the last tick began
  std::unique_ptr<platform::TimerPeer> peer_;
};

}  // namespace forms
