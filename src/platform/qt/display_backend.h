// What the Qt half asks of the display system it runs on: the bars, the pointer, the screen
// sizes, system-wide hotkeys and key names, and the frame the window manager puts around the
// settings window. One implementation per display system; the entry point picks it.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/platform.h"
#include "platform/qt/window_base.h"
#include "platform/screen_cache.h"

namespace qt {

// A native top-level window as Qt names it (QWidget::winId()).
using NativeWindowId = std::uintptr_t;

class DisplayBackend {
 public:
  virtual ~DisplayBackend() = default;

  // A bar: a window of the display system itself, which Qt never paints. dpi: the screen's.
  virtual std::unique_ptr<platform::BarPeer> CreateBar(const platform::WindowState& state,
                                                       int dpi) = 0;

  // In screen pixels.
  virtual bool CursorPos(base::TPoint& pos) = 0;
  virtual platform::ScreenSizes Screens() = 0;

  // System-wide hotkeys, reported to the window's WindowEvents::OnHotKey. modifiers holds
  // base::kMod* bits, key is a virtual-key code.
  virtual bool RegisterHotKey(WindowBase& window, int id, unsigned modifiers, unsigned key) = 0;
  virtual bool UnregisterHotKey(WindowBase& window, int id) = 0;
  // Drops every hotkey of a window that goes away.
  virtual void ForgetHotKeys(WindowBase& window) = 0;
  // `kreuzlicht --toggle` asked through the instance socket: as if the hotkey was pressed.
  // False when no hotkey is registered, so nothing heard it.
  virtual bool PressHotKeys() = 0;
  // The system's name for a virtual-key code; empty when it has none.
  virtual base::String KeyName(unsigned virtualKey) = 0;

  // The frame the window manager has put around a top-level window; none while it has not
  // said (not yet mapped, or no window manager), and none where the settings window is not on
  // this display backend's connection (Wayland, GNOME).
  virtual std::optional<platform::FrameInsets> FrameExtents(NativeWindowId /*window*/) {
    return std::nullopt;
  }
  // Asks the window manager what frame it would give the window, and waits up to timeout for
  // the answer; none when no window manager runs or none answered in time.
  virtual std::optional<platform::FrameInsets> AwaitFrameExtents(
      NativeWindowId /*window*/, std::chrono::milliseconds /*timeout*/) {
    return std::nullopt;
  }

  // Asks the display system to keep a top-level window's pixels while other windows (the bars)
  // cover it, so that uncovering it costs no repaint; nothing where it has no such store.
  virtual void KeepPixels(NativeWindowId /*window*/) {}
  // A top-level window of this program the pointer may cross: where the display system's motion
  // over a window tells the pointer's position, the backend hears it there too; nothing where
  // it needs no such thing.
  virtual void WatchPointerOver(NativeWindowId /*window*/) {}

  // The final look of bars this backend created (Platform::UpdateWindows), sent together; a
  // bar it did not create is passed over.
  virtual void UpdateBars(const std::vector<platform::WindowUpdate>& updates) = 0;
  // Where the backend reports pointer motion, display changes and any other input it reads.
  virtual void SetLoopEvents(platform::LoopEvents* events) = 0;
  // See Platform::SafetyPeriodMs: how often an idle program must read the pointer here.
  virtual unsigned SafetyPeriodMs() = 0;
  // See Platform::ReportsEveryMotion.
  virtual bool ReportsEveryMotion() = 0;
};

}  // namespace qt
