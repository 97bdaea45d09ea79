// The hotkeys of a display backend whose desktop delivers one key press for all of them (the
// portal's shortcut, GNOME Shell's accelerator, `kreuzlicht --toggle`): every window's
// registrations, each told of the press, and the desktop's binding let go with the last one.
#pragma once

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "platform/qt/window_base.h"

namespace qt {

class ToggleHotkeys {
  static auto Registration(WindowBase& window, int id) {
    return [&window, id](const auto& h) { return h.first == &window && h.second == id; };
  }

 public:
  ToggleHotkeys() = default;
  // lastGone runs when a removal leaves no registration: the backend releases its binding.
  explicit ToggleHotkeys(std::function<void()> lastGone) : lastGone_(std::move(lastGone)) {}

  // Replaces a registration of the same window and id.
  void Add(WindowBase& window, int id) {
    // Not through Remove: the binding stays, so lastGone must not run.
    std::erase_if(hotkeys_, Registration(window, id));
    hotkeys_.emplace_back(&window, id);
  }
  // False when there was no such registration.
  bool Remove(WindowBase& window, int id) { return Erase(Registration(window, id)); }
  // Drops every registration of a window that goes away.
  void Forget(WindowBase& window) {
    Erase([&window](const auto& h) { return h.first == &window; });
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
  template <typename Match>
  bool Erase(Match match) {
    if (std::erase_if(hotkeys_, match) == 0) return false;
    if (hotkeys_.empty() && lastGone_) lastGone_();
    return true;
  }

  std::vector<std::pair<WindowBase*, int>> hotkeys_;
  std::function<void()> lastGone_;
};

}  // namespace qt
