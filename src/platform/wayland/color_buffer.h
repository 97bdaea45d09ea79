// A buffer of one colour, premultiplied by the opacity, that wp_viewporter scales to the
// surface: 3x3 pixels of wl_shm, of which the surface shows the middle one (kColorSource).
#pragma once

#include <cstdint>

#include "base/tcolor.h"

struct wl_buffer;

namespace wayland {

class WaylandConnection;

// The part of the buffer a surface shows. NOTE: a compositor that scales with a linear filter
// (labwc's pixman renderer does) blends a one-pixel buffer with transparency at its edges, and
// the bar fades out from its middle; around the middle pixel lie pixels of its own colour.
constexpr int kColorSource = 1;

// The pixel of wl_shm's ARGB8888 format for rgb at that opacity (premultiplied).
std::uint32_t PremultipliedArgb(base::Rgb rgb, std::uint8_t alpha);

// Null when the buffer could not be made (no shared memory left).
wl_buffer* CreateColorBuffer(WaylandConnection& connection, base::Rgb rgb, std::uint8_t alpha);

}  // namespace wayland
