// The settings window's standard controls: label, edit box, push button and track bar.
#include "platform/win32/win32_control.h"

#include <commctrl.h>

#include <algorithm>

#include "platform/win32/win32_dpi.h"
#include "platform/win32/win32_text.h"
#include "platform/win32/win32_dialog.h"

namespace platform::win32 {

base::String WindowText(HWND hwnd) {
  if (!hwnd) return {};
  const int length = GetWindowTextLengthW(hwnd);
  if (length <= 0) return {};
  // One element more than the length, for the terminating null: a text of 5 characters gets a
  // buffer of 6, and GetWindowTextW is told 6.
  std::wstring buffer(static_cast<std::size_t>(length) + 1, L'\0');
  const int got = GetWindowTextW(hwnd, buffer.data(), length + 1);
  // The count really copied decides the result, since GetWindowTextLengthW may report more
  // characters than the text has.
  return FromWide(buffer.data(), static_cast<std::size_t>(std::max(got, 0)));
}

Win32Control::Win32Control(Win32Dialog& parent, const ControlInfo& info, ControlEvents* events)
    : parent_(&parent), info_(info), events_(events) {}

// The window must still be known when RemoveControl runs, because the dialog compares it with its
// remembered focus. After Orphan() both pointers are null and nothing is left to undo.
Win32Control::~Win32Control() {
  if (parent_) parent_->RemoveControl(this);
  if (hwnd_) DestroyWindow(hwnd_);
}

// Works from the unscaled 96-dpi bounds each time, so repeated DPI changes add up no rounding
// errors: at 144 dpi a Left of 10 becomes 15. A control aligned to the top ignores its Left, Top
// and Width and spans the client area.
void Win32Control::Layout(int dpi, int clientWidth) {
  if (!hwnd_ || !parent_) return;
  const TRect& b = info_.bounds;
  const bool top = info_.align == base::TAlign::alTop;
  const int width = top ? clientWidth : Scale(b.Width, dpi);
  SetWindowPos(hwnd_, nullptr, top ? 0 : Scale(b.Left, dpi), top ? 0 : Scale(b.Top, dpi), width,
               Scale(b.Height, dpi), SWP_NOZORDER | SWP_NOACTIVATE);
  // The font belongs to the dialog, which shares it between controls. It is sent at each layout
  // because a DPI change replaces the fonts, and the old ones are deleted only after this has run.
  SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(parent_->Font(info_.font)), TRUE);
}

void Win32Control::Clicked() {
  if (events_) events_->OnClick();
}

void Win32Control::SetText(const String& text) {
  if (hwnd_) SetWindowTextW(hwnd_, Wide(text).c_str());
}

String Win32Control::Text() const { return WindowText(hwnd_); }

namespace {

class TrackBar final : public Win32Control {
 public:
  using Win32Control::Win32Control;
  void SetPosition(int position) override { SendMessageW(hwnd_, TBM_SETPOS, TRUE, position); }
  int Position() const override { return static_cast<int>(SendMessageW(hwnd_, TBM_GETPOS, 0, 0)); }
};

}  // namespace

std::unique_ptr<Win32Control> CreateStandardControl(Win32Dialog& parent, const ControlInfo& info,
                                                    ControlEvents* events) {
  std::unique_ptr<Win32Control> control;
  const wchar_t* className = L"STATIC";
  DWORD style = WS_CHILD | WS_VISIBLE;
  DWORD exStyle = 0;
  // A negative tab order keeps the control out of the Tab sequence.
  if (info.tabOrder >= 0) style |= WS_TABSTOP;
  switch (info.kind) {
    case ControlKind::Label:
      style |= info.alignment == base::TAlignment::taRightJustify ? SS_RIGHT
               : info.alignment == base::TAlignment::taCenter     ? SS_CENTER
                                                                  : SS_LEFT;
      break;
    case ControlKind::Edit:
      className = L"EDIT";
      style |= ES_AUTOHSCROLL;
      exStyle |= WS_EX_CLIENTEDGE;
      break;
    case ControlKind::Button:
      className = L"BUTTON";
      style |= BS_PUSHBUTTON;
      break;
    case ControlKind::TrackBar:
      className = TRACKBAR_CLASSW;
      style |= TBS_HORZ | TBS_BOTTOM | TBS_AUTOTICKS;
      break;
    case ControlKind::ColorPicker: break;
  }
  if (info.kind == ControlKind::TrackBar)
    control = std::make_unique<TrackBar>(parent, info, events);
  else
    control = std::make_unique<Win32Control>(parent, info, events);
  const std::wstring text = info.kind == ControlKind::TrackBar ? L"" : Wide(info.text);
  // Created with no size: AddControl lays the control out once its handle is set.
  HWND hwnd = CreateWindowExW(exStyle, className, text.c_str(), style, 0, 0, 0, 0, parent.Hwnd(),
                              nullptr, GetModuleHandleW(nullptr), nullptr);
  // The caller gets an object even without a window; CreateControl tests Created() before it lists
  // the control.
  if (!hwnd) return control;
  control->SetHandle(hwnd);
  if (info.kind == ControlKind::TrackBar) {
    SendMessageW(hwnd, TBM_SETTICFREQ, 16, 0);
    SendMessageW(hwnd, TBM_SETPAGESIZE, 0, 16);
    // The range goes in before the position, which a track bar clamps to its current range. With
    // the default range of 0 to 100, a position of 200 set first would end up as 100.
    SendMessageW(hwnd, TBM_SETRANGEMIN, FALSE, info.min);
    SendMessageW(hwnd, TBM_SETRANGEMAX, TRUE, info.max);
    control->SetPosition(info.position);
  }
  return control;
}

}  // namespace platform::win32
