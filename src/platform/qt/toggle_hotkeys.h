// The hotkeys of a display backend whose desktop delivers one key press for all of them (the
// portal's shortcut, GNOME Shell's accelerator, `kreuzlicht --toggle`): every window's
// registrations, each told of the press.
#pragma once

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/qt/window_base.h"

namespace qt {

class ToggleHotkeys {
 public:
  // Replaces a registration of the same window and id.
  void Add(WindowBase& window, int id) {
    Remove(window, id);
    hotkeys_.emplace_back(&window, id);
  }
  // False when there was no such registration.
  bool Remove(WindowBase& window, int id) {
    return std::erase_if(hotkeys_,
                         [&](const auto& h) { return h.first == &window && h.second == id; }) > 0;
  }
  // Drops every registration of a window that goes away; false when it had none.
  bool Forget(WindowBase& window) {
    return std::erase_if(hotkeys_, [&](const auto& h) { return h.first == &window; }) > 0;
  }
  bool Empty() const { return hotkeys_.empty(); }
  // The key was pressed: every registration hears it.
  void Fire() const {
    // Copied: a handler may change the registrations.
    const auto hotkeys = hotkeys_;
    for (const auto& [window, id] : hotkeys)
      if (auto* events = window->Events()) events->OnHotKey(id);
  }

 private:
  std::vector<std::pair<WindowBase*, int>> hotkeys_;
};

}  // namespace qt
