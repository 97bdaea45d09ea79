// The pointer position without a server round trip per read while the pointer moves only in
// ways the server reports. XInput2 raw motion on the root reports every move of a device; where
// the pointer is over the root, a window that takes no device motion or a window of ours, the
// motion event that follows carries the new position, and a read takes it from there. Otherwise the
// read asks the server, or takes the answer to a question sent ahead when the loop went to sleep.
// Raw motion misses warps (XWarpPointer), so a position older than kFreshFor is asked again: an
// idle program reads the pointer once per safety period and so sees a warp within it.
#pragma once

#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <functional>

#include "base/types.h"

namespace x11 {

class XcbContext;

class PointerTracker {
 public:
  // motion hears every raw motion event.
  PointerTracker(XcbContext& ctx, std::function<void()> motion);
  PointerTracker(const PointerTracker&) = delete;
  PointerTracker& operator=(const PointerTracker&) = delete;

  bool Position(base::TPoint& pos);
  bool RawMotion() const { return rawMotion_; }
  // Device motion over this window of ours tells the position too, as over the root.
  void Watch(xcb_window_t window);
  // True, where there is raw motion, for device motion over a window of any connection, which
  // raw motion has reported already, and for the pointer crossing into or out of a window: the
  // move that made it was reported so, and a window that moved or appeared under a resting
  // pointer (as a bar that jumps after the pointer does) changes nothing a tick reads.
  bool ChangesNothingBeyondRawMotion(const xcb_generic_event_t* event) const;

  // How often an idle program reads the pointer: only warps need it, as raw motion reports
  // every move of a device. NOTE: each wake of an idle Qt program costs ~0.1 ms of CPU on a
  // shared VM; 8 a second keep the program and the X server near 0.2 % of a core.
  static constexpr unsigned kSafetyPeriodMs = 125;
  // A position older than this is asked again before it is used.
  static constexpr std::chrono::milliseconds kFreshFor{20};

 private:
  // Where something stands in what the server sent: an event comes after the request it names
  // as the last one done (`later` 2 × request + 1), and after the events that came before it;
  // an answer (2 × its request) after every event sent before its request was done.
  struct Place {
    std::uint64_t later = 0;
    std::uint64_t arrival = 0;
    bool operator<(const Place& other) const {
      return later != other.later ? later < other.later : arrival < other.arrival;
    }
    bool operator>(const Place& other) const { return other < *this; }
  };

  bool OnEvent(const xcb_generic_event_t* event);
  // checked: waits for the server's answer, which the result gives.
  bool SelectMotion(xcb_window_t window, std::uint32_t bits, bool checked);
  Place EventPlace(std::uint32_t sequence);
  Place AnswerPlace(std::uint32_t sequence);
  std::uint64_t Widen(std::uint32_t sequence);
  // A move has come that the position does not show yet.
  bool Unanswered() const { return newestMove_ > answer_; }
  void AskAhead();
  bool Query();

  XcbContext& ctx_;
  std::function<void()> motion_;
  std::uint8_t xinputOpcode_ = 0;
  bool rawMotion_ = false;
  bool deviceMotion_ = false;   // device motion comes on a connection of our own
  std::uint64_t sequence_ = 0;  // the last request number seen, widened
  std::uint64_t arrivals_ = 0;
  Place newestMove_;
  Place answer_;  // of pos_
  std::chrono::steady_clock::time_point answeredAt_;
  bool valid_ = false;
  base::TPoint pos_;
  // The question sent ahead, if any.
  bool asking_ = false;
  xcb_query_pointer_cookie_t ahead_{};
  Place aheadPlace_;
  std::chrono::steady_clock::time_point aheadAsked_;
};

}  // namespace x11
