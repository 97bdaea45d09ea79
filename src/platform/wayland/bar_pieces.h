// A bar in the global space of the outputs, cut into the pieces each output shows. Wayland
// places a layer surface on one output, so a bar that crosses two outputs is two surfaces.
#pragma once

#include <vector>

#include "base/types.h"
#include "platform/wayland/outputs.h"

namespace wayland {

struct BarPiece {
  wl_output* output = nullptr;
  base::TRect local;  // relative to that output's top-left corner, never empty
  int scale = 1;      // the output's
};

// Fills pieces (the caller's storage, kept from one tick to the next) with the bar's piece on
// each output. Parts of the bar outside every output are dropped; overlapping outputs (mirrors)
// each get their piece. Each output is the coordinate range its piece is clipped to, so a bar
// of any size shows its pixels in place.
void CutIntoPieces(const base::TWideRect& bar, const std::vector<ShownOutput>& outputs,
                   std::vector<BarPiece>& pieces);

}  // namespace wayland
