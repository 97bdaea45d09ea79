// The bars of this process: keeps the topmost ones above windows that other clients map or
// restack.
#pragma once

#include <xcb/xcb.h>

#include <vector>

#include "base/types.h"

namespace x11 {

class BarWindow;
class XcbContext;

class BarStack {
 public:
  explicit BarStack(XcbContext& ctx);

  void Add(BarWindow* bar);
  void Remove(BarWindow* bar);

 private:
  bool OnEvent(const xcb_generic_event_t* event);
  void OnIdle();
  bool IsBar(xcb_window_t window) const;

  XcbContext& ctx_;
  std::vector<BarWindow*> bars_;
  bool restack_ = false;
};

}  // namespace x11
