// A bar: one layer-shell surface on the overlay layer for each output the bar crosses, filled
// with a one-pixel buffer of its colour that the viewporter stretches to the piece's size. The
// surfaces take no input (empty input region) and no keyboard focus, and ignore exclusive
// zones. Its look arrives as a whole (Apply): one commit per surface whose state changed.
#pragma once

#include <memory>
#include <vector>

#include "platform/qt/window_base.h"

struct wl_buffer;

namespace wayland {

class WaylandConnection;

class LayerBar : public qt::WindowBase {
 public:
  // bars: the list of this backend's bars, which the bar joins for its lifetime.
  LayerBar(WaylandConnection& connection, std::vector<LayerBar*>& bars,
           const platform::WindowState& state, platform::WindowEvents* events, int dpi);
  ~LayerBar() override;

  void SetBounds(const platform::TRect& outer) override;
  void SetColor(platform::TColor color) override;
  void SetAlpha(bool enabled, std::uint8_t value) override;
  void SetTopmost(bool topmost) override;
  void SetVisible(bool visible) override;
  void SetEnabled(bool) override {}
  void SetBorderStyle(base::TFormBorderStyle) override {}
  void SetCaption(const platform::String&) override {}
  void BringToFront() override {}  // the overlay layer is above every window already
  platform::FrameInsets Frame() const override { return {}; }
  int Dpi() const override { return dpi_; }
  std::unique_ptr<platform::ControlPeer> CreateControl(const platform::ControlInfo&,
                                                       platform::ControlEvents*) override {
    return std::make_unique<qt::InertControl>();
  }

  // Sends what differs from the state the surfaces have; the caller flushes. (The pieces hold
  // what they were sent, so the change bits are not needed.)
  void Apply(const platform::WindowLook& look, unsigned changes);
  // The outputs changed: cuts the bar into pieces again.
  void Relayout() { Apply(look_, platform::kChangeBounds); }

  struct Piece;  // one surface on one output

 private:
  void DropPieces();

  WaylandConnection& connection_;
  std::vector<LayerBar*>& bars_;
  int dpi_;
  platform::WindowLook look_;
  wl_buffer* buffer_ = nullptr;  // on every piece
  platform::TColor bufferColor_ = 0;
  std::uint8_t bufferAlpha_ = 0;
  std::vector<std::unique_ptr<Piece>> pieces_;
};

}  // namespace wayland
