// The bars of this process: keeps the topmost ones above windows that other clients map or
// restack.
#pragma once

#include <xcb/xcb.h>

#include <unordered_map>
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
  const std::vector<BarWindow*>& Bars() const { return bars_; }

 private:
  bool OnEvent(const xcb_generic_event_t* event);
  void OnIdle();
  bool IsBar(xcb_window_t window) const;
  // Asks for the bars to be raised when the window may have come above them.
  void KeepBelowBars(xcb_window_t window, bool popup);
  // Notes the window's new neighbour below; true when that is not the one of its last notice.
  bool Restacked(xcb_window_t window, xcb_window_t below);
  // The window has left the root (destroyed or reparented).
  void Left(xcb_window_t window);
  // Takes the window out of its place in the stack as far as the others are concerned.
  void Unlink(xcb_window_t window);

  XcbContext& ctx_;
  std::vector<BarWindow*> bars_;
  // For each child of the root whose place we know: the sibling right below it (none: at the
  // bottom). Kept up to date from every notice about a child of the root, so that a window that
  // only moves or resizes does not re-raise the bars.
  std::unordered_map<xcb_window_t, xcb_window_t> below_;
  bool restack_ = false;
};

}  // namespace x11
