// A buffer of one colour: one pixel, premultiplied by the opacity, that wp_viewporter scales to
// the surface. From wp_single_pixel_buffer_v1 where the compositor offers it, else from wl_shm.
#pragma once

#include <cstdint>

#include "base/tcolor.h"

struct wl_buffer;

namespace wayland {

class WaylandConnection;

// Null when the buffer could not be made (no shared memory left).
wl_buffer* CreateColorBuffer(WaylandConnection& connection, base::Rgb rgb, std::uint8_t alpha);

}  // namespace wayland
