// Around a timer's millisecond shots, decided free of the system so that it can be tested: when
// the system clock must run at its fine rate for them, and when pointer motion need not wake the
// thread that waits for them.
//
// A timer that keeps milliseconds by itself (a high-resolution waitable timer) needs nothing of
// the clock. One that does not (older systems refuse the high-resolution flag) fires up to a
// clock step late, 15.6 ms at the usual rate: the clock is raised while such a shot is pending
// and let go the moment the timer rests, stops or ends, so that it never stays raised.
#pragma once

namespace platform {

// A shot this close reads the pointer itself before anyone could see the bars lag behind it.
inline constexpr unsigned kShotSoonMs = 4;

// What serves a shot: a timer that keeps milliseconds by itself (high-resolution waitable
// timer), one that keeps them only while the clock is raised (a waitable timer without high
// resolution), or the system's message timer, which never fires sooner than 10 ms.
enum class ShotTimer { Fine, Coarse, System };

// Where a timer's next shot stands.
struct PendingShot {
  bool pending = false;      // a shot is armed (false: the timer rests or is stopped)
  bool millisecond = false;  // of millisecond precision
  ShotTimer timer = ShotTimer::Fine;
  unsigned msLeft = 0;  // until it is due
};

// The clock runs at its fine rate only for a pending millisecond shot that no fine timer serves.
constexpr bool ClockRaiseWanted(const PendingShot& shot) {
  return shot.pending && shot.millisecond && shot.timer != ShotTimer::Fine;
}

// Pointer motion must wake the waiting thread unless a millisecond shot comes soon and on time:
// its tick reads the pointer, and the motion's messages wait in the queue until then.
constexpr bool MotionMustWake(const PendingShot& shot, bool clockRaised) {
  const bool onTime =
      shot.timer == ShotTimer::Fine || (shot.timer == ShotTimer::Coarse && clockRaised);
  return !(shot.pending && shot.millisecond && onTime && shot.msLeft <= kShotSoonMs);
}

// Keeps the raises of the clock balanced: one raise while wanted, one release after it, and no
// release for a raise the system refused. A refused raise is not asked for again until the
// wish has ended, so that a system that refuses costs one call per run of shots, not one per
// shot.
class ClockRaise {
 public:
  enum class Step { None, Raise, Release };

  // What to do for the wish as it stands now.
  Step Want(bool wanted) {
    if (wanted) return state_ == State::Released ? Step::Raise : Step::None;
    const bool raised = state_ == State::Raised;
    state_ = State::Released;
    return raised ? Step::Release : Step::None;
  }
  // The answer of the system to a Raise step.
  void Raised(bool ok) { state_ = ok ? State::Raised : State::Refused; }
  bool IsRaised() const { return state_ == State::Raised; }

 private:
  enum class State { Released, Raised, Refused };
  State state_ = State::Released;
};

}  // namespace platform
