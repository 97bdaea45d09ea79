// A bar: a plain override-redirect xcb window whose background the server fills. It takes no
// input (empty input shape, no input hint) and is never focused. Its look arrives as a whole
// (Apply): one configure request for its geometry and stacking, colour and opacity only when
// they change.
#pragma once

#include <xcb/xcb.h>

#include "platform/qt/window_base.h"

namespace x11 {

class BarStack;
class XcbContext;

class BarWindow : public qt::WindowBase {
 public:
  BarWindow(XcbContext& ctx, BarStack& stack, const platform::WindowState& state,
            platform::WindowEvents* events, int dpi);
  ~BarWindow() override;

  void SetBounds(const platform::TRect& outer) override;
  void SetColor(platform::TColor color) override;
  void SetAlpha(bool enabled, std::uint8_t value) override;
  void SetTopmost(bool topmost) override;
  void SetVisible(bool visible) override;
  void SetEnabled(bool) override {}
  void SetBorderStyle(base::TFormBorderStyle) override {}
  void SetCaption(const platform::String& caption) override;
  void BringToFront() override;
  platform::FrameInsets Frame() const override { return {}; }
  int Dpi() const override { return dpi_; }
  std::unique_ptr<platform::ControlPeer> CreateControl(const platform::ControlInfo&,
                                                       platform::ControlEvents*) override {
    return std::make_unique<qt::InertControl>();
  }

  xcb_window_t Id() const { return window_; }
  bool Mapped() const { return mapped_; }
  bool Topmost() const { return look_.topmost; }
  // Sends the parts of look named in changes (platform::WindowChange bits); the caller flushes.
  void Apply(const platform::WindowLook& look, unsigned changes);
  void Raise();
  const platform::TWideRect& Bounds() const { return look_.bounds; }

 private:
  void SendOpacity();

  XcbContext& ctx_;
  BarStack& stack_;
  xcb_window_t window_;
  int dpi_;
  platform::WindowLook look_;
  platform::TRect sent_{};  // the geometry the server has: the part of the bar it can hold
  bool mapped_ = false;
};

}  // namespace x11
