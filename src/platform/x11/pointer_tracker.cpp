#include "platform/x11/pointer_tracker.h"

#include <xcb/xinput.h>

#include <cstdlib>

#include "platform/x11/xcb_context.h"

namespace x11 {

namespace {

int WholePixels(xcb_input_fp1616_t value) { return value >> 16; }  // rounds down, as the server

}  // namespace

PointerTracker::PointerTracker(XcbContext& ctx, std::function<void()> motion)
    : ctx_(ctx), motion_(std::move(motion)) {
  xcb_connection_t* c = ctx_.Own();
  const bool own = c != ctx_.Connection();
  const xcb_query_extension_reply_t* xi = xcb_get_extension_data(c, &xcb_input_id);
  if (xi && xi->present) {
    xinputOpcode_ = xi->major_opcode;
    // NOTE: XInput2 takes selections only from a client that announced its version; Qt has
    // done so on its own connection, we do it on ours (again on Qt's changes nothing).
    if (own)
      std::free(xcb_input_xi_query_version_reply(c, xcb_input_xi_query_version(c, 2, 2), nullptr));
    // NOTE: device motion reaches the root only where no window below the pointer takes it; on
    // Qt's connection it would also reach Qt, which never asked for it there.
    deviceMotion_ = own;
    rawMotion_ = SelectMotion(
        ctx_.Root(),
        XCB_INPUT_XI_EVENT_MASK_RAW_MOTION | (own ? XCB_INPUT_XI_EVENT_MASK_MOTION : 0), true);
  }
  ctx_.AddOwnEventHandler([this](const xcb_generic_event_t* e) { return OnEvent(e); });
  // A move whose position is still unknown when the loop goes to sleep is asked about then, so
  // that a tick the interval holds back finds the answer there.
  ctx_.AddIdleHook([this] { AskAhead(); });
}

bool PointerTracker::SelectMotion(xcb_window_t window, std::uint32_t bits, bool checked) {
  xcb_connection_t* c = ctx_.Own();
  struct {
    xcb_input_event_mask_t head;
    std::uint32_t bits;
  } mask = {{XCB_INPUT_DEVICE_ALL_MASTER, 1}, bits};
  // NOTE: on Qt's connection, selecting for the master devices leaves Qt's own selection (all
  // devices) untouched; on ours, Qt's selection on its own windows stays too (only button
  // presses go to one client alone).
  if (!checked) {
    xcb_input_xi_select_events(c, window, 1, &mask.head);  // an error only comes as an event
    return true;
  }
  auto cookie = xcb_input_xi_select_events_checked(c, window, 1, &mask.head);
  xcb_generic_error_t* error = xcb_request_check(c, cookie);
  std::free(error);
  return error == nullptr;
}

void PointerTracker::Watch(xcb_window_t window) {
  if (deviceMotion_ && rawMotion_) SelectMotion(window, XCB_INPUT_XI_EVENT_MASK_MOTION, false);
}

std::uint64_t PointerTracker::Widen(std::uint32_t sequence) {
  sequence_ += static_cast<std::int32_t>(sequence - static_cast<std::uint32_t>(sequence_));
  return sequence_;
}

PointerTracker::Place PointerTracker::EventPlace(std::uint32_t sequence) {
  return {2 * Widen(sequence) + 1, ++arrivals_};
}

PointerTracker::Place PointerTracker::AnswerPlace(std::uint32_t sequence) {
  return {2 * Widen(sequence), 0};
}

bool PointerTracker::OnEvent(const xcb_generic_event_t* event) {
  if (!rawMotion_ || (event->response_type & 0x7F) != XCB_GE_GENERIC) return false;
  const auto* ge = reinterpret_cast<const xcb_ge_generic_event_t*>(event);
  if (ge->extension != xinputOpcode_) return false;
  if (ge->event_type == XCB_INPUT_RAW_MOTION) {
    const Place place =
        EventPlace(reinterpret_cast<const xcb_input_raw_motion_event_t*>(event)->full_sequence);
    // One that an answer already in hand came after has nothing new to tell.
    if (place < answer_) return true;
    newestMove_ = place;
    motion_();
    return true;
  }
  if (ge->event_type == XCB_INPUT_MOTION) {
    // On Qt's connection those over Qt's windows are Qt's.
    if (!deviceMotion_) return false;
    const auto* m = reinterpret_cast<const xcb_input_motion_event_t*>(event);
    const Place place = EventPlace(m->full_sequence);
    if (place < answer_) return true;
    newestMove_ = place;
    answer_ = place;
    pos_ = {WholePixels(m->root_x), WholePixels(m->root_y)};
    valid_ = true;
    answeredAt_ = std::chrono::steady_clock::now();
    motion_();
    return true;
  }
  return false;
}

bool PointerTracker::ChangesNothingBeyondRawMotion(const xcb_generic_event_t* event) const {
  if (!rawMotion_) return false;
  const std::uint8_t type = event->response_type & 0x7F;
  if (type == XCB_MOTION_NOTIFY || type == XCB_ENTER_NOTIFY || type == XCB_LEAVE_NOTIFY)
    return true;
  const auto* ge = reinterpret_cast<const xcb_ge_generic_event_t*>(event);
  // NOTE: the server gives an extension the same opcode on every connection.
  return type == XCB_GE_GENERIC && ge->extension == xinputOpcode_ &&
         (ge->event_type == XCB_INPUT_MOTION || ge->event_type == XCB_INPUT_ENTER ||
          ge->event_type == XCB_INPUT_LEAVE);
}

bool PointerTracker::Position(base::TPoint& pos) {
  ctx_.HandleUnreportedOwnEvents();  // a motion the loop has not woken for counts now
  const bool fresh = valid_ && std::chrono::steady_clock::now() - answeredAt_ <= kFreshFor;
  if (!rawMotion_ || Unanswered() || !fresh) Query();
  pos = pos_;
  return valid_;
}

void PointerTracker::AskAhead() {
  if (!rawMotion_ || !Unanswered() || (asking_ && aheadPlace_ > newestMove_)) return;
  xcb_connection_t* c = ctx_.Own();
  if (asking_) xcb_discard_reply(c, ahead_.sequence);
  ahead_ = xcb_query_pointer(c, ctx_.Root());  // flushed as the loop goes to sleep
  aheadPlace_ = AnswerPlace(ahead_.sequence);
  aheadAsked_ = std::chrono::steady_clock::now();
  asking_ = true;
}

bool PointerTracker::Query() {
  xcb_connection_t* c = ctx_.Own();
  const auto now = std::chrono::steady_clock::now();
  xcb_query_pointer_cookie_t cookie{};
  Place place;
  std::chrono::steady_clock::time_point asked;
  if (asking_ && aheadPlace_ > newestMove_ && now - aheadAsked_ <= kFreshFor) {
    cookie = ahead_;
    place = aheadPlace_;
    asked = aheadAsked_;
  } else {
    if (asking_) xcb_discard_reply(c, ahead_.sequence);
    cookie = xcb_query_pointer(c, ctx_.Root());
    place = AnswerPlace(cookie.sequence);
    asked = now;
  }
  asking_ = false;
  // NOTE: the events this wait reads before the answer stay queued; the loop handles them
  // after the tick, so a move among them that came after the answer runs a tick of its own.
  auto* reply = xcb_query_pointer_reply(c, cookie, nullptr);
  if (reply == nullptr) return valid_ = false;
  if (place > answer_) {
    answer_ = place;
    pos_ = {reply->root_x, reply->root_y};
    answeredAt_ = asked;
  }
  std::free(reply);
  valid_ = true;
  return true;
}

}  // namespace x11
