// The pointer position without a server round trip per tick while the pointer rests.
// XInput2 raw motion on the root marks the cached position stale, and the next read asks the
// server. Raw motion misses warps (XWarpPointer), so a slow poll catches those.
#pragma once

#include <xcb/xcb.h>

#include <QTimer>
#include <functional>

#include "base/types.h"

namespace x11 {

class XcbContext;

class PointerTracker {
 public:
  // moved hears every new position the tracker learns.
  PointerTracker(XcbContext& ctx, std::function<void(base::TPoint)> moved);

  bool Position(base::TPoint& pos);
  bool RawMotion() const { return rawMotion_; }

  // NOTE: a query costs one round trip (~60 µs); 20 per second are ~0.1 % of a core.
  static constexpr int kWarpPollMs = 50;

 private:
  bool OnEvent(const xcb_generic_event_t* event);
  bool Query();

  XcbContext& ctx_;
  std::function<void(base::TPoint)> moved_;
  QTimer warpPoll_;
  std::uint8_t xinputOpcode_ = 0;
  bool rawMotion_ = false;
  bool prefetching_ = false;
  xcb_query_pointer_cookie_t prefetch_{};
  bool stale_ = true;
  bool valid_ = false;
  base::TPoint pos_;
};

}  // namespace x11
