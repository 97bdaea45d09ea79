#include "platform/wayland/color_buffer.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include "platform/wayland/wayland_connection.h"
#include "single-pixel-buffer-v1-client.h"

namespace wayland {

namespace {

std::uint8_t Premultiply(std::uint8_t channel, std::uint8_t alpha) {
  return static_cast<std::uint8_t>((channel * alpha + 127) / 255);
}

wl_buffer* CreateShmPixel(wl_shm* shm, std::uint32_t argb) {
  const int fd = memfd_create("kreuzlicht-bar", MFD_CLOEXEC);
  if (fd < 0) return nullptr;
  wl_buffer* buffer = nullptr;
  if (ftruncate(fd, sizeof argb) == 0 && pwrite(fd, &argb, sizeof argb, 0) == sizeof argb) {
    wl_shm_pool* pool = wl_shm_create_pool(shm, fd, sizeof argb);
    buffer = wl_shm_pool_create_buffer(pool, 0, 1, 1, sizeof argb, WL_SHM_FORMAT_ARGB8888);
    wl_shm_pool_destroy(pool);  // the buffer keeps the memory
  }
  close(fd);
  return buffer;
}

}  // namespace

wl_buffer* CreateColorBuffer(WaylandConnection& connection, base::Rgb rgb, std::uint8_t alpha) {
  const std::uint8_t r = Premultiply(rgb.r, alpha), g = Premultiply(rgb.g, alpha),
                     b = Premultiply(rgb.b, alpha);
  if (auto* manager = connection.SinglePixel()) {
    // Each channel spans the whole 32-bit range.
    constexpr std::uint32_t kWiden = 0x01010101u;
    return wp_single_pixel_buffer_manager_v1_create_u32_rgba_buffer(manager, r * kWiden, g * kWiden,
                                                                    b * kWiden, alpha * kWiden);
  }
  // NOTE: wl_shm's ARGB8888 is premultiplied and little-endian: 0xAARRGGBB in a native word.
  const std::uint32_t argb =
      (std::uint32_t{alpha} << 24) | (std::uint32_t{r} << 16) | (std::uint32_t{g} << 8) | b;
  return CreateShmPixel(connection.Shm(), argb);
}

}  // namespace wayland
