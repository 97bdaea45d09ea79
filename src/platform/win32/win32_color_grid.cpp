// Our colour picker: an owner-drawn grid of the swatches the class library lays out
// (ColorGridView). Keys (arrows, Home/End, Space/Enter) and clicks go to the class library,
// which sends the grid back; the "…" cell's colour dialog is the system's. Screen readers get
// its name from its label (the window text) and the selected colour as its value.
#include <windows.h>

#include <commdlg.h>

#include <algorithm>
#include <optional>

#include "platform/color_grid_cells.h"
#include "platform/win32/win32_accessible_value.h"
#include "platform/win32/win32_control.h"
#include "platform/win32/win32_dpi.h"
#include "platform/win32/win32_dialog.h"
#include "platform/win32/win32_text.h"
#include "platform/win32/win32_window_proc.h"

namespace platform::win32 {
namespace {

constexpr const wchar_t* kGridClass = L"KreuzlichtColorGrid";

// Keys outside the grid's set give nullopt, and Handle then leaves them to DefWindowProcW.
std::optional<GridKey> ToGridKey(WPARAM key) {
  switch (key) {
    case VK_LEFT: return GridKey::Left;
    case VK_RIGHT: return GridKey::Right;
    case VK_UP: return GridKey::Up;
    case VK_DOWN: return GridKey::Down;
    case VK_HOME: return GridKey::Home;
    case VK_END: return GridKey::End;
    case VK_SPACE: return GridKey::Space;
    case VK_RETURN: return GridKey::Enter;
    default: return std::nullopt;
  }
}

// Paints from its own copy of the grid view and never changes the selection itself: keys and
// clicks go out through events_, and a new state comes in only through ShowColorGrid.
class ColorGrid final : public Win32Control {
 public:
  ColorGrid(Win32Dialog& parent, const ControlInfo& info, ControlEvents* events)
      : Win32Control(parent, info, events), grid_(info.colorGrid), flatColor_(info.flatColor) {}

  void ShowColorGrid(const ColorGridView& grid) override {
    grid_ = grid;
    // The check matters: InvalidateRect with a null window would repaint every window on the
    // desktop.
    if (hwnd_) InvalidateRect(hwnd_, nullptr, FALSE);
    UpdateValue();
  }

  void UpdateValue() {
    const auto selected = static_cast<std::size_t>(grid_.selected);
    // The sign is tested on the original index, since -1 cast to size_t becomes a huge number.
    // With no valid selection the value becomes empty text, so an old colour is not read out.
    if (grid_.selected < 0 || selected >= grid_.cells.size()) {
      value_.Set(hwnd_, {});
      return;
    }
    const COLORREF color = ToColorRef(grid_.cells[selected].color);
    value_.Set(hwnd_, Wide(ColorValueText(GetRValue(color), GetGValue(color), GetBValue(color))));
  }

  bool OpenColorDialog(TColor initial, TColor& chosen) override {
    CHOOSECOLORW cc{};
    cc.lStructSize = sizeof cc;
    // The owner is the top-level window, not this child, so the whole settings window is disabled
    // while the modal dialog is open.
    cc.hwndOwner = hwnd_ ? GetAncestor(hwnd_, GA_ROOT) : nullptr;
    cc.rgbResult = ToColorRef(initial);
    // The array is a member, so custom colours the user defines are still there at the next
    // opening, as long as this control lives.
    cc.lpCustColors = customColors_;
    cc.Flags = CC_RGBINIT | CC_FULLOPEN | CC_ANYCOLOR;
    // Cancel and failure both end here, and chosen keeps what the caller had in it.
    if (!ChooseColorW(&cc)) return false;
    chosen = static_cast<TColor>(cc.rgbResult & 0xFFFFFF);
    return true;
  }

  template <class T>
  friend LRESULT CALLBACK win32::ObjectWindowProc(HWND, UINT, WPARAM, LPARAM);

