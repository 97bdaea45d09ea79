// The Linux program's platform: Qt 6 Widgets for the settings window, the message box and the
// event loop, the settings file for the registry, and a display backend for everything that
// speaks to the display system itself (bars, pointer, screen sizes, hotkeys).
#pragma once

#include <QApplication>
#include <functional>
#include <memory>
#include <vector>

#include "base/atom_table.h"
#include "platform/platform.h"
#include "platform/qt/display_backend.h"

namespace qt {

class LinuxPlatform : public platform::Platform {
 public:
  LinuxPlatform(std::unique_ptr<QApplication> app, std::unique_ptr<DisplayBackend> display);
  ~LinuxPlatform() override;

  std::unique_ptr<platform::BarPeer> CreateBarPeer(const platform::WindowState& state,
                                                   platform::WindowEvents* events) override;
  std::unique_ptr<platform::DialogPeer> CreateDialogPeer(const platform::DialogState& state,
                                                         platform::DialogEvents* events) override;
  std::unique_ptr<platform::TimerPeer> CreateTimerPeer(platform::TimerEvents* events) override;
  void UpdateWindows(const std::vector<platform::WindowUpdate>& updates) override;
  void SetLoopEvents(platform::LoopEvents* events) override;
  unsigned SafetyPeriodMs() override;
  bool ReportsEveryMotion() override;

  bool CursorPos(platform::TPoint& pos) override;
  int ScreenWidth() override;
  int ScreenHeight() override;
  base::TRect Desktop() override;

  platform::RegistryHive& CurrentUser() override;

  std::uint16_t AddGlobalAtom(const platform::String& name) override;
  bool RegisterSystemHotKey(platform::DialogPeer& window, int id, unsigned modifiers,
                            unsigned key) override;
  bool UnregisterSystemHotKey(platform::DialogPeer& window, int id) override;
  platform::String KeyName(unsigned virtualKey) override;

  void ShowMessageBox(const platform::String& title, const platform::String& text) override;

  void Run() override;
  void Quit() override;

 private:
  static int ScreenDpi();  // the primary monitor's, which the bars take

  // Declared in the order they are built; destroyed the other way round, Qt last.
  std::unique_ptr<QApplication> app_;
  std::unique_ptr<DisplayBackend> display_;
  std::unique_ptr<platform::RegistryHive> hive_;
  base::AtomTable atoms_;
  std::vector<WindowBase*> dialogs_;  // alive, for the hotkeys registered on them
  bool quitting_ = false;
};

// Starts Qt on its platform plugin qtPlugin (null: the one QT_QPA_PLATFORM or Qt's default
// names), then connects the display backend. Null when connect finds no display.
using DisplayConnector = std::function<std::unique_ptr<DisplayBackend>()>;
std::unique_ptr<platform::Platform> StartLinuxPlatform(const char* qtPlugin,
                                                       const DisplayConnector& connect);

}  // namespace qt
