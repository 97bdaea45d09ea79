// What every window of the Linux program shares, Qt's settings window and a display backend's
// bars alike: the events it reports to the class library.
#pragma once

#include <functional>

#include "platform/platform.h"

namespace qt {

class WindowBase : public platform::WindowPeer {
 public:
  explicit WindowBase(platform::WindowEvents* events) : events_(events) {}
  ~WindowBase() override {
    if (onDestroy_) onDestroy_(*this);
  }
  platform::WindowEvents* Events() const { return events_; }
  // Runs when the window goes away (the platform drops its hotkeys then).
  void OnDestroy(std::function<void(WindowBase&)> hook) { onDestroy_ = std::move(hook); }

 private:
  platform::WindowEvents* events_;
  std::function<void(WindowBase&)> onDestroy_;
};

// A control peer for windows that hold no controls (bars).
class InertControl : public platform::ControlPeer {
 public:
  void SetText(const platform::String& text) override { text_ = text; }
  platform::String Text() const override { return text_; }
  void SetRange(int, int) override {}
  void SetPosition(int position) override { position_ = position; }
  int Position() const override { return position_; }
  void ShowColorGrid(const platform::ColorGridView&) override {}
  bool OpenColorDialog(platform::TColor, platform::TColor&) override { return false; }

 private:
  platform::String text_;
  int position_ = 0;
};

}  // namespace qt
