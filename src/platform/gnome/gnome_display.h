// The GNOME display backend (Wayland sessions of GNOME Shell): the bars are actors of
// Kreuzlicht's GNOME Shell extension, which also reports the pointer and the monitors and, on
// GNOME before 48, grabs the hotkey; on GNOME 48 and later the hotkey is a global shortcut of
// the desktop portal, and the extension's grab again where the portal cannot bind it. The program
// keeps the tick: each tick's batch reaches the extension in one call. Key names come from
// xkbcommon, as on Wayland.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/qt/display_backend.h"
#include "platform/qt/toggle_hotkeys.h"

namespace dbus {
class PointerService;
class PortalShortcuts;
}  // namespace dbus

namespace gnome {

class ShellBar;
class ShellLink;
struct BarWire;

class GnomeDisplay : public qt::DisplayBackend {
 public:
  // Call once QApplication exists: takes the program's bus name and attaches to the extension.
  GnomeDisplay();
  ~GnomeDisplay() override;

  std::unique_ptr<platform::BarPeer> CreateBar(const platform::WindowState& state,
                                               int dpi) override;
  bool CursorPos(base::TPoint& pos) override;
  platform::ScreenSizes Screens() override { return screens_; }
  bool RegisterHotKey(qt::WindowBase& window, int id, unsigned modifiers, unsigned key) override;
  bool UnregisterHotKey(qt::WindowBase& window, int id) override;
  void ForgetHotKeys(qt::WindowBase& window) override;
  base::String KeyName(unsigned virtualKey) override;
  void UpdateBars(const std::vector<platform::WindowUpdate>& updates) override;
  void SetLoopEvents(platform::LoopEvents* events) override { loop_ = events; }
  // Every position arrives as a report, so an idle program wakes only this rarely.
  unsigned SafetyPeriodMs() override { return 60'000; }
  bool ReportsEveryMotion() override { return true; }
  bool PressHotKeys() override {
    OnToggle();
    return !hotkeys_.Empty();
  }

  // What the user must know (the bus name is taken, the extension refused); empty when all works.
  const base::String& Notice() const { return notice_; }
  // Where notices go that arise while the program runs (the portal refused the hotkey).
  void OnLaterNotice(std::function<void(const base::String&)> show) {
    laterNotice_ = std::move(show);
  }

 private:
  bool Attach();
  void OnExtensionBack();
  void OnPointerMoved(int x, int y);
  void OnMonitorsChanged(const std::vector<base::TRect>& monitors, int primary);
  void OnToggle();
  // The portal binds no key in this run (missing, or failing): the extension grabs it.
  void OnPortalUnusable(const base::String& why);
  bool UsesPortal() const { return portal_ && !portalUnusable_; }
  // The grab or the portal's shortcut goes with the last hotkey.
  void ReleaseShortcut();

  // Declared in the order they are built; destroyed the other way round.
  std::unique_ptr<dbus::PointerService> service_;
  std::unique_ptr<ShellLink> link_;
  std::unique_ptr<dbus::PortalShortcuts> portal_;  // GNOME 48 and later
  std::vector<ShellBar*> bars_;
  std::vector<BarWire> batch_;  // UpdateBars' storage, kept so that a tick allocates less
  unsigned nextBarIndex_ = 0;
  platform::LoopEvents* loop_ = nullptr;
  platform::ScreenSizes screens_;
  bool havePointer_ = false;
  base::TPoint pointer_;
  qt::ToggleHotkeys hotkeys_{[this] { ReleaseShortcut(); }};
  bool portalUnusable_ = false;
  std::string accelerator_;  // grabbed through the extension unless the portal binds the key
  base::String notice_;
  std::function<void(const base::String&)> laterNotice_;
};

}  // namespace gnome
