// The settings dialog: its frame, its properties one at a time, its controls, their tab order
// and the keyboard focus.
#include "platform/win32/win32_dialog.h"

#include <algorithm>

#include "platform/control_order.h"
#include "platform/win32/win32_control.h"
#include "platform/win32/win32_dpi.h"
#include "platform/win32/win32_text.h"

namespace platform::win32 {
namespace {

constexpr DWORD kFrameStyles = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;

TRect RectOf(HWND hwnd) {
  RECT r{};
  GetWindowRect(hwnd, &r);
  return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

}  // namespace

Win32Dialog::Win32Dialog(Context& context, const DialogState& state, DialogEvents* events)
    : Win32Window(context, events, state.color),
      dialogEvents_(events),
      taskbarEntry_(state.taskbarEntry),
      bounds_(state.bounds),
      alphaEnabled_(state.alphaBlend),
      alphaValue_(state.alphaBlendValue),
      topmost_(state.topmost),
      enabled_(state.enabled),
      borderStyle_(state.borderStyle) {
  // A dialog is owned by the hidden loop window, so the window with the taskbar entry keeps the
  // program's only one (choosing it hands the activation on to the dialog).
  // NOTE: an owned window takes on a topmost owner's place; the loop window is not topmost,
  // so the dialog stays an ordinary window below the bars.
  settingBounds_ = true;
  Create(ExStyle(), Style(), bounds_, context_.loopWindow, state.caption);
  settingBounds_ = false;
  if (!hwnd_) return;
  ApplyAlpha();
  context_.dialogs.push_back(this);
}

Win32Dialog::~Win32Dialog() {
  std::erase(context_.dialogs, this);
  for (Win32Control* control : controls_) control->Orphan();
  controls_.clear();
  Destroy();  // before its fonts go
  ReleaseFonts();
}

DWORD Win32Dialog::Style() const {
  DWORD style = WS_CLIPCHILDREN;
  if (!enabled_) style |= WS_DISABLED;
  switch (borderStyle_) {
    case base::TFormBorderStyle::bsNone: return style | WS_POPUP;
    case base::TFormBorderStyle::bsSingle:
    case base::TFormBorderStyle::bsDialog: return style | WS_CAPTION | WS_SYSMENU;
    case base::TFormBorderStyle::bsSizeable: break;
  }
  return style | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
}

DWORD Win32Dialog::ExStyle() const {
  DWORD ex = WS_EX_CONTROLPARENT;
  if (topmost_) ex |= WS_EX_TOPMOST;
  if (taskbarEntry_) ex |= WS_EX_APPWINDOW;
  if (borderStyle_ == base::TFormBorderStyle::bsDialog) ex |= WS_EX_DLGMODALFRAME;
  if (alphaEnabled_) ex |= WS_EX_LAYERED;
  return ex;
}

// ---------------------------------------------------------------------------------------------
// Properties

void Win32Dialog::SetBounds(const TRect& outer) {
  bounds_ = outer;
  if (hwnd_) ApplyBounds();
}

void Win32Dialog::ApplyBounds() {
  settingBounds_ = true;
  SetWindowPos(hwnd_, nullptr, bounds_.Left, bounds_.Top, std::max(bounds_.Width, 0),
               std::max(bounds_.Height, 0), SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
  settingBounds_ = false;
}

void Win32Dialog::SetColor(TColor color) { ApplyColor(color); }

void Win32Dialog::SetAlpha(bool enabled, std::uint8_t value) {
  alphaEnabled_ = enabled;
  alphaValue_ = value;
  ApplyAlpha();
}

void Win32Dialog::ApplyAlpha() {
  if (!hwnd_) return;
  LONG_PTR ex = GetWindowLongPtrW(hwnd_, GWL_EXSTYLE);
  const LONG_PTR want = alphaEnabled_ ? (ex | WS_EX_LAYERED) : (ex & ~WS_EX_LAYERED);
  if (want != ex) SetWindowLongPtrW(hwnd_, GWL_EXSTYLE, want);
  // NOTE: a layered window stays invisible until its attributes are set once.
  if (alphaEnabled_) SetLayeredWindowAttributes(hwnd_, 0, alphaValue_, LWA_ALPHA);
}

void Win32Dialog::SetTopmost(bool topmost) {
  topmost_ = topmost;
  if (!hwnd_) return;
  SetWindowPos(hwnd_, topmost ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
}

void Win32Dialog::SetVisible(bool visible) {
  visible_ = visible;
  if (!hwnd_) return;
  if (visible) {
    ShowWindow(hwnd_, SW_SHOW);
    if (!GetFocus() || !IsChild(hwnd_, GetFocus())) FocusFirstTabStop();
  } else {
    ShowWindow(hwnd_, SW_HIDE);
  }
}

void Win32Dialog::SetEnabled(bool enabled) {
  enabled_ = enabled;
  if (hwnd_) EnableWindow(hwnd_, enabled ? TRUE : FALSE);
}

void Win32Dialog::SetBorderStyle(base::TFormBorderStyle style) {
  borderStyle_ = style;
  if (!hwnd_) return;
  const LONG_PTR old = GetWindowLongPtrW(hwnd_, GWL_STYLE);
  SetWindowLongPtrW(hwnd_, GWL_STYLE, (old & ~static_cast<LONG_PTR>(kFrameStyles)) | Style());
  SetWindowPos(hwnd_, nullptr, 0, 0, 0, 0,
               SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32Dialog::SetCaption(const String& caption) {
  if (hwnd_) SetWindowTextW(hwnd_, Wide(caption).c_str());
}

void Win32Dialog::BringToFront() {
  if (!hwnd_) return;
  SetWindowPos(hwnd_, topmost_ ? HWND_TOPMOST : HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  if (visible_) SetForegroundWindow(hwnd_);
}

FrameInsets Win32Dialog::Frame() const {
  if (borderStyle_ == base::TFormBorderStyle::bsNone) return {};
  RECT r{0, 0, 100, 100};
  AdjustRectForDpi(r, Style(), ExStyle(), Dpi());
  return {-r.left, -r.top, r.right - 100, r.bottom - 100};
}

int Win32Dialog::Dpi() const { return WindowDpi(hwnd_); }

// ---------------------------------------------------------------------------------------------
// Controls

std::unique_ptr<ControlPeer> Win32Dialog::CreateControl(const ControlInfo& info,
                                                        ControlEvents* events) {
  std::unique_ptr<Win32Control> control = info.kind == ControlKind::ColorPicker
                                              ? CreateColorGrid(*this, info, events)
                                              : CreateStandardControl(*this, info, events);
  if (control->Created()) AddControl(control.get());
  return control;
}

void Win32Dialog::AddControl(Win32Control* control) {
  controls_.push_back(control);
  RECT client{};
  GetClientRect(hwnd_, &client);
  control->Layout(Dpi(), client.right);
  OrderTabStops();
}

void Win32Dialog::RemoveControl(Win32Control* control) {
  controls_.erase(std::remove(controls_.begin(), controls_.end(), control), controls_.end());
  if (lastFocus_ == control->Hwnd()) lastFocus_ = nullptr;
}

// The dialog manager walks tab stops in z-order, and screen readers name a control by the
// label just before it: each label goes right before the control it names.
void Win32Dialog::OrderTabStops() {
  std::vector<ControlInfo> infos;
  infos.reserve(controls_.size());
  for (const Win32Control* control : controls_) infos.push_back(control->Info());
  HWND after = HWND_TOP;
  for (const std::size_t i : ChildOrder(infos)) {
    const HWND hwnd = controls_[i]->Hwnd();
    SetWindowPos(hwnd, after, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
    after = hwnd;
    // NOTE: the colour picker is of a class screen readers do not know; they read its window
    // text as its name, which its label gives.
    const int named = LabelledControl(infos, i);
    if (named >= 0 && infos[static_cast<std::size_t>(named)].kind == ControlKind::ColorPicker)
      SetWindowTextW(controls_[static_cast<std::size_t>(named)]->Hwnd(),
                     Wide(infos[i].text).c_str());
  }
}

void Win32Dialog::FocusFirstTabStop() {
  HWND first = GetNextDlgTabItem(hwnd_, nullptr, FALSE);
  if (first) {
    SetFocus(first);
    if (SendMessageW(first, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
      SendMessageW(first, EM_SETSEL, 0, -1);
  }
}

void Win32Dialog::LayoutControls() {
  RECT client{};
  GetClientRect(hwnd_, &client);
  const int dpi = Dpi();
  for (Win32Control* control : controls_) control->Layout(dpi, client.right);
}

HFONT Win32Dialog::Font(const base::TFontSpec& info) {
  const auto key = std::make_pair(info.Name, info.Height);
  auto it = fonts_.find(key);
  if (it != fonts_.end()) return it->second;
  HFONT font = CreateFontW(Scale(info.Height, Dpi()), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                           DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                           DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, Wide(info.Name).c_str());
  fonts_.emplace(key, font);
  return font;
}

void Win32Dialog::ReleaseFonts() {
  for (auto& [key, font] : fonts_)
    if (font) DeleteObject(font);
  fonts_.clear();
}

// ---------------------------------------------------------------------------------------------
// Messages

void Win32Dialog::ReportBounds() {
  if (settingBounds_) return;
  const TRect now = RectOf(hwnd_);
  if (now == bounds_) return;
  bounds_ = now;
  dialogEvents_->OnBoundsChanged(now);
}

LRESULT Win32Dialog::Handle(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_HOTKEY: dialogEvents_->OnHotKey(static_cast<int>(wParam)); return 0;
    case WM_COMMAND:
      if (HIWORD(wParam) == BN_CLICKED && lParam) {
        const HWND from = reinterpret_cast<HWND>(lParam);
        for (Win32Control* control : controls_)
          if (control->Hwnd() == from) {
            control->Clicked();
            break;
          }
      }
      return 0;
    case WM_CTLCOLORSTATIC: {
      const HDC dc = reinterpret_cast<HDC>(wParam);
      SetBkColor(dc, ToColorRef(color_));
      // Text on the face of a dialog in the colour the system gives it (High Contrast too).
      SetTextColor(dc, GetSysColor(color_ == base::clBtnFace ? COLOR_BTNTEXT : COLOR_WINDOWTEXT));
      return reinterpret_cast<LRESULT>(brush_);
    }
    case WM_SYSCOLORCHANGE:
    case WM_SETTINGCHANGE:
      // NOTE: only top-level windows hear of a change of the system's colours or settings; the
      // common controls need it passed on to draw in the new scheme.
      Win32Window::Handle(hwnd, msg, wParam, lParam);
      for (Win32Control* control : controls_) SendMessageW(control->Hwnd(), msg, wParam, lParam);
      RedrawWindow(hwnd_, nullptr, nullptr,
                   RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
      return 0;
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE) {
        const HWND focus = GetFocus();
        if (focus && IsChild(hwnd_, focus)) lastFocus_ = focus;
      } else if (lastFocus_ && IsWindow(lastFocus_)) {
        SetFocus(lastFocus_);
      } else {
        FocusFirstTabStop();
      }
      return 0;
    case WM_SETFOCUS:
      if (lastFocus_ && IsWindow(lastFocus_))
        SetFocus(lastFocus_);
      else
        FocusFirstTabStop();
      return 0;
    case WM_SIZE: LayoutControls(); break;
    // Moving or sizing the window by its frame, and its menus, run modal loops of the system.
    case WM_ENTERSIZEMOVE:
    case WM_ENTERMENULOOP: context_.ModalLoopEntered(); break;
    case WM_WINDOWPOSCHANGED:
      DefWindowProcW(hwnd_, msg, wParam, lParam);
      ReportBounds();
      return 0;
    case WM_DPICHANGED: {
      const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
      auto old = std::move(fonts_);
      fonts_.clear();
      settingBounds_ = true;
      SetWindowPos(hwnd_, nullptr, suggested->left, suggested->top,
                   suggested->right - suggested->left, suggested->bottom - suggested->top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      settingBounds_ = false;
      LayoutControls();
      for (auto& [key, font] : old)
        if (font) DeleteObject(font);
      ReportBounds();
      return 0;
    }
    default: break;
  }
  return Win32Window::Handle(hwnd, msg, wParam, lParam);
}

}  // namespace platform::win32
