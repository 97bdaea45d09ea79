// A bar: a plain override-redirect xcb window whose background the server fills. It takes no
// input (empty input shape, no input hint) and is never focused. Its look arrives as a whole
// (Apply): one configure request for its geometry and stacking, colour and opacity only when
// they change.
#pragma once

#include <xcb/xcb.h>

#include "platform/qt/bar_base.h"

namespace x11 {

class BarStack;
class XcbContext;

class BarWindow : public qt::BarBase {
 public:
  BarWindow(XcbContext& ctx, BarStack& stack, const platform::WindowState& state, int dpi);
  ~BarWindow() override;

  xcb_window_t Id() const { return window_; }
  bool Mapped() const { return mapped_; }
  bool Topmost() const { return look_.topmost; }
  void Apply(const platform::WindowLook& look, unsigned changes) override;
  void Raise();
  const platform::TWideRect& Bounds() const { return look_.bounds; }

 private:
  void SendOpacity();
  void SendCaption(const platform::String& caption);

  XcbContext& ctx_;
  BarStack& stack_;
  xcb_window_t window_;
  platform::TRect sent_{};  // the geometry the server has: the part of the bar it can hold
  bool mapped_ = false;
};

}  // namespace x11
