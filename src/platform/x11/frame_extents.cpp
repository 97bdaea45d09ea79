#include "platform/x11/frame_extents.h"

#include <cstdlib>

#include "platform/x11/xcb_context.h"

namespace x11 {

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

bool RequestFrameExtents(XcbContext& ctx, xcb_window_t window) {
  if (!ctx.WindowManagerRunning()) return false;
  xcb_client_message_event_t request{};
  request.response_type = XCB_CLIENT_MESSAGE;
  request.format = 32;
  request.window = window;
  request.type = ctx.Atom("_NET_REQUEST_FRAME_EXTENTS");
  xcb_send_event(ctx.Connection(), 0, ctx.Root(),
                 XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,  // to the window manager only
                 reinterpret_cast<const char*>(&request));
  xcb_flush(ctx.Connection());
  return true;
}

}  // namespace x11
