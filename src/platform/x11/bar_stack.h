// The bars of this process: sends their changes when the loop goes idle, keeps the topmost
// ones above windows that other clients map or restack, and reports when the pointer enters one.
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
  // The pointer is at pos (screen pixels): a bar it has just entered hears OnPointerEnter
  // from the event loop.
  void PointerAt(base::TPoint pos);

 private:
  bool OnEvent(const xcb_generic_event_t* event);
  void OnIdle();
  bool IsBar(xcb_window_t window) const;
  bool Alive(const BarWindow* bar) const;

  XcbContext& ctx_;
  std::vector<BarWindow*> bars_;
  std::vector<const BarWindow*> inside_;
  bool restack_ = false;
};

}  // namespace x11
