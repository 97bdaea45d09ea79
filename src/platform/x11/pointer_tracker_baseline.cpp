// The benchmark baseline's pointer: one xcb_query_pointer round trip on every read, no
// XInput2 and no cache. Built instead of pointer_tracker.cpp with KREUZLICHT_X11_BASELINE.
#include <cstdlib>

#include "platform/x11/pointer_tracker.h"
#include "platform/x11/xcb_context.h"

namespace x11 {

PointerTracker::PointerTracker(XcbContext& ctx, std::function<void(base::TPoint)> moved)
    : ctx_(ctx), moved_(std::move(moved)) {}

bool PointerTracker::Position(base::TPoint& pos) {
  Query();
  pos = pos_;
  return valid_;
}

bool PointerTracker::Query() {
  xcb_connection_t* c = ctx_.Connection();
  auto* reply = xcb_query_pointer_reply(c, xcb_query_pointer(c, ctx_.Root()), nullptr);
  if (reply == nullptr) return valid_ = false;
  const base::TPoint now{reply->root_x, reply->root_y};
  std::free(reply);
  valid_ = true;
  if (now != pos_) {
    pos_ = now;
    moved_(now);
  }
  return true;
}

}  // namespace x11
