// A top-level window: a bar (layered, click-through, never activated, filled with one colour)
// or a dialog (framed window with standard controls and a close box).
#pragma once

#include <windows.h>

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "platform/platform.h"
#include "platform/win32/win32_context.h"

namespace platform::win32 {

class Win32Control;

// One bar's entry in a DeferWindowPos batch.
struct BarPlacement {
  HWND hwnd = nullptr;
  HWND insertAfter = nullptr;
  TRect bounds;
  UINT flags = 0;
};

// Puts the final look of several bars on screen, their windows moved in one batch.
void UpdateBars(const std::vector<WindowUpdate>& updates);
// Places bars in one DeferWindowPos batch (one by one should the batch fail).
void PlaceBars(const std::vector<BarPlacement>& batch);

class Win32Window final : public WindowPeer {
 public:
  static constexpr const wchar_t* kClassName = L"KreuzlichtWindow";
  static bool RegisterWindowClass(HINSTANCE instance);

  Win32Window(Context& context, const WindowState& state, WindowEvents* events);
  ~Win32Window() override;

  bool Created() const { return hwnd_ != nullptr; }
  HWND Hwnd() const { return hwnd_; }
  bool IsBar() const { return kind_ == WindowKind::Bar; }
  bool IsDialog() const { return kind_ == WindowKind::Dialog; }
  bool IsMainForm() const { return mainForm_; }
  bool Topmost() const { return topmost_; }
  bool Visible() const { return visible_; }
  // Bars: the window is on screen with an area (a collapsed main bar is not).
  bool ShowsArea() const { return mapped_ && shownBounds_.Width > 0 && shownBounds_.Height > 0; }

  // WindowPeer. Place, colour, opacity, z-order and visibility come one at a time only to the
  // settings window; a bar gets them in batches (TakeLook).
  void SetBounds(const TRect& outer) override;
  void SetColor(TColor color) override;
  void SetAlpha(bool enabled, std::uint8_t value) override;
  void SetTopmost(bool topmost) override;
  void SetVisible(bool visible) override;
  void SetEnabled(bool enabled) override;
  void SetBorderStyle(base::TFormBorderStyle style) override;
  void SetCaption(const String& caption) override;
  void BringToFront() override;
  FrameInsets Frame() const override;
  int Dpi() const override;
  std::unique_ptr<ControlPeer> CreateControl(const ControlInfo& info,
                                             ControlEvents* events) override;

  // Bars: takes the look an update brings. Colour and opacity reach the window at once; a
  // change of place, size, visibility or z-order comes back as the bar's entry in the batch
  // (false: the window stays where it is).
  bool TakeLook(const WindowLook& look, unsigned changes, BarPlacement& placement);

  // Controls and their fonts.
  HFONT Font(const base::TFontSpec& info);
  void AddControl(Win32Control* control);
  void RemoveControl(Win32Control* control);

 private:
  template <class T>
  friend LRESULT CALLBACK ObjectWindowProc(HWND, UINT, WPARAM, LPARAM);
  LRESULT Handle(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  DWORD Style() const;
  DWORD ExStyle() const;
  void ApplyAlpha();
  void ApplyColor(TColor color);
  void ApplyDialogBounds();
  void ReportBounds();
  void LayoutControls();
  void OrderTabStops();
  void FocusFirstTabStop();
  void ReleaseFonts();

  Context& context_;
  WindowEvents* events_;
  WindowKind kind_;
  bool mainForm_;
  HWND hwnd_ = nullptr;
  TRect bounds_;
  TColor color_;
  HBRUSH brush_ = nullptr;
  bool alphaEnabled_;
  std::uint8_t alphaValue_;
  bool topmost_;
  bool visible_;
  bool enabled_;
  base::TFormBorderStyle borderStyle_;

  // Bars: what is on screen now. The main bar, once shown, stays mapped for its taskbar entry:
  // when it shows nothing it keeps its place with no size.
  TRect shownBounds_{};
  bool mapped_ = false;

  // Dialogs.
  bool settingBounds_ = false;
  HWND lastFocus_ = nullptr;
  std::vector<Win32Control*> controls_;
  std::map<std::pair<String, int>, HFONT> fonts_;
};

// The TColor as a colour the GDI takes (system colours resolved).
COLORREF ToColorRef(TColor color);

}  // namespace platform::win32
