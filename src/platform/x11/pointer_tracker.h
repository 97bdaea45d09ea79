// The pointer position without a server round trip per read while the pointer moves only in
// ways the server reports. XInput2 raw motion on the root sends a question at once and is
// reported as motion; the next read takes its answer, usually there by then. Raw motion misses
// warps (XWarpPointer), so a read whose answer is older than kFreshFor asks again: an idle
// program reads the pointer once per safety period and so sees a warp within it.
#pragma once

#include <xcb/xcb.h>

#include <chrono>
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

  // How often an idle program reads the pointer: only warps need it, as raw motion reports
  // every move of a device. NOTE: each wake of an idle Qt program costs ~0.1 ms of CPU on a
  // shared VM; 8 a second keep the program and the X server near 0.2 % of a core.
  static constexpr unsigned kSafetyPeriodMs = 125;
  // An answer older than this is asked again before it is used.
  static constexpr std::chrono::milliseconds kFreshFor{20};

 private:
  // True for the raw motion events this tracker handles.
  bool IsMotion(const xcb_generic_event_t* event) const;
  bool OnEvent(const xcb_generic_event_t* event);
  bool Query();

  XcbContext& ctx_;
  std::function<void()> motion_;
  std::chrono::steady_clock::time_point asked_;          // of the answer in pos_
  std::chrono::steady_clock::time_point prefetchAsked_;  // of the question in flight
  std::uint8_t xinputOpcode_ = 0;
  bool rawMotion_ = false;
  bool prefetching_ = false;
  xcb_query_pointer_cookie_t prefetch_{};
  bool valid_ = false;
  base::TPoint pos_;
};

}  // namespace x11
