#include "platform/x11/pointer_tracker.h"

#include <xcb/xinput.h>

#include <cstdlib>

#include "platform/x11/xcb_context.h"

namespace x11 {

PointerTracker::PointerTracker(XcbContext& ctx, std::function<void()> motion)
    : ctx_(ctx), motion_(std::move(motion)) {
  xcb_connection_t* c = ctx_.Own();
  const xcb_query_extension_reply_t* xi = xcb_get_extension_data(c, &xcb_input_id);
  if (xi && xi->present) {
    xinputOpcode_ = xi->major_opcode;
    // NOTE: XInput2 takes selections only from a client that announced its version; Qt has
    // done so on its own connection, we do it on ours (again on Qt's changes nothing).
    if (c != ctx_.Connection())
      std::free(xcb_input_xi_query_version_reply(c, xcb_input_xi_query_version(c, 2, 2), nullptr));
    struct {
      xcb_input_event_mask_t head;
      std::uint32_t bits;
    } mask = {{XCB_INPUT_DEVICE_ALL_MASTER, 1}, XCB_INPUT_XI_EVENT_MASK_RAW_MOTION};
    // NOTE: on Qt's connection, selecting for the master devices leaves Qt's own selection (all
    // devices) untouched.
    auto cookie = xcb_input_xi_select_events_checked(c, ctx_.Root(), 1, &mask.head);
    if (xcb_generic_error_t* error = xcb_request_check(c, cookie)) {
      std::free(error);
    } else {
      rawMotion_ = true;
    }
  }
  // NOTE: on Qt's connection a reader thread wakes for every reply; on our own nobody reads the
  // socket until the tick takes the answer from it.
  ctx_.AddOwnEventHandler([this](const xcb_generic_event_t* e) { return OnEvent(e); });
}

bool PointerTracker::IsMotion(const xcb_generic_event_t* event) const {
  if (!rawMotion_ || (event->response_type & 0x7F) != XCB_GE_GENERIC) return false;
  auto* ge = reinterpret_cast<const xcb_ge_generic_event_t*>(event);
  return ge->extension == xinputOpcode_ && ge->event_type == XCB_INPUT_RAW_MOTION;
}

bool PointerTracker::OnEvent(const xcb_generic_event_t* event) {
  if (!IsMotion(event)) return false;
  // Ask now, read at the next tick: the reply is usually there by then, so the tick does not
  // wait for the server. A newer motion replaces the question still in flight.
  xcb_connection_t* c = ctx_.Own();
  if (prefetching_) xcb_discard_reply(c, prefetch_.sequence);
  prefetch_ = xcb_query_pointer(c, ctx_.Root());
  xcb_flush(c);
  prefetching_ = true;
  prefetchAsked_ = std::chrono::steady_clock::now();
  motion_();
  return true;
}

bool PointerTracker::Position(base::TPoint& pos) {
  ctx_.HandleUnreportedOwnEvents();  // a motion the loop has not woken for asks now
  // Raw motion has asked already; without it, an answer older than kFreshFor may miss a warp.
  const bool old = std::chrono::steady_clock::now() - asked_ > kFreshFor;
  if (prefetching_ || old || !rawMotion_) Query();
  pos = pos_;
  return valid_;
}

bool PointerTracker::Query() {
  xcb_connection_t* c = ctx_.Own();
  const xcb_query_pointer_cookie_t cookie =
      prefetching_ ? prefetch_ : xcb_query_pointer(c, ctx_.Root());
  asked_ = prefetching_ ? prefetchAsked_ : std::chrono::steady_clock::now();
  prefetching_ = false;
  auto* reply = xcb_query_pointer_reply(c, cookie, nullptr);
  if (reply == nullptr) return valid_ = false;
  const base::TPoint now{reply->root_x, reply->root_y};
  std::free(reply);
  valid_ = true;
  pos_ = now;
  return true;
}

}  // namespace x11
