// The screen sizes a backend reports, cached: the layout tick reads them on every run and a
// system read can cost a server round trip. A backend invalidates the cache when the system
// reports a display change; the cache is read again after `lifetime` in any case, should such a
// notice be missed.
#pragma once

#include <algorithm>
#include <chrono>
#include <functional>
#include <utility>

#include "base/types.h"

namespace platform {

struct ScreenSizes {
  int primaryWidth = 0;
  int primaryHeight = 0;
  base::TRect desktop;  // the virtual desktop across all monitors
};

// The smallest rectangle around both: the virtual desktop of two monitors.
constexpr base::TRect Enclosing(const base::TRect& a, const base::TRect& b) {
  const long long left = std::min(a.Left, b.Left);
  const long long top = std::min(a.Top, b.Top);
  const long long right =
      std::max(static_cast<long long>(a.Left) + a.Width, static_cast<long long>(b.Left) + b.Width);
  const long long bottom =
      std::max(static_cast<long long>(a.Top) + a.Height, static_cast<long long>(b.Top) + b.Height);
  return {static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
          static_cast<int>(bottom - top)};
}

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
