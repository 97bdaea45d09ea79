// Primary monitor size and the virtual desktop from RandR, cached: a tick reads them every
// 2 ms. RandR and root configure events mark the cache stale; it is refreshed at least once a
// second in any case.
#pragma once

#include <xcb/xcb.h>

#include <functional>

#include "platform/screen_cache.h"

namespace x11 {

class XcbContext;

class ScreenMetrics {
 public:
  // changed hears every change of the monitors or the root window's size.
  ScreenMetrics(XcbContext& ctx, std::function<void()> changed);

  const platform::ScreenSizes& Sizes() { return cache_.Get(); }

 private:
  // True for the events that tell of such a change.
  bool IsChange(const xcb_generic_event_t* event) const;
  bool OnEvent(const xcb_generic_event_t* event);
  platform::ScreenSizes Read();

  XcbContext& ctx_;
  std::function<void()> changed_;
  std::uint8_t randrEvent_ = 0;
  bool randr_ = false;
  platform::ScreenCache cache_;
};

}  // namespace x11
