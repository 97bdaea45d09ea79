#include "platform/x11/pointer_tracker.h"

#include <xcb/xinput.h>

#include <cstdlib>

#include "platform/x11/xcb_context.h"

namespace x11 {

PointerTracker::PointerTracker(XcbContext& ctx, std::function<void(base::TPoint)> moved)
    : ctx_(ctx), moved_(std::move(moved)) {
  xcb_connection_t* c = ctx_.Connection();
  const xcb_query_extension_reply_t* xi = xcb_get_extension_data(c, &xcb_input_id);
  if (xi && xi->present) {
    xinputOpcode_ = xi->major_opcode;
    struct {
      xcb_input_event_mask_t head;
      std::uint32_t bits;
    } mask = {{XCB_INPUT_DEVICE_ALL_MASTER, 1}, XCB_INPUT_XI_EVENT_MASK_RAW_MOTION};
    // NOTE: Qt has already announced its XInput2 version on this connection; selecting for
    // the master devices leaves Qt's own selection (all devices) untouched.
    auto cookie = xcb_input_xi_select_events_checked(c, ctx_.Root(), 1, &mask.head);
    if (xcb_generic_error_t* error = xcb_request_check(c, cookie)) {
      std::free(error);
    } else {
      rawMotion_ = true;
    }
  }
  ctx_.AddEventHandler([this](const xcb_generic_event_t* e) { return OnEvent(e); });
  warpPoll_.setTimerType(Qt::CoarseTimer);
  QObject::connect(&warpPoll_, &QTimer::timeout, [this] { Query(); });
  if (rawMotion_) warpPoll_.start(kWarpPollMs);
}

bool PointerTracker::OnEvent(const xcb_generic_event_t* event) {
  if ((event->response_type & 0x7F) != XCB_GE_GENERIC) return false;
  auto* ge = reinterpret_cast<const xcb_ge_generic_event_t*>(event);
  if (ge->extension != xinputOpcode_ || ge->event_type != XCB_INPUT_RAW_MOTION) return false;
  // Ask now, read at the next tick: the reply is usually there by then, so the tick does not
  // wait for the server. A newer motion replaces the question still in flight.
  xcb_connection_t* c = ctx_.Connection();
  if (prefetching_) xcb_discard_reply(c, prefetch_.sequence);
  prefetch_ = xcb_query_pointer(c, ctx_.Root());
  prefetching_ = true;
  stale_ = true;
  return true;
}

bool PointerTracker::Position(base::TPoint& pos) {
  if (stale_ || !rawMotion_) Query();
  pos = pos_;
  return valid_;
}

bool PointerTracker::Query() {
  xcb_connection_t* c = ctx_.Connection();
  const xcb_query_pointer_cookie_t cookie =
      prefetching_ ? prefetch_ : xcb_query_pointer(c, ctx_.Root());
  prefetching_ = false;
  auto* reply = xcb_query_pointer_reply(c, cookie, nullptr);
  stale_ = false;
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
