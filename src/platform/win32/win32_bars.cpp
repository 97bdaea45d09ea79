// The bars' looks on screen: every bar that moves, resizes, appears, disappears or changes its
// z-order goes into one DeferWindowPos batch, so the cross moves as one.
#include <windows.h>

#include "platform/win32/win32_window.h"

namespace platform::win32 {
namespace {

void PlaceOne(const BarPlacement& p) {
  SetWindowPos(p.hwnd, p.insertAfter, p.bounds.Left, p.bounds.Top, p.bounds.Width, p.bounds.Height,
               p.flags);
}

}  // namespace

void PlaceBars(const std::vector<BarPlacement>& batch) {
  if (batch.empty()) return;
  if (HDWP positions = BeginDeferWindowPos(static_cast<int>(batch.size()))) {
    for (const BarPlacement& p : batch) {
      positions = DeferWindowPos(positions, p.hwnd, p.insertAfter, p.bounds.Left, p.bounds.Top,
                                 p.bounds.Width, p.bounds.Height, p.flags);
      if (!positions) break;
    }
    if (positions && EndDeferWindowPos(positions)) return;
  }
  // NOTE: a DeferWindowPos that fails drops the whole batch; the bars then go one by one.
  for (const BarPlacement& p : batch) PlaceOne(p);
}

void UpdateBars(const std::vector<WindowUpdate>& updates) {
  std::vector<BarPlacement> batch;
  batch.reserve(updates.size());
  for (const WindowUpdate& update : updates) {
    auto* bar = dynamic_cast<Win32Window*>(update.window);
    BarPlacement placement;
    if (bar && bar->TakeLook(update.look, update.changes, placement)) batch.push_back(placement);
  }
  PlaceBars(batch);
}

}  // namespace platform::win32
