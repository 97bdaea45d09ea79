// The screen sizes a backend reports, cached: the layout tick reads them on every run and a
// system read can cost a server round trip. A backend invalidates the cache when the system
// reports a display change; the cache is read again after `lifetime` in any case, should such a
// notice be missed.
#pragma once

#include <chrono>
#include <functional>
#include <utility>

namespace platform {

struct ScreenSizes {
  int primaryWidth = 0;
  int primaryHeight = 0;
  int desktopWidth = 0;  // the virtual desktop across all monitors
};

class ScreenCache {
 public:
  using Reader = std::function<ScreenSizes()>;
  ScreenCache(Reader read, std::chrono::milliseconds lifetime)
      : read_(std::move(read)), lifetime_(lifetime) {}

  void Invalidate() { valid_ = false; }

  const ScreenSizes& Get() {
    const auto now = std::chrono::steady_clock::now();
    if (!valid_ || now - readAt_ >= lifetime_) {
      sizes_ = read_();
      readAt_ = now;
      valid_ = true;
    }
    return sizes_;
  }

 private:
  Reader read_;
  std::chrono::milliseconds lifetime_;
  bool valid_ = false;
  std::chrono::steady_clock::time_point readAt_;
  ScreenSizes sizes_;
};

}  // namespace platform
