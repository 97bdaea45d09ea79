// The settings window as the display backends see it, with no Qt in sight: where the
// system-wide hotkeys registered on it report, and when it goes away.
#pragma once

#include <functional>

#include "platform/platform.h"

namespace qt {

class WindowBase : public platform::DialogPeer {
 public:
  explicit WindowBase(platform::DialogEvents* events) : events_(events) {}
  ~WindowBase() override {
    if (onDestroy_) onDestroy_(*this);
  }
  platform::DialogEvents* Events() const { return events_; }
  // Runs when the window goes away (the platform drops its hotkeys then).
  void OnDestroy(std::function<void(WindowBase&)> hook) { onDestroy_ = std::move(hook); }

 private:
  platform::DialogEvents* events_;
  std::function<void(WindowBase&)> onDestroy_;
};

// A control peer that only holds what it is given: the base of the settings window's control
// peers, each of which overrides what its widget shows.
class InertControl : public platform::ControlPeer {
 public:
  void SetText(const platform::String& text) override { text_ = text; }
  platform::String Text() const override { return text_; }
  void SetPosition(int position) override { position_ = position; }
  int Position() const override { return position_; }
  void ShowColorGrid(const platform::ColorGridView&) override {}
  bool OpenColorDialog(platform::TColor, platform::TColor&) override { return false; }

 private:
  platform::String text_;
  int position_ = 0;
};

}  // namespace qt
