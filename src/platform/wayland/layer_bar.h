// A bar: one layer-shell surface on the overlay layer for each output the bar crosses, filled
// with a one-pixel buffer of its colour that the viewporter stretches to the piece's size, or
// where the compositor has no viewporter with a buffer of the piece's size in the output's
// pixels, cut from the pool of its colour. The surfaces take no input (empty input region) and
// no keyboard focus, and ignore exclusive zones. Its look arrives as a whole (Apply): one commit
// per surface whose state changed.
// NOTE: every bar lives on the overlay layer, topmost or not, above every window already (a
// raise has nothing to do); a bar below other windows would need the top layer (set_layer,
// version 2), which the program never asks for.
#pragma once

#include <memory>
#include <vector>

#include "platform/qt/bar_base.h"
#include "platform/wayland/bar_pieces.h"

struct wl_buffer;

namespace wayland {

class ColorPool;
class WaylandConnection;

class LayerBar : public qt::BarBase {
 public:
  // bars: the list of this backend's bars, which the bar joins for its lifetime.
  LayerBar(WaylandConnection& connection, std::vector<LayerBar*>& bars,
           const platform::WindowState& state, int dpi);
  ~LayerBar() override;

  // Sends what differs from the state the surfaces have; the caller flushes. (The pieces hold
  // what they were sent, so the change bits are not needed.)
  void Apply(const platform::WindowLook& look, unsigned changes) override;
  // The outputs changed: cuts the bar into pieces again.
  void Relayout() { Apply(look_, platform::kChangeBounds); }

  struct Piece;  // one surface on one output

 private:
  void DropPieces();

  WaylandConnection& connection_;
  std::vector<LayerBar*>& bars_;
  wl_buffer* buffer_ = nullptr;      // on every piece, stretched by its viewport
  std::shared_ptr<ColorPool> pool_;  // without a viewporter: the pieces' buffers come from it
  platform::TColor bufferColor_ = 0;
  std::uint8_t bufferAlpha_ = 0;
  std::vector<std::unique_ptr<Piece>> pieces_;
  std::vector<BarPiece> wanted_;  // Apply's storage, kept so that a tick allocates nothing
};

}  // namespace wayland
