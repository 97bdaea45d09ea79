// Primary monitor size and virtual desktop width from RandR, cached: a tick reads them every
// 2 ms. RandR and root configure events mark the cache stale; it is refreshed at least once a
// second in any case.
#pragma once

#include <xcb/xcb.h>

#include <chrono>

namespace x11 {

class XcbContext;

class ScreenMetrics {
 public:
  explicit ScreenMetrics(XcbContext& ctx);

  int PrimaryWidth();
  int PrimaryHeight();
  int DesktopWidth();

 private:
  bool OnEvent(const xcb_generic_event_t* event);
  void Refresh();

  XcbContext& ctx_;
  std::uint8_t randrEvent_ = 0;
  bool randr_ = false;
  bool stale_ = true;
  std::chrono::steady_clock::time_point refreshed_;
  int primaryWidth_ = 0, primaryHeight_ = 0, desktopWidth_ = 0;
};

}  // namespace x11
