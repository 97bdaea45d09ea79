#include "platform/wayland/bar_pieces.h"

#include "platform/coordinate_range.h"

namespace wayland {

std::vector<BarPiece> CutIntoPieces(const base::TWideRect& bar,
                                    const std::vector<base::TRect>& outputs) {
  std::vector<BarPiece> pieces;
  for (int i = 0; i < static_cast<int>(outputs.size()); ++i) {
    const base::TRect& out = outputs[i];
    const base::TRect part = platform::ClipToRange(bar, out);
    if (part.Empty()) continue;
    // Inside the output: the offsets from its corner fit an int.
    pieces.push_back(
        {i,
         {static_cast<int>(static_cast<long long>(part.Left) - out.Left),
          static_cast<int>(static_cast<long long>(part.Top) - out.Top), part.Width, part.Height}});
  }
  return pieces;
}

}  // namespace wayland
