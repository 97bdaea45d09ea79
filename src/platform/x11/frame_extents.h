// The frame a window manager puts around a top-level window (_NET_FRAME_EXTENTS), and the
// question that makes it tell before the window is mapped (_NET_REQUEST_FRAME_EXTENTS).
#pragma once

#include <xcb/xcb.h>

#include <chrono>
#include <optional>

#include "platform/platform.h"

namespace x11 {

class XcbContext;

// None while the window has no such property.
std::optional<platform::FrameInsets> ReadFrameExtents(XcbContext& ctx, xcb_window_t window);
// Asks the window manager and waits, up to timeout, for the property to be set; none when no
// window manager runs or none answered in time.
std::optional<platform::FrameInsets> AwaitFrameExtents(XcbContext& ctx, xcb_window_t window,
                                                       std::chrono::milliseconds timeout);

}  // namespace x11
