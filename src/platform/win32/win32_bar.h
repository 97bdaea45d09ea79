// A bar: a layered, click-through popup filled with one colour, never activated. Its look
// arrives only in batches (UpdateBars): colour and opacity at once, place, size, visibility and
// z-order in one DeferWindowPos batch for every bar, so the cross moves as one. Everything about
// the bars' place in the z-order lives here (KeepBarsOnTop too).
#pragma once

#include <windows.h>

#include <memory>
#include <vector>

#include "platform/platform.h"
#include "platform/win32/win32_context.h"
#include "platform/win32/win32_taskbar_entry.h"
#include "platform/win32/win32_window.h"

namespace platform::win32 {

// One bar's entry in a DeferWindowPos batch.
struct BarPlacement {
  HWND hwnd = nullptr;
  HWND insertAfter = nullptr;
  TRect bounds;
  UINT flags = 0;
};

class Win32Bar final : public Win32Window, public BarPeer {
 public:
  Win32Bar(Context& context, const WindowState& state, WindowEvents* events);
  ~Win32Bar() override;

  bool Topmost() const { return topmost_; }
  // The window is on screen with an area.
  bool ShowsArea() const { return mapped_ && shownBounds_.Width > 0 && shownBounds_.Height > 0; }

  int Dpi() const override;

  // Takes the look an update brings. Colour and opacity reach the window at once; a change of
  // place, size, visibility or z-order comes back as the bar's entry in the batch (false: the
  // window stays where it is).
  bool TakeLook(const WindowLook& look, unsigned changes, BarPlacement& placement);

 private:
  LRESULT Handle(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;
  DWORD ExStyle() const;
  void ApplyAlpha();

  // The program's taskbar entry, when this bar's form carries it: a window of its own, so that
  // the four bars are alike.
  std::unique_ptr<TaskbarEntry> taskbarEntry_;
  TRect bounds_;
  bool alphaEnabled_;
  std::uint8_t alphaValue_;
  bool topmost_;

  // What is on screen now.
  TRect shownBounds_{};
  bool mapped_ = false;
};

// Puts the final look of several bars of this backend on screen, their windows moved in one
// batch; a bar of another platform is passed over.
void UpdateBars(const Context& context, const std::vector<WindowUpdate>& updates);
// Raises the shown topmost bars above the rest when a window of another program covers one of
// them, as the context's RaiseGuard decides. Returns when to look again (ms; 0: at the next
// event).
unsigned KeepBarsOnTop(Context& context);

}  // namespace platform::win32
