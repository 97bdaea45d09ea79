// Buffers of one colour in any size, for compositors without wp_viewporter, where a surface is
// as large as its buffer: one wl_shm pool filled with the colour, from which a buffer of each
// size a surface needs is cut. Every pixel of the pool is the same, so a buffer of W x H pixels
// is the first W * H pixels of it, W to a row; the pool grows for a larger buffer, and what it
// holds is never written again. A buffer is kept per size while surfaces show it and for a few
// sizes after, so a surface that only moves attaches nothing new and one that comes back to a
// size it had shows the buffer it had.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

struct wl_buffer;
struct wl_shm;
struct wl_shm_pool;

namespace wayland {

class ColorPool {
 public:
  // argb: the pixel (wl_shm's ARGB8888, premultiplied). Null when no shared memory is left.
  static std::unique_ptr<ColorPool> Create(wl_shm* shm, std::uint32_t argb);
  ~ColorPool();
  ColorPool(const ColorPool&) = delete;
  ColorPool& operator=(const ColorPool&) = delete;

  std::uint32_t Argb() const { return argb_; }
  // A buffer of width x height pixels for a surface to attach now, the one of that size where
  // there is one; null when the memory for it could not be had. Each Take pairs with a Drop.
  wl_buffer* Take(int width, int height);
  // A surface no longer shows buffer: it attached another, or went away.
  void Drop(wl_buffer* buffer);

  // The pool's memory in bytes and the buffers cut from it, for the benchmark.
  std::size_t Bytes() const { return bytes_; }
  std::size_t Buffers() const { return slots_.size(); }

  struct Slot;  // one buffer and who uses it
  // The compositor is done with a slot's buffer (wl_buffer.release).
  void Released(Slot& slot);

 private:
  ColorPool(wl_shm* shm, int fd, std::uint32_t argb);
  bool Reserve(std::size_t bytes);
  void Trim();

  wl_shm* shm_;
  int fd_;
  std::uint32_t argb_;
  wl_shm_pool* pool_ = nullptr;  // made with the first buffer
  std::size_t bytes_ = 0;
  std::uint64_t uses_ = 0;  // counts Takes, to find the buffer used longest ago
  std::vector<std::unique_ptr<Slot>> slots_;
};

// The pools of the colours the bars show, shared by the bars of one colour (as a rule all four):
// a pool lives while a bar holds it.
class ColorPools {
 public:
  // The pool of that pixel; null when none could be made.
  std::shared_ptr<ColorPool> Get(wl_shm* shm, std::uint32_t argb);

 private:
  std::vector<std::weak_ptr<ColorPool>> pools_;
};

}  // namespace wayland
