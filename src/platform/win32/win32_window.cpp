// Top-level windows: bars and the settings dialog.
#include "platform/win32/win32_window.h"

#include <algorithm>

#include "platform/coordinate_range.h"
#include "platform/win32/win32_control.h"
#include "platform/win32/win32_dpi.h"
#include "platform/win32/win32_text.h"
#include "platform/win32/win32_window_proc.h"

namespace platform::win32 {
namespace {

constexpr DWORD kFrameStyles = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;

TRect RectOf(HWND hwnd) {
  RECT r{};
  GetWindowRect(hwnd, &r);
  return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

}  // namespace

COLORREF ToColorRef(TColor color) {
  if (color < 0) return GetSysColor(color & 0xFF);
  return static_cast<COLORREF>(color & 0xFFFFFF);
}

bool Win32Window::RegisterWindowClass(HINSTANCE instance) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  // No CS_HREDRAW or CS_VREDRAW: a bar that moves or changes its size keeps the pixels it had (all
  // of one colour), and a resized settings window keeps its fill; only what a resize uncovers is
  // painted. Each control redraws itself when it is laid out again (WM_SETFONT).
  wc.lpfnWndProc = &ObjectWindowProc<Win32Window>;
  wc.hInstance = instance;
  wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
  wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  wc.lpszClassName = kClassName;
  return RegisterClassExW(&wc) != 0;
}

Win32Window::Win32Window(Context& context, const WindowState& state, WindowEvents* events)
    : context_(context),
      events_(events),
      kind_(state.kind),
      mainForm_(state.mainForm),
      bounds_(state.bounds),
      color_(state.color),
      alphaEnabled_(state.alphaBlend),
      alphaValue_(state.alphaBlendValue),
      topmost_(state.topmost),
      visible_(false),
      enabled_(state.enabled),
      borderStyle_(state.borderStyle) {
  brush_ = CreateSolidBrush(ToColorRef(color_));
  const std::wstring caption = Wide(state.caption);
  // A bar's initial size may be empty; the window gets its real size when it is shown.
  const int width = IsBar() ? std::max(bounds_.Width, 1) : bounds_.Width;
  const int height = IsBar() ? std::max(bounds_.Height, 1) : bounds_.Height;
  // A dialog is owned by the hidden loop window, so the main form's window keeps the program's
  // only taskbar entry (choosing it hands the activation on to the dialog).
  // NOTE: an owned window takes on a topmost owner's place; the loop window is not topmost,
  // so the dialog stays an ordinary window below the bars.
  const HWND owner = IsDialog() ? context_.loopWindow : nullptr;
  settingBounds_ = true;
  CreateWindowExW(ExStyle(), kClassName, caption.c_str(), Style(), bounds_.Left, bounds_.Top, width,
                  height, owner, nullptr, context_.instance, this);
  settingBounds_ = false;
  if (!hwnd_) return;
  shownBounds_ = {bounds_.Left, bounds_.Top, width, height};
  ApplyAlpha();
  context_.windows.push_back(this);
  // A bar shows with its first look.
  if (state.visible && IsDialog()) SetVisible(true);
}

Win32Window::~Win32Window() {
  auto& windows = context_.windows;
  windows.erase(std::remove(windows.begin(), windows.end(), this), windows.end());
  for (Win32Control* control : controls_) control->Orphan();
  controls_.clear();
  if (hwnd_) {
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    DestroyWindow(hwnd_);
  }
  ReleaseFonts();
  if (brush_) DeleteObject(brush_);
}

DWORD Win32Window::Style() const {
  DWORD style = WS_CLIPCHILDREN;
  if (!enabled_) style |= WS_DISABLED;
  if (IsBar()) return style | WS_POPUP;
  switch (borderStyle_) {
    case base::TFormBorderStyle::bsNone: return style | WS_POPUP;
    case base::TFormBorderStyle::bsSingle:
    case base::TFormBorderStyle::bsDialog: return style | WS_CAPTION | WS_SYSMENU;
    case base::TFormBorderStyle::bsSizeable: break;
  }
  return style | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
}

DWORD Win32Window::ExStyle() const {
  DWORD ex = 0;
  if (topmost_) ex |= WS_EX_TOPMOST;
  if (mainForm_) ex |= WS_EX_APPWINDOW;
  if (IsBar()) {
    // NOTE: WS_EX_TRANSPARENT makes a window click-through only together with WS_EX_LAYERED.
    ex |= WS_EX_LAYERED | WS_EX_TRANSPARENT;
    // NOTE: Wine gives a WS_EX_NOACTIVATE window no taskbar entry, WS_EX_APPWINDOW or not. The
    // main bar goes without it: it answers MA_NOACTIVATE and hands any activation on to the
    // settings window.
    if (!mainForm_) ex |= WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE;
    return ex;
  }
  ex |= WS_EX_CONTROLPARENT;
  if (borderStyle_ == base::TFormBorderStyle::bsDialog) ex |= WS_EX_DLGMODALFRAME;
  if (alphaEnabled_) ex |= WS_EX_LAYERED;
  return ex;
}

// ---------------------------------------------------------------------------------------------
// Properties

bool Win32Window::TakeLook(const WindowLook& look, unsigned changes, BarPlacement& placement) {
  if (!hwnd_ || !IsBar()) return false;
  // NOTE: mouse messages carry screen coordinates in 16 bits, so every monitor lies inside
  // this range; the part of the bar inside it is every pixel of it that can be on screen.
  constexpr TRect kCoordinateRange{-32768, -32768, 65536, 65536};
  bounds_ = ClipToRange(look.bounds, kCoordinateRange);
  topmost_ = look.topmost;
  visible_ = look.visible;
  if (changes & kChangeColor) ApplyColor(look.color);
  if (changes & kChangeAlpha) {
    alphaEnabled_ = look.alphaBlend;
    alphaValue_ = look.alphaBlendValue;
    ApplyAlpha();
  }
  // A bar with no area shows nothing. A companion is hidden then; the main bar, which carries
  // the taskbar entry, stays mapped with no size where it was (hidden, the entry would go).
  const bool wantArea = visible_ && !bounds_.Empty();
  const bool wantMapped = wantArea || (mainForm_ && (visible_ || mapped_));
  const TRect target = wantArea ? bounds_ : TRect{shownBounds_.Left, shownBounds_.Top, 0, 0};
  const bool move = wantMapped && !(target == shownBounds_);
  const bool restack = (changes & kChangeTopmost) != 0;
  if (!move && !restack && wantMapped == mapped_) return false;
  UINT flags = SWP_NOACTIVATE | SWP_NOOWNERZORDER;
  if (!move) flags |= SWP_NOMOVE | SWP_NOSIZE;
  if (!restack) flags |= SWP_NOZORDER;
  if (wantMapped && !mapped_) flags |= SWP_SHOWWINDOW;
  if (!wantMapped && mapped_) flags |= SWP_HIDEWINDOW;
  placement = {hwnd_, topmost_ ? HWND_TOPMOST : HWND_NOTOPMOST, target, flags};
  if (move) shownBounds_ = target;
  mapped_ = wantMapped;
  return true;
}

void Win32Window::SetBounds(const TRect& outer) {
  bounds_ = outer;
  if (hwnd_) ApplyDialogBounds();
}

void Win32Window::ApplyDialogBounds() {
  settingBounds_ = true;
  SetWindowPos(hwnd_, nullptr, bounds_.Left, bounds_.Top, std::max(bounds_.Width, 0),
               std::max(bounds_.Height, 0), SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
  settingBounds_ = false;
}

void Win32Window::SetColor(TColor color) { ApplyColor(color); }

void Win32Window::ApplyColor(TColor color) {
  color_ = color;
  HBRUSH old = brush_;
  brush_ = CreateSolidBrush(ToColorRef(color_));
  if (old) DeleteObject(old);
  if (hwnd_) InvalidateRect(hwnd_, nullptr, TRUE);
}

void Win32Window::SetAlpha(bool enabled, std::uint8_t value) {
  alphaEnabled_ = enabled;
  alphaValue_ = value;
  ApplyAlpha();
}

void Win32Window::ApplyAlpha() {
  if (!hwnd_) return;
  const BYTE alpha = alphaEnabled_ ? alphaValue_ : 255;
  if (IsDialog()) {
    LONG_PTR ex = GetWindowLongPtrW(hwnd_, GWL_EXSTYLE);
    const LONG_PTR want = alphaEnabled_ ? (ex | WS_EX_LAYERED) : (ex & ~WS_EX_LAYERED);
    if (want != ex) SetWindowLongPtrW(hwnd_, GWL_EXSTYLE, want);
    if (!alphaEnabled_) return;
  }
  // NOTE: a layered window stays invisible until its attributes are set once.
  SetLayeredWindowAttributes(hwnd_, 0, alpha, LWA_ALPHA);
}

void Win32Window::SetTopmost(bool topmost) {
  topmost_ = topmost;
  if (!hwnd_) return;
  SetWindowPos(hwnd_, topmost ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
}

void Win32Window::SetVisible(bool visible) {
  visible_ = visible;
  if (!hwnd_) return;
  if (visible) {
    ShowWindow(hwnd_, SW_SHOW);
    if (!GetFocus() || !IsChild(hwnd_, GetFocus())) FocusFirstTabStop();
  } else {
    ShowWindow(hwnd_, SW_HIDE);
  }
}

void Win32Window::SetEnabled(bool enabled) {
  enabled_ = enabled;
  if (hwnd_) EnableWindow(hwnd_, enabled ? TRUE : FALSE);
}

void Win32Window::SetBorderStyle(base::TFormBorderStyle style) {
  borderStyle_ = style;
  if (!hwnd_ || IsBar()) return;
  const LONG_PTR old = GetWindowLongPtrW(hwnd_, GWL_STYLE);
  SetWindowLongPtrW(hwnd_, GWL_STYLE, (old & ~static_cast<LONG_PTR>(kFrameStyles)) | Style());
  SetWindowPos(hwnd_, nullptr, 0, 0, 0, 0,
               SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32Window::SetCaption(const String& caption) {
  if (hwnd_) SetWindowTextW(hwnd_, Wide(caption).c_str());
}

void Win32Window::BringToFront() {
  if (!hwnd_) return;
  SetWindowPos(hwnd_, topmost_ ? HWND_TOPMOST : HWND_TOP, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | (IsBar() ? SWP_NOACTIVATE : 0));
  if (IsDialog() && visible_) SetForegroundWindow(hwnd_);
}

FrameInsets Win32Window::Frame() const {
  if (IsBar() || borderStyle_ == base::TFormBorderStyle::bsNone) return {};
  RECT r{0, 0, 100, 100};
  AdjustRectForDpi(r, Style(), ExStyle(), Dpi());
  return {-r.left, -r.top, r.right - 100, r.bottom - 100};
}

int Win32Window::Dpi() const { return WindowDpi(hwnd_); }

// ---------------------------------------------------------------------------------------------
// Controls

std::unique_ptr<ControlPeer> Win32Window::CreateControl(const ControlInfo& info,
                                                        ControlEvents* events) {
  std::unique_ptr<Win32Control> control = info.kind == ControlKind::ColorPicker
                                              ? CreateColorGrid(*this, info, events)
                                              : CreateStandardControl(*this, info, events);
  if (control->Created()) AddControl(control.get());
  return control;
}

void Win32Window::AddControl(Win32Control* control) {
  controls_.push_back(control);
  RECT client{};
  GetClientRect(hwnd_, &client);
  control->Layout(Dpi(), client.right);
  OrderTabStops();
}

void Win32Window::RemoveControl(Win32Control* control) {
  controls_.erase(std::remove(controls_.begin(), controls_.end(), control), controls_.end());
  if (lastFocus_ == control->Hwnd()) lastFocus_ = nullptr;
}

// The dialog manager walks tab stops in z-order: order the children by their tab order, the
// controls that are no tab stop after them.
void Win32Window::OrderTabStops() {
  std::vector<Win32Control*> order = controls_;
  std::stable_sort(order.begin(), order.end(), [](const Win32Control* a, const Win32Control* b) {
    const int ka = a->TabOrder() < 0 ? 1 << 30 : a->TabOrder();
    const int kb = b->TabOrder() < 0 ? 1 << 30 : b->TabOrder();
    return ka < kb;
  });
  HWND after = HWND_TOP;
  for (Win32Control* control : order) {
    SetWindowPos(control->Hwnd(), after, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
    after = control->Hwnd();
  }
}

void Win32Window::FocusFirstTabStop() {
  HWND first = GetNextDlgTabItem(hwnd_, nullptr, FALSE);
  if (first) {
    SetFocus(first);
    if (SendMessageW(first, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
      SendMessageW(first, EM_SETSEL, 0, -1);
  }
}

void Win32Window::LayoutControls() {
  RECT client{};
  GetClientRect(hwnd_, &client);
  const int dpi = Dpi();
  for (Win32Control* control : controls_) control->Layout(dpi, client.right);
}

HFONT Win32Window::Font(const base::TFontSpec& info) {
  const auto key = std::make_pair(info.Name, info.Height);
  auto it = fonts_.find(key);
  if (it != fonts_.end()) return it->second;
  HFONT font = CreateFontW(Scale(info.Height, Dpi()), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                           DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                           DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, Wide(info.Name).c_str());
  fonts_.emplace(key, font);
  return font;
}

void Win32Window::ReleaseFonts() {
  for (auto& [key, font] : fonts_)
    if (font) DeleteObject(font);
  fonts_.clear();
}

// ---------------------------------------------------------------------------------------------
// Messages

void Win32Window::ReportBounds() {
  if (settingBounds_ || !IsDialog()) return;
  const TRect now = RectOf(hwnd_);
  if (now == bounds_) return;
  bounds_ = now;
  events_->OnBoundsChanged(now);
}

LRESULT Win32Window::Handle(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_NCCREATE: hwnd_ = hwnd; break;
    case WM_ERASEBKGND: {
      RECT r{};
      GetClientRect(hwnd_, &r);
      FillRect(reinterpret_cast<HDC>(wParam), &r, brush_);
      return 1;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      BeginPaint(hwnd_, &ps);
      EndPaint(hwnd_, &ps);
      return 0;
    }
    case WM_CLOSE: events_->OnCloseRequest(); return 0;
    case WM_HOTKEY: events_->OnHotKey(static_cast<int>(wParam)); return 0;
    case WM_NCDESTROY: hwnd_ = nullptr; return DefWindowProcW(hwnd, msg, wParam, lParam);
    default: break;
  }
  if (IsBar()) {
    switch (msg) {
      case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
      case WM_NCHITTEST: return HTTRANSPARENT;
      case WM_ACTIVATE:
        // The taskbar entry or Alt+Tab chose the main bar: the settings window comes instead
        // (posted: activation does not change while it is being handled).
        if (mainForm_ && LOWORD(wParam) != WA_INACTIVE && context_.loopWindow)
          PostMessageW(context_.loopWindow, kMsgShowSettings, 0, 0);
        return 0;
      case WM_SYSCOMMAND:
        // A bar is never minimized, maximized, moved or sized by the system; the taskbar's
        // restore or minimize of the main bar shows the settings window. Closing it from the
        // taskbar closes the main form.
        if ((wParam & 0xFFF0) == SC_CLOSE) break;
        if (mainForm_) context_.ShowSettings();
        return 0;
      default: break;
    }
    return DefWindowProcW(hwnd_, msg, wParam, lParam);
  }
  switch (msg) {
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
      SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
      return reinterpret_cast<LRESULT>(brush_);
    }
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
    // Moving or sizing the window by its frame runs a modal loop of the system.
    case WM_ENTERSIZEMOVE: context_.ModalLoopEntered(); break;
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
  return DefWindowProcW(hwnd_, msg, wParam, lParam);
}

}  // namespace platform::win32
