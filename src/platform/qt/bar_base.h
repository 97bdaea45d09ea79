// What every bar of a Linux display backend shares: a window of the display system itself
// with no controls and no frame, created hidden, whose look arrives only as a whole (Apply,
// from the class library's batches): the class library never sets a bar's properties one at a
// time, so those setters do nothing.
#pragma once

#include <memory>

#include "platform/qt/window_base.h"

namespace qt {

class BarBase : public WindowBase {
 public:
  BarBase(const platform::WindowState& state, platform::WindowEvents* events, int dpi)
      : WindowBase(events),
        look_{base::Widen(state.bounds), state.color,   state.alphaBlend,
              state.alphaBlendValue,     state.topmost, false},
        dpi_(dpi) {}

  // Sends the parts of look named in changes (platform::WindowChange bits); the caller flushes.
  virtual void Apply(const platform::WindowLook& look, unsigned changes) = 0;
  const platform::WindowLook& Look() const { return look_; }

  void SetBounds(const platform::TRect&) override {}
  void SetColor(platform::TColor) override {}
  void SetAlpha(bool, std::uint8_t) override {}
  void SetTopmost(bool) override {}
  void SetVisible(bool) override {}
  void SetEnabled(bool) override {}
  void SetBorderStyle(base::TFormBorderStyle) override {}
  platform::FrameInsets Frame() const override { return {}; }
  int Dpi() const override { return dpi_; }
  std::unique_ptr<platform::ControlPeer> CreateControl(const platform::ControlInfo&,
                                                       platform::ControlEvents*) override {
    return std::make_unique<InertControl>();
  }

 protected:
  platform::WindowLook look_;  // what the display system has

 private:
  int dpi_;
};

}  // namespace qt
