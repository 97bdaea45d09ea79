#include "platform/wayland/bar_pieces.h"

#include <algorithm>

namespace wayland {

std::vector<BarPiece> CutIntoPieces(const base::TRect& bar,
                                    const std::vector<base::TRect>& outputs) {
  std::vector<BarPiece> pieces;
  if (bar.Empty()) return pieces;
  // In 64 bits: a bar's right edge may lie past INT_MAX for a far-off pointer.
  const long long barRight = static_cast<long long>(bar.Left) + bar.Width;
  const long long barBottom = static_cast<long long>(bar.Top) + bar.Height;
  for (int i = 0; i < static_cast<int>(outputs.size()); ++i) {
    const base::TRect& out = outputs[i];
    if (out.Empty()) continue;
    const long long left = std::max<long long>(bar.Left, out.Left);
    const long long top = std::max<long long>(bar.Top, out.Top);
    const long long right = std::min(barRight, static_cast<long long>(out.Left) + out.Width);
    const long long bottom = std::min(barBottom, static_cast<long long>(out.Top) + out.Height);
    if (right <= left || bottom <= top) continue;
    pieces.push_back({i,
                      {static_cast<int>(left - out.Left), static_cast<int>(top - out.Top),
                       static_cast<int>(right - left), static_cast<int>(bottom - top)}});
  }
  return pieces;
}

}  // namespace wayland
