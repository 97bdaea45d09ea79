/*
 * Makes a tiny shared-memory buffer filled with one colour. The colour is premultiplied and packed
 * into a pixel, copies of it go into an anonymous memory file, and a wl_shm pool over that file
 * yields the buffer. File descriptor and pool live only for the call; the caller is left with just
 * the buffer.
 */
#include "platform/wayland/color_buffer.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include "platform/wayland/wayland_connection.h"
#include <array>

namespace wayland {

namespace {

// Adding 127 rounds to nearest: channel 101 at alpha 128 gives 13055 / 255 = 51, where plain
// division would give 50.
std::uint8_t Premultiply(std::uint8_t channel, std::uint8_t alpha) {
  return static_cast<std::uint8_t>((channel * alpha + 127) / 255);
}

wl_buffer* CreateShmPixels(wl_shm* shm, std::uint32_t argb) {
  constexpr int kSide = 2 * kColorSource + 1;
  std::array<std::uint32_t, kSide * kSide> pixels;
  pixels.fill(argb);
  const int fd = memfd_create("kreuzlicht-bar", MFD_CLOEXEC);
  if (fd < 0) return nullptr;
  wl_buffer* buffer = nullptr;
  // A failed resize or a short write leaves buffer null, and the descriptor is still closed below.
  if (ftruncate(fd, sizeof pixels) == 0 &&
      pwrite(fd, pixels.data(), sizeof pixels, 0) == static_cast<ssize_t>(sizeof pixels)) {
    wl_shm_pool* pool = wl_shm_create_pool(shm, fd, sizeof pixels);
    buffer = wl_shm_pool_create_buffer(pool, 0, kSide, kSide, kSide * sizeof argb,
                                       WL_SHM_FORMAT_ARGB8888);
    wl_shm_pool_destroy(pool);  // the buffer keeps the memory
  }
  close(fd);
  return buffer;
}

}  // namespace

std::uint32_t PremultipliedArgb(base::Rgb rgb, std::uint8_t alpha) {
  const std::uint8_t r = Premultiply(rgb.r, alpha), g = Premultiply(rgb.g, alpha),
                     b = Premultiply(rgb.b, alpha);
  // NOTE: wl_shm's ARGB8888 is premultiplied and little-endian: 0xAARRGGBB in a native word.
  return (std::uint32_t{alpha} << 24) | (std::uint32_t{r} << 16) | (std::uint32_t{g} << 8) | b;
}

wl_buffer* CreateColorBuffer(WaylandConnection& connection, base::Rgb rgb, std::uint8_t alpha) {
  return CreateShmPixels(connection.Shm(), PremultipliedArgb(rgb, alpha));
}

}  // namespace wayland
