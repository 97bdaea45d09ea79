/*
 * Intersects the bar with each shown output in turn and turns a non-empty overlap into a piece in
 * that output's own coordinates.
 */
#include "platform/wayland/bar_pieces.h"

#include "platform/coordinate_range.h"

namespace wayland {

void CutIntoPieces(const base::TWideRect& bar, const std::vector<ShownOutput>& outputs,
                   std::vector<BarPiece>& pieces) {
  pieces.clear();
  for (const ShownOutput& out : outputs) {
    // A bar 40 wide at 1900, across outputs 1920 wide at 0 and 1920, gives local pieces at 1900
    // and 0, each 20 wide.
    const base::TRect part = platform::ClipToRange(bar, out.rect);
    if (part.Empty()) continue;
    // Inside the output: the offsets from its corner fit an int.
    pieces.push_back({out.handle,
                      {static_cast<int>(static_cast<long long>(part.Left) - out.rect.Left),
                       static_cast<int>(static_cast<long long>(part.Top) - out.rect.Top),
                       part.Width, part.Height},
                      out.scale});
  }
}

}  // namespace wayland
