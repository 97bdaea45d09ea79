// The settings dialog: a framed window with standard controls and a close box, changed one
// property at a time. System-wide hotkeys are registered on it.
#pragma once

#include <windows.h>

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "platform/platform.h"
#include "platform/win32/win32_context.h"
#include "platform/win32/win32_window.h"

namespace platform::win32 {

class Win32Control;

class Win32Dialog final : public Win32Window, public DialogPeer {
 public:
  Win32Dialog(Context& context, const DialogState& state, DialogEvents* events);
  ~Win32Dialog() override;

  bool Visible() const { return visible_; }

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

  // Controls and their fonts.
  HFONT Font(const base::TFontSpec& info);
  void AddControl(Win32Control* control);
  // Called from the control's destructor while its window still exists, so that a remembered focus
  // on that window can be dropped.
  void RemoveControl(Win32Control* control);

 private:
  LRESULT Handle(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;
  DWORD Style() const;
  DWORD ExStyle() const;
  void ApplyAlpha();
  void ApplyBounds();
  void ReportBounds();
  void LayoutControls();
  void OrderTabStops();
  void FocusFirstTabStop();
  void ReleaseFonts();

  DialogEvents* dialogEvents_;
  bool taskbarEntry_;
  // The outer rectangle last set or reported; ReportBounds stays silent while the window still
  // matches it.
  TRect bounds_;
  bool alphaEnabled_;
  std::uint8_t alphaValue_;
  bool topmost_;
  bool visible_ = false;
  bool enabled_;
  base::TFormBorderStyle borderStyle_;

  // True while the dialog itself creates, moves or sizes its window. The resulting
  // WM_WINDOWPOSCHANGED arrives inside that call, and ReportBounds then does not report it as a
  // change.
  bool settingBounds_ = false;
  // The child that had the focus when the dialog was deactivated, given it back on activation if
  // the window still exists.
  HWND lastFocus_ = nullptr;
  // Not owned: CreateControl hands ownership to its caller. Controls that outlive the dialog are
  // orphaned by its destructor.
  std::vector<Win32Control*> controls_;
  // Keyed by name and unscaled height, while the handles are made for the current DPI, so
  // WM_DPICHANGED has to empty the map.
  std::map<std::pair<String, int>, HFONT> fonts_;
};

}  // namespace platform::win32
