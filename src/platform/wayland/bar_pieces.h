// A bar in the global space of the outputs, cut into the pieces each output shows. Wayland
// places a layer surface on one output, so a bar that crosses two outputs is two surfaces.
#pragma once

#include <vector>

#include "base/types.h"

namespace wayland {

struct BarPiece {
  int output = 0;     // index into the outputs given
  base::TRect local;  // relative to that output's top-left corner, never empty
};

// outputs: each output's logical rectangle in the global space. Parts of the bar outside every
// output are dropped; overlapping outputs (mirrors) each get their piece. Each output is the
// coordinate range its piece is clipped to, so a bar of any size shows its pixels in place.
std::vector<BarPiece> CutIntoPieces(const base::TWideRect& bar,
                                    const std::vector<base::TRect>& outputs);

}  // namespace wayland
