// The platform of the benchmark build: the real one, with every timer tick counted. Once a
// second the count so far goes to a file, where the benchmark reads ticks per second.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/platform.h"

namespace bench {

class CountingPlatform final : public platform::Platform {
 public:
  CountingPlatform(std::unique_ptr<platform::Platform> inner, std::string countFile);

  void Tick();

  std::unique_ptr<platform::BarPeer> CreateBarPeer(const platform::WindowState& state,
                                                   platform::WindowEvents* events) override {
    return inner_->CreateBarPeer(state, events);
  }
  std::unique_ptr<platform::DialogPeer> CreateDialogPeer(const platform::DialogState& state,
                                                         platform::DialogEvents* events) override {
    return inner_->CreateDialogPeer(state, events);
  }
  std::unique_ptr<platform::TimerPeer> CreateTimerPeer(platform::TimerEvents* events) override;
  void UpdateWindows(const std::vector<platform::WindowUpdate>& updates) override {
    inner_->UpdateWindows(updates);
  }
  void SetLoopEvents(platform::LoopEvents* events) override { inner_->SetLoopEvents(events); }
  unsigned SafetyPeriodMs() override { return inner_->SafetyPeriodMs(); }
  bool ReportsEveryMotion() override { return inner_->ReportsEveryMotion(); }
  std::chrono::steady_clock::time_point Now() override { return inner_->Now(); }
  bool CursorPos(platform::TPoint& pos) override { return inner_->CursorPos(pos); }
  int ScreenWidth() override { return inner_->ScreenWidth(); }
  int ScreenHeight() override { return inner_->ScreenHeight(); }
  platform::TRect Desktop() override { return inner_->Desktop(); }
  platform::RegistryHive& CurrentUser() override { return inner_->CurrentUser(); }
  std::uint16_t AddGlobalAtom(const platform::String& name) override {
    return inner_->AddGlobalAtom(name);
  }
  bool RegisterSystemHotKey(platform::DialogPeer& window, int id, unsigned modifiers,
                            unsigned key) override {
    return inner_->RegisterSystemHotKey(window, id, modifiers, key);
  }
  bool UnregisterSystemHotKey(platform::DialogPeer& window, int id) override {
    return inner_->UnregisterSystemHotKey(window, id);
  }
  platform::String KeyName(unsigned virtualKey) override { return inner_->KeyName(virtualKey); }
  void ShowMessageBox(const platform::String& title, const platform::String& text) override {
    inner_->ShowMessageBox(title, text);
  }
  int Run() override { return inner_->Run(); }
  void Quit() override { inner_->Quit(); }

 private:
  void WriteCount();

  std::unique_ptr<platform::Platform> inner_;
  std::string countFile_;
  std::uint64_t ticks_ = 0;
  std::chrono::steady_clock::time_point written_;
};

}  // namespace bench
