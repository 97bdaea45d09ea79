// The X11 display backend: plain xcb windows for the bars, on a connection of our own, the
// pointer, the hotkeys, the key names, the screen metrics and the window manager's frame extents.
#pragma once

#include <xcb/xcb.h>

#include <chrono>
#include <memory>
#include <vector>

#include "platform/qt/display_backend.h"
#include "platform/qt/toggle_hotkeys.h"

namespace x11 {

class BarStack;
class HotkeyGrabber;
class KeyboardLayout;
class PointerTracker;
class ScreenMetrics;
class XcbContext;

class X11Display : public qt::DisplayBackend {
 public:
  explicit X11Display(std::unique_ptr<XcbContext> ctx);
  ~X11Display() override;

  std::unique_ptr<platform::BarPeer> CreateBar(const platform::WindowState& state,
                                               int dpi) override;
  bool CursorPos(base::TPoint& pos) override;
  platform::ScreenSizes Screens() override;
  bool RegisterHotKey(qt::WindowBase& window, int id, unsigned modifiers, unsigned key) override;
  bool UnregisterHotKey(qt::WindowBase& window, int id) override;
  void ForgetHotKeys(qt::WindowBase& window) override;
  bool PressHotKeys() override;
  base::String KeyName(unsigned virtualKey) override;
  std::optional<platform::FrameInsets> FrameExtents(qt::NativeWindowId window) override;
  std::optional<platform::FrameInsets> AwaitFrameExtents(
      qt::NativeWindowId window, std::chrono::milliseconds timeout) override;
  void KeepPixels(qt::NativeWindowId window) override;
  void WatchPointerOver(qt::NativeWindowId window) override;
  void UpdateBars(const std::vector<platform::WindowUpdate>& updates) override;
  void SetLoopEvents(platform::LoopEvents* events) override { loop_ = events; }
  unsigned SafetyPeriodMs() override;
  bool ReportsEveryMotion() override;

 private:
  void ReportInput(const xcb_generic_event_t* event);
  bool IsRootPropertyChange(const xcb_generic_event_t* event) const;

  // Declared in the order they are built; destroyed the other way round, the connection last.
  std::unique_ptr<XcbContext> ctx_;
  std::unique_ptr<BarStack> bars_;
  std::unique_ptr<PointerTracker> pointer_;
  std::unique_ptr<ScreenMetrics> metrics_;
  std::unique_ptr<KeyboardLayout> layout_;
  std::unique_ptr<HotkeyGrabber> hotkeys_;
  qt::ToggleHotkeys toggles_;  // every hotkey asked for, grabbed or not: what --toggle presses
  platform::LoopEvents* loop_ = nullptr;
};

// The X11 display on the connection of Qt's xcb platform plugin; null when Qt runs on another
// plugin or the connection has no screen. Call it once QApplication exists.
std::unique_ptr<qt::DisplayBackend> ConnectX11Display();

}  // namespace x11
