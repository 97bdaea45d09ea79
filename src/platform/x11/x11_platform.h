// The Linux/X11 platform: Qt 6 Widgets for the settings window and the event loop, plain xcb
// windows on Qt's own connection for the bars, the pointer, the hotkey and the screen metrics.
#pragma once

#include <QApplication>
#include <map>
#include <memory>

#include "base/atom_table.h"
#include "platform/platform.h"

namespace x11 {

class BarStack;
class HotkeyGrabber;
class PointerTracker;
class ScreenMetrics;
class XcbContext;

class X11Platform : public platform::Platform {
 public:
  X11Platform(std::unique_ptr<QApplication> app, std::unique_ptr<XcbContext> ctx);
  ~X11Platform() override;

  std::unique_ptr<platform::WindowPeer> CreateWindowPeer(const platform::WindowState& state,
                                                         platform::WindowEvents* events) override;
  std::unique_ptr<platform::TimerPeer> CreateTimerPeer(platform::TimerEvents* events) override;

  bool CursorPos(platform::TPoint& pos) override;
  int ScreenWidth() override;
  int ScreenHeight() override;
  int DesktopWidth() override;
  int ScreenDpi() override;

  platform::RegistryHive& CurrentUser() override;

  std::uint16_t AddGlobalAtom(const platform::String& name) override;
  bool RegisterSystemHotKey(platform::WindowPeer& window, int id, unsigned modifiers,
                            unsigned key) override;
  bool UnregisterSystemHotKey(platform::WindowPeer& window, int id) override;
  platform::String KeyName(unsigned virtualKey) override;

  void ShowMessageBox(const platform::String& title, const platform::String& text) override;

  void Run() override;
  void Quit() override;

 private:
  // Declared in the order they are built; destroyed the other way round, Qt last.
  std::unique_ptr<QApplication> app_;
  std::unique_ptr<XcbContext> ctx_;
  std::unique_ptr<BarStack> bars_;
  std::unique_ptr<PointerTracker> pointer_;
  std::unique_ptr<ScreenMetrics> metrics_;
  std::unique_ptr<HotkeyGrabber> hotkeys_;
  std::unique_ptr<platform::RegistryHive> hive_;
  base::AtomTable atoms_;
  bool quitting_ = false;
};

}  // namespace x11
