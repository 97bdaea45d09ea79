#include "platform/wayland/color_pool.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <climits>

namespace wayland {

namespace {

// Buffers no surface shows that stay for a surface coming back to their size.
constexpr std::size_t kKeepUnused = 8;
// Unused buffers the compositor has not released yet beyond which the oldest goes all the
// same. NOTE: destroying a wl_buffer before its release is allowed while its memory is not
// written again, which a pool's never is; a compositor that never releases leaks no buffers.
constexpr std::size_t kMaxUnused = 64;
constexpr std::size_t kPage = 4096;

}  // namespace

struct ColorPool::Slot {
  ColorPool* owner = nullptr;
  wl_buffer* buffer = nullptr;
  int width = 0, height = 0;
  int users = 0;      // surfaces showing it
  bool held = false;  // attached since the compositor last released it
  std::uint64_t lastUse = 0;
};

namespace {

void OnRelease(void* data, wl_buffer*) {
  auto* slot = static_cast<ColorPool::Slot*>(data);
  slot->owner->Released(*slot);
}

const wl_buffer_listener kBufferListener = {OnRelease};

}  // namespace

std::unique_ptr<ColorPool> ColorPool::Create(wl_shm* shm, std::uint32_t argb) {
  const int fd = memfd_create("kreuzlicht-bars", MFD_CLOEXEC);
  if (fd < 0) return nullptr;
  return std::unique_ptr<ColorPool>(new ColorPool(shm, fd, argb));
}

ColorPool::ColorPool(wl_shm* shm, int fd, std::uint32_t argb) : shm_(shm), fd_(fd), argb_(argb) {}

ColorPool::~ColorPool() {
  for (const auto& slot : slots_) wl_buffer_destroy(slot->buffer);
  if (pool_) wl_shm_pool_destroy(pool_);
  close(fd_);
}

// Grows the memory to hold at least bytes, by half at least (few resizes while a bar grows
// tick by tick), and fills what is new with the colour.
bool ColorPool::Reserve(std::size_t bytes) {
  if (bytes <= bytes_) return true;
  std::size_t grown = std::max(bytes, bytes_ + bytes_ / 2);
  grown = (grown + kPage - 1) / kPage * kPage;
  if (grown > static_cast<std::size_t>(INT_MAX)) grown = bytes;  // the protocol's limit
  if (grown > static_cast<std::size_t>(INT_MAX)) return false;
  if (ftruncate(fd_, static_cast<off_t>(grown)) != 0) return false;
  // bytes_ is a whole number of pages (or the protocol's limit, never grown past).
  void* added =
      mmap(nullptr, grown - bytes_, PROT_WRITE, MAP_SHARED, fd_, static_cast<off_t>(bytes_));
  if (added == MAP_FAILED) return false;
  std::fill_n(static_cast<std::uint32_t*>(added), (grown - bytes_) / sizeof argb_, argb_);
  munmap(added, grown - bytes_);
  if (pool_) {
    wl_shm_pool_resize(pool_, static_cast<int32_t>(grown));
  } else {
    pool_ = wl_shm_create_pool(shm_, fd_, static_cast<int32_t>(grown));
  }
  bytes_ = grown;
  return true;
}

wl_buffer* ColorPool::Take(int width, int height) {
  const auto same = std::find_if(slots_.begin(), slots_.end(), [&](const auto& s) {
    return s->width == width && s->height == height;
  });
  Slot* slot = same != slots_.end() ? same->get() : nullptr;
  if (!slot) {
    if (width <= 0 || height <= 0 || width > INT_MAX / 4) return nullptr;
    const std::size_t bytes =
        std::size_t{4} * static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (!Reserve(bytes)) return nullptr;
    auto made = std::make_unique<Slot>();
    made->owner = this;
    made->width = width;
    made->height = height;
    made->buffer =
        wl_shm_pool_create_buffer(pool_, 0, width, height, 4 * width, WL_SHM_FORMAT_ARGB8888);
    wl_buffer_add_listener(made->buffer, &kBufferListener, made.get());
    slot = made.get();
    slots_.push_back(std::move(made));
  }
  ++slot->users;
  slot->held = true;
  slot->lastUse = ++uses_;
  return slot->buffer;
}

void ColorPool::Drop(wl_buffer* buffer) {
  const auto it = std::find_if(slots_.begin(), slots_.end(),
                               [&](const auto& s) { return s->buffer == buffer; });
  if (it == slots_.end() || (*it)->users == 0) return;
  --(*it)->users;
  Trim();
}

void ColorPool::Released(Slot& slot) {
  slot.held = false;
  Trim();
}

// Destroys unused buffers beyond kKeepUnused, those used longest ago first, once the
// compositor has released them; beyond kMaxUnused, released or not.
void ColorPool::Trim() {
  for (;;) {
    std::size_t unused = 0;
    Slot* oldestReleased = nullptr;
    Slot* oldest = nullptr;
    for (const auto& s : slots_) {
      if (s->users > 0) continue;
      ++unused;
      if (!oldest || s->lastUse < oldest->lastUse) oldest = s.get();
      if (!s->held && (!oldestReleased || s->lastUse < oldestReleased->lastUse))
        oldestReleased = s.get();
    }
    Slot* victim = nullptr;
    if (unused > kMaxUnused) {
      victim = oldest;
    } else if (unused > kKeepUnused) {
      victim = oldestReleased;
    }
    if (!victim) return;
    wl_buffer_destroy(victim->buffer);
    std::erase_if(slots_, [victim](const auto& s) { return s.get() == victim; });
  }
}

std::shared_ptr<ColorPool> ColorPools::Get(wl_shm* shm, std::uint32_t argb) {
  std::erase_if(pools_, [](const std::weak_ptr<ColorPool>& p) { return p.expired(); });
  for (const auto& weak : pools_) {
    if (auto pool = weak.lock(); pool->Argb() == argb) return pool;
  }
  std::shared_ptr<ColorPool> pool = ColorPool::Create(shm, argb);
  if (pool) pools_.push_back(pool);
  return pool;
}

}  // namespace wayland
