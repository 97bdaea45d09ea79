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
#include "platform/qt/timer_peer.h"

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

  int Run() override;
  void Quit() override;
  // Ends the program with exitCode, from inside the event loop or before it runs.
  void EndLoop(int exitCode);
  // `kreuzlicht --toggle` reached this copy: its hotkeys are pressed; false when it has none.
  bool PressHotKeys() { return display_->PressHotKeys(); }

 private:
  // Hands the display's reports on; after a report of motion it runs the shots that are due,
  // so that the tick a motion makes due runs in the same dispatch.
  class LoopRelay : public platform::LoopEvents {
   public:
    explicit LoopRelay(const std::vector<TimerPeer*>& timers) : timers_(timers) {}
    void OnPointerMotion() override;
    void OnDisplayChanged() override { target->OnDisplayChanged(); }
    void OnInput() override { target->OnInput(); }
    platform::LoopEvents* target = nullptr;

   private:
    const std::vector<TimerPeer*>& timers_;
  };

  static int ScreenDpi();  // the primary monitor's, which the bars take

  // Declared in the order they are built; destroyed the other way round, Qt last.
  std::unique_ptr<QApplication> app_;
  std::unique_ptr<DisplayBackend> display_;
  std::unique_ptr<platform::RegistryHive> hive_;
  base::AtomTable atoms_;
  std::vector<WindowBase*> dialogs_;  // alive, for the hotkeys registered on them
  std::vector<TimerPeer*> timers_;    // alive
  LoopRelay relay_{timers_};
  bool quitting_ = false;
  int exitCode_ = 0;  // of an end the program did not ask for
};

// Starts Qt on its platform plugin qtPlugin (null: the one QT_QPA_PLATFORM or Qt's default
// names), then connects the display backend. Null when connect finds no display.
using DisplayConnector = std::function<std::unique_ptr<DisplayBackend>()>;
std::unique_ptr<LinuxPlatform> StartLinuxPlatform(const char* qtPlugin,
                                                  const DisplayConnector& connect);

}  // namespace qt