 private:
  // Worked out from the current client size at each call, so no layout is stored that a resize
  // could leave stale. HitTest uses the same size, which keeps clicks and drawing in step.
  RECT CellRect(int cell) const {
    RECT client{};
    GetClientRect(hwnd_, &client);
    const TRect r = ColorCellBounds(grid_, cell, client.right, client.bottom);
    return {r.Left, r.Top, r.Left + r.Width, r.Top + r.Height};
  }

  int HitTest(LPARAM lParam) const {
    RECT client{};
    GetClientRect(hwnd_, &client);
    // The casts to short keep the sign: a coordinate word of 0xFFFF means -1, not 65535.
    const TPoint p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    return ColorCellAt(grid_, p, client.right, client.bottom);
  }

  void PaintCell(HDC dc, int cell, int inset, HBRUSH frame) const {
    const ColorCell& c = grid_.cells[static_cast<std::size_t>(cell)];
    RECT r = CellRect(cell);
    InflateRect(&r, -inset, -inset);
    if (c.kind == ColorCellKind::More) {
      FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
      DrawEdge(dc, &r, EDGE_RAISED, BF_RECT);
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
      // The dialog font the settings window hands every control (WM_SETFONT); the stock font
      // until it has come.
      HGDIOBJ old = SelectObject(dc, font_ ? font_ : GetStockObject(DEFAULT_GUI_FONT));
      DrawTextW(dc, L"\u2026", 1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
      SelectObject(dc, old);
    } else if (!c.filled) {
      FrameRect(dc, &r, frame);
    } else {
      HBRUSH fill = CreateSolidBrush(ToColorRef(c.color));
      FillRect(dc, &r, fill);
      DeleteObject(fill);
      FrameRect(dc, &r, GetSysColorBrush(COLOR_BTNSHADOW));
    }
    // Three one-pixel frames, 1, 2 and 3 pixels inside the cell, in text, window and text colour:
    // the contrast keeps the mark visible on a swatch of any colour. Drawn after the swatch, which
    // would otherwise cover it.
    if (cell == grid_.selected) {
      RECT mark = CellRect(cell);
      InflateRect(&mark, -1, -1);
      FrameRect(dc, &mark, GetSysColorBrush(COLOR_WINDOWTEXT));
      InflateRect(&mark, -1, -1);
      FrameRect(dc, &mark, GetSysColorBrush(COLOR_WINDOW));
      InflateRect(&mark, -1, -1);
      FrameRect(dc, &mark, GetSysColorBrush(COLOR_WINDOWTEXT));
    }
    // DrawFocusRect inverts pixels, so a second call on the same cell would erase it; Paint starts
    // from a fresh background and draws it once.
    if (cell == grid_.focused && GetFocus() == hwnd_) {
      const RECT f = CellRect(cell);
      DrawFocusRect(dc, &f);
    }
  }

  void Paint(HDC dc) const {
    RECT client{};
    GetClientRect(hwnd_, &client);
    // At least 2 pixels, whatever the DPI, so some background stays around each swatch.
    const int inset = std::max(2, Scale(kSwatchInset96, WindowDpi(hwnd_)));
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    // One brush serves the outer border and every unfilled cell, so it is deleted only after the
    // loop.
    HBRUSH frame = CreateSolidBrush(ToColorRef(flatColor_));
    FrameRect(dc, &client, frame);
    for (int cell = 0; cell < static_cast<int>(grid_.cells.size()); ++cell)
      PaintCell(dc, cell, inset, frame);
    DeleteObject(frame);
  }

  LRESULT Handle(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
      case WM_GETDLGCODE: {
        // NOTE: the dialog manager keeps Enter for the window unless the control asks for it.
        const auto* m = reinterpret_cast<const MSG*>(lParam);
        // lParam is null when the query is not about a particular message. Only Enter is claimed,
        // so Tab and Escape still work in the dialog.
        const bool enter = m && m->message == WM_KEYDOWN && m->wParam == VK_RETURN;
        return DLGC_WANTARROWS | DLGC_WANTCHARS | (enter ? DLGC_WANTMESSAGE : 0);
      }
      // Reports the background as erased; Paint fills the whole client area itself.
      case WM_ERASEBKGND: return 1;
      case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        RECT client{};
        GetClientRect(hwnd, &client);
        // Drawn off screen first, so a repaint does not flicker.
        HDC mem = CreateCompatibleDC(dc);
        // Made from the window's DC, not from mem: a new memory DC holds a monochrome bitmap, and
        // one compatible with it would lose the colours.
        HBITMAP bitmap = CreateCompatibleBitmap(dc, client.right, client.bottom);
        HGDIOBJ old = SelectObject(mem, bitmap);
        Paint(mem);
        BitBlt(dc, 0, 0, client.right, client.bottom, mem, 0, 0, SRCCOPY);
        // The bitmap must be out of the DC before DeleteObject can free it.
        SelectObject(mem, old);
        DeleteObject(bitmap);
        DeleteDC(mem);
        EndPaint(hwnd, &ps);
        return 0;
      }
      case WM_SETFONT:
        font_ = reinterpret_cast<HFONT>(wParam);
        if (LOWORD(lParam)) InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
      case WM_GETFONT: return reinterpret_cast<LRESULT>(font_);
      case WM_SETFOCUS:
      // The focus rectangle depends on GetFocus, so gaining or losing the focus needs a repaint.
      case WM_KILLFOCUS: InvalidateRect(hwnd, nullptr, FALSE); return 0;
      case WM_LBUTTONDOWN:
        // A click does not focus a custom child window by itself; without this the arrow keys
        // would keep going elsewhere.
        SetFocus(hwnd);
        if (events_) events_->OnGridClick(HitTest(lParam));
        return 0;
      case WM_KEYDOWN:
        // GetKeyState is negative while a key is down, so combinations with Ctrl are not taken as
        // grid keys.
        if (const auto key = ToGridKey(wParam); key && GetKeyState(VK_CONTROL) >= 0) {
          if (events_) events_->OnGridKey(*key);
          return 0;
        }
        break;
      case WM_CHAR:
        if (wParam == L' ' || wParam == L'\r') return 0;  // handled as keys
        break;
      default: break;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
  }

