// The Wayland display backend: layer-shell bars on a connection of our own, the pointer as the
// first source of the table in pointer_sources.cpp that works here reports it, the hotkey as a
// global shortcut of the desktop portal where there is one and always as the Toggle of our
// D-Bus service (bound to `kreuzlicht --toggle` in the desktop's own settings), the screen
// sizes from the outputs' logical places, key names from xkbcommon.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/qt/display_backend.h"
#include "platform/qt/toggle_hotkeys.h"

class QTimer;

namespace dbus {
class PointerService;
class PortalShortcuts;
}  // namespace dbus

namespace wayland {

class LayerBar;
class PointerSource;
class WaylandConnection;

class WaylandDisplay : public qt::DisplayBackend {
 public:
  // Call once QApplication exists; connection offers what the bars need.
  explicit WaylandDisplay(std::unique_ptr<WaylandConnection> connection);
  ~WaylandDisplay() override;

  std::unique_ptr<platform::BarPeer> CreateBar(const platform::WindowState& state,
                                               int dpi) override;
  bool CursorPos(base::TPoint& pos) override;
  platform::ScreenSizes Screens() override;
  bool RegisterHotKey(qt::WindowBase& window, int id, unsigned modifiers, unsigned key) override;
  bool UnregisterHotKey(qt::WindowBase& window, int id) override;
  void ForgetHotKeys(qt::WindowBase& window) override;
  base::String KeyName(unsigned virtualKey) override;
  void UpdateBars(const std::vector<platform::WindowUpdate>& updates) override;
  void SetLoopEvents(platform::LoopEvents* events) override { loop_ = events; }
  unsigned SafetyPeriodMs() override;
  bool ReportsEveryMotion() override { return true; }  // every position arrives as a report
  bool PressHotKeys() override {
    OnToggle();
    return !hotkeys_.Empty();
  }

  // What the user must know about this desktop (no position source, no D-Bus service); empty
  // when everything works.
  const base::String& Notice() const { return notice_; }
  // What ends the program when the compositor has gone (by default the event loop, with 1).
  void OnConnectionLost(std::function<void()> lost) { lost_ = std::move(lost); }
  // Where notices go that arise while the program runs (the portal refused the hotkey, a
  // position source stopped working).
  void OnLaterNotice(std::function<void(const base::String&)> show) {
    laterNotice_ = std::move(show);
  }

  // Every position arrives as a report (the Hyprland source asks on its own and reports only
  // changes), so an idle program wakes only this rarely.
  static constexpr unsigned kSafetyPeriodMs = 60'000;

 private:
  void OnPointerMoved(int x, int y);
  void OnToggle();
  void ApplyToggles();
  // The portal's shortcut goes with the last hotkey.
  void ReleaseShortcut();
  void OnOutputsChanged();

  // Declared in the order they are built; destroyed the other way round, the connection last.
  std::unique_ptr<WaylandConnection> connection_;
  std::vector<LayerBar*> bars_;
  std::unique_ptr<dbus::PointerService> service_;
  std::unique_ptr<dbus::PortalShortcuts> portal_;
  std::unique_ptr<PointerSource> pointerSource_;  // null when none works here
  platform::LoopEvents* loop_ = nullptr;
  platform::ScreenSizes screens_;  // of the outputs' last change
  bool havePointer_ = false;
  base::TPoint pointer_;
  // The bars' looks while no position was ever reported: held back, shown at the first report.
  std::vector<std::pair<LayerBar*, platform::WindowLook>> heldLooks_;
  // The bars whose look asks to be shown, held or not; the source rests while there are none.
  std::vector<LayerBar*> shownBars_;
  bool sourceSeesBars_ = true;
  qt::ToggleHotkeys hotkeys_{[this] { ReleaseShortcut(); }};
  std::unique_ptr<QTimer> toggleTimer_;
  unsigned pendingToggles_ = 0;
  base::String notice_;
  std::function<void(const base::String&)> laterNotice_;
  std::function<void()> lost_;
};

// Our own connection to the compositor on WAYLAND_DISPLAY, made before Qt starts. Null when
// none answers; missing names what the bars need and the compositor lacks.
std::unique_ptr<WaylandConnection> ConnectWayland(std::string& missing);

}  // namespace wayland
