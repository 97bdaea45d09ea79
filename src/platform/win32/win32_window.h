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
  bool Visible() const { return visible_; }
  Context& Shared() const { return context_; }

  // WindowPeer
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

  // Puts a deferred move on screen (bars only defer).
  void ApplyBounds();
  // Fires OnPointerEnter once each time the pointer comes into the bar.
  void TrackPointer(POINT pointer);

  // Controls and their fonts.
  HFONT Font(const base::TFontSpec& info);
  void AddControl(Win32Control* control);
  void RemoveControl(Win32Control* control);

 private:
  static LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(UINT msg, WPARAM wParam, LPARAM lParam);
  DWORD Style() const;
  DWORD ExStyle() const;
  void ApplyAlpha();
  void ApplyColor();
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

  // Bars: what is on screen now.
  TRect shownBounds_{};
  bool shown_ = false;
  bool movePending_ = false;
  bool pointerInside_ = false;

  // Dialogs.
  bool settingBounds_ = false;
  HWND lastFocus_ = nullptr;
  std::vector<Win32Control*> controls_;
  std::map<std::pair<String, int>, HFONT> fonts_;
};

// The TColor as a colour the GDI takes (system colours resolved).
COLORREF ToColorRef(TColor color);

}  // namespace platform::win32