  ColorGridView grid_;
  TColor flatColor_;
  HFONT font_ = nullptr;            // owned by the settings window
  COLORREF customColors_[16] = {};  // the colour dialog's own "custom colours" row
  AccessibleValue value_;           // goes before the window does
};

}  // namespace

// Must have succeeded before CreateColorGrid, which finds the class by name.
bool RegisterColorGridClass(HINSTANCE instance) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  // No CS_DBLCLKS: each click of a double click is a click.
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = &ObjectWindowProc<ColorGrid>;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  wc.lpszClassName = kGridClass;
  return RegisterClassExW(&wc) != 0;
}

std::unique_ptr<Win32Control> CreateColorGrid(Win32Dialog& parent, const ControlInfo& info,
                                              ControlEvents* events) {
  auto grid = std::make_unique<ColorGrid>(parent, info, events);
  DWORD style = WS_CHILD | WS_VISIBLE;
  // A negative tabOrder leaves the grid out of the Tab sequence; a click still focuses it.
  if (info.tabOrder >= 0) style |= WS_TABSTOP;
  HWND hwnd = CreateWindowExW(0, kGridClass, L"", style, 0, 0, 0, 0, parent.Hwnd(), nullptr,
                              GetModuleHandleW(nullptr), grid.get());
  grid->SetHandle(hwnd);
  // Comes after SetHandle because Set ignores a null window. As the first value for this window,
  // it raises no change event.
  grid->UpdateValue();
  return grid;
}

}  // namespace platform::win32
