#include "platform/x11/frame_extents.h"

#include <cstdlib>

#include <poll.h>

#include "platform/x11/xcb_context.h"

namespace x11 {

namespace {

bool SelectPropertyChanges(xcb_connection_t* own, xcb_window_t window) {
  if (xcb_connection_has_error(own) != 0) return false;
  const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
  xcb_generic_error_t* error = xcb_request_check(
      own, xcb_change_window_attributes_checked(own, window, XCB_CW_EVENT_MASK, &mask));
  std::free(error);
  return error == nullptr;
}

void SendRequest(XcbContext& ctx, xcb_connection_t* own, xcb_window_t window) {
  xcb_client_message_event_t request{};
  request.response_type = XCB_CLIENT_MESSAGE;
  request.format = 32;
  request.window = window;
  request.type = ctx.Atom("_NET_REQUEST_FRAME_EXTENTS");
  xcb_send_event(own, 0, ctx.Root(),
                 XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,  // to the window manager only
                 reinterpret_cast<const char*>(&request));
  xcb_flush(own);
}

// False once the deadline has passed, or the connection broke, with nothing to read.
bool WaitForEvent(xcb_connection_t* own, std::chrono::steady_clock::time_point deadline) {
  if (xcb_connection_has_error(own) != 0) return false;
  const auto left =
      std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  if (left.count() <= 0) return false;
  pollfd readable{xcb_get_file_descriptor(own), POLLIN, 0};
  return poll(&readable, 1, static_cast<int>(left.count())) > 0;
}

}  // namespace

std::optional<platform::FrameInsets> ReadFrameExtents(XcbContext& ctx, xcb_window_t window) {
  xcb_connection_t* c = ctx.Connection();
  auto cookie =
      xcb_get_property(c, 0, window, ctx.Atom("_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL, 0, 4);
  auto* reply = xcb_get_property_reply(c, cookie, nullptr);
  std::optional<platform::FrameInsets> result;
  if (reply && xcb_get_property_value_length(reply) == 16) {
    // NOTE: the property holds left, right, top, bottom.
    const auto* v = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
    result = platform::FrameInsets{static_cast<int>(v[0]), static_cast<int>(v[2]),
                                   static_cast<int>(v[1]), static_cast<int>(v[3])};
  }
  std::free(reply);
  return result;
}

std::optional<platform::FrameInsets> AwaitFrameExtents(XcbContext& ctx, xcb_window_t window,
                                                       std::chrono::milliseconds timeout) {
  if (!ctx.WindowManagerRunning()) return std::nullopt;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // NOTE: Qt's reader thread takes every event of Qt's connection. The property notice comes to
  // a connection of our own instead: each client selects its own events on a window. Qt made
  // the window on its connection; the round trip of WindowManagerRunning has made it exist.
  xcb_connection_t* own = xcb_connect(nullptr, nullptr);
  std::optional<platform::FrameInsets> result;
  if (SelectPropertyChanges(own, window)) {
    // Selected before the question goes out, so that the answer cannot slip past.
    SendRequest(ctx, own, window);
    result = ReadFrameExtents(ctx, window);  // it may have had the property already
    const xcb_atom_t extents = ctx.Atom("_NET_FRAME_EXTENTS");
    // Events xcb has queued already first: poll() tells only of ones still unread.
    do {
      while (xcb_generic_event_t* event = xcb_poll_for_event(own)) {
        const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event);
        if ((event->response_type & 0x7F) == XCB_PROPERTY_NOTIFY && notify->window == window &&
            notify->atom == extents && notify->state == XCB_PROPERTY_NEW_VALUE)
          result = ReadFrameExtents(ctx, window);
        std::free(event);
      }
    } while (!result && WaitForEvent(own, deadline));
  }
  xcb_disconnect(own);
  return result;
}

}  // namespace x11
