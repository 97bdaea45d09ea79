// What every bar of a Linux display backend shares: a window of the display system itself
// with no controls and no frame, whose look arrives as a whole (Apply, from the class
// library's batches). A single property change goes the way of a batch of one.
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

  void SetBounds(const platform::TRect& outer) override {
    Change(platform::kChangeBounds,
           [&](platform::WindowLook& l) { l.bounds = base::Widen(outer); });
  }
  void SetColor(platform::TColor color) override {
    Change(platform::kChangeColor, [&](platform::WindowLook& l) { l.color = color; });
  }
  void SetAlpha(bool enabled, std::uint8_t value) override {
    Change(platform::kChangeAlpha, [&](platform::WindowLook& l) {
      l.alphaBlend = enabled;
      l.alphaBlendValue = value;
    });
  }
  void SetTopmost(bool topmost) override {
    Change(platform::kChangeTopmost, [&](platform::WindowLook& l) { l.topmost = topmost; });
  }
  void SetVisible(bool visible) override {
    Change(platform::kChangeVisible, [&](platform::WindowLook& l) { l.visible = visible; });
  }
  void SetEnabled(bool) override {}
  void SetBorderStyle(base::TFormBorderStyle) override {}
  platform::FrameInsets Frame() const override { return {}; }
  int Dpi() const override { return dpi_; }
  std::unique_ptr<platform::ControlPeer> CreateControl(const platform::ControlInfo&,
                                                       platform::ControlEvents*) override {
    return std::make_unique<InertControl>();
  }

 protected:
  // Shows a bar created visible, once the backend's own part of it exists.
  void ShowIfCreatedVisible(const platform::WindowState& state) {
    if (state.visible) SetVisible(true);
  }

  platform::WindowLook look_;  // what the display system has

 private:
  template <class Edit>
  void Change(unsigned change, Edit edit) {
    platform::WindowLook look = look_;
    edit(look);
    Apply(look, change);
  }

  int dpi_;
};

}  // namespace qt
