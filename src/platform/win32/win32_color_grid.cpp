// Our colour picker: a grid of swatches drawn by hand. One extra cell shows a colour that is
// not among the swatches ("custom"), the last cell ("…") opens the system's colour dialog.
// Mouse: click selects, double-click or "…" opens the dialog. Keys: arrows move, space picks.
#include <windows.h>

#include <commdlg.h>

#include <algorithm>
#include <array>
#include <iterator>

#include "platform/win32/win32_control.h"
#include "platform/win32/win32_dpi.h"
#include "platform/win32/win32_dialog.h"
#include "platform/win32/win32_window_proc.h"

namespace platform::win32 {
namespace {

constexpr const wchar_t* kGridClass = L"KreuzlichtColorGrid";
constexpr int kColumns = 8;
constexpr int kRows = 3;

// TColor values, 0x00BBGGRR.
// clang-format off
constexpr std::array<TColor, 22> kSwatches = {
    0x000000, 0x404040, 0x808080, 0xC0C0C0, 0xFFFFFF, 0x000080, 0x0000FF, 0x0080FF,  // black … orange
    0x00FFFF, 0x008080, 0x00FF00, 0x008000, 0x808000, 0xFFFF00, 0x800000, 0xFF0000,  // yellow … blue
    0x800080, 0xFF00FF, 0x2A2AA5, 0xCBC0FF, 0xF0CAA6, 0xC0DCC0,  // purple … money green
};
// clang-format on
constexpr int kCustomCell = static_cast<int>(kSwatches.size());
constexpr int kMoreCell = kCustomCell + 1;

class ColorGrid final : public Win32Control {
 public:
  ColorGrid(Win32Dialog& parent, const ControlInfo& info, ControlEvents* events)
      : Win32Control(parent, info, events),
        selected_(info.selectedColor),
        flatColor_(info.flatColor) {
    focus_ = SelectedCell();
  }

  void SetSelectedColor(TColor color) override {
    selected_ = color;
    focus_ = SelectedCell();
    if (hwnd_) InvalidateRect(hwnd_, nullptr, FALSE);
  }
  TColor SelectedColor() const override { return selected_; }

  template <class T>
  friend LRESULT CALLBACK win32::ObjectWindowProc(HWND, UINT, WPARAM, LPARAM);

 private:
  bool HasCustom() const {
    return std::find(kSwatches.begin(), kSwatches.end(), selected_) == kSwatches.end();
  }
  int SelectedCell() const {
    auto it = std::find(kSwatches.begin(), kSwatches.end(), selected_);
    return it == kSwatches.end() ? kCustomCell : static_cast<int>(it - kSwatches.begin());
  }

  RECT CellRect(int cell) const {
    RECT client{};
    GetClientRect(hwnd_, &client);
    const int col = cell % kColumns, row = cell / kColumns;
    const int w = client.right, h = client.bottom;
    return {w * col / kColumns, h * row / kRows, w * (col + 1) / kColumns, h * (row + 1) / kRows};
  }

  int HitTest(LPARAM lParam) const {
    const POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    for (int cell = 0; cell < kColumns * kRows; ++cell) {
      const RECT r = CellRect(cell);
      if (PtInRect(&r, p)) return cell;
    }
    return -1;
  }

  void Pick(int cell) {
    if (cell < 0) return;
    focus_ = cell;
    if (cell < kCustomCell) selected_ = kSwatches[static_cast<std::size_t>(cell)];
    if (cell == kMoreCell) OpenDialog();
    InvalidateRect(hwnd_, nullptr, FALSE);
  }

  void OpenDialog() {
    CHOOSECOLORW cc{};
    cc.lStructSize = sizeof cc;
    cc.hwndOwner = GetAncestor(hwnd_, GA_ROOT);
    cc.rgbResult = ToColorRef(selected_);
    cc.lpCustColors = customColors_;
    cc.Flags = CC_RGBINIT | CC_FULLOPEN | CC_ANYCOLOR;
    const bool picked = ChooseColorW(&cc) != FALSE;
    if (picked) {
      selected_ = static_cast<TColor>(cc.rgbResult & 0xFFFFFF);
      focus_ = SelectedCell();
    }
    InvalidateRect(hwnd_, nullptr, FALSE);
  }

  void Move(int dx, int dy) {
    const int col = (focus_ % kColumns + dx + kColumns) % kColumns;
    const int row = (focus_ / kColumns + dy + kRows) % kRows;
    focus_ = row * kColumns + col;
    InvalidateRect(hwnd_, nullptr, FALSE);
  }

  void Paint(HDC dc) const {
    RECT client{};
    GetClientRect(hwnd_, &client);
    const int dpi = WindowDpi(hwnd_);
    const int inset = std::max(2, Scale(3, dpi));
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    HBRUSH frame = CreateSolidBrush(ToColorRef(flatColor_));
    FrameRect(dc, &client, frame);
    const int selected = SelectedCell();
    for (int cell = 0; cell < kColumns * kRows; ++cell) {
      RECT r = CellRect(cell);
      InflateRect(&r, -inset, -inset);
      if (cell < kCustomCell || (cell == kCustomCell && HasCustom())) {
        const TColor color =
            cell < kCustomCell ? kSwatches[static_cast<std::size_t>(cell)] : selected_;
        HBRUSH fill = CreateSolidBrush(ToColorRef(color));
        FillRect(dc, &r, fill);
        DeleteObject(fill);
        FrameRect(dc, &r, GetSysColorBrush(COLOR_BTNSHADOW));
      } else if (cell == kCustomCell) {
        FrameRect(dc, &r, frame);
      } else {
        DrawEdge(dc, &r, EDGE_RAISED, BF_RECT);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
        // The dialog font the settings window hands every control (WM_SETFONT); the stock font
        // until it has come.
        HGDIOBJ old = SelectObject(dc, font_ ? font_ : GetStockObject(DEFAULT_GUI_FONT));
        DrawTextW(dc, L"\u2026", 1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        SelectObject(dc, old);
      }
      if (cell == selected) {
        RECT mark = CellRect(cell);
        InflateRect(&mark, -1, -1);
        FrameRect(dc, &mark, GetSysColorBrush(COLOR_WINDOWTEXT));
        InflateRect(&mark, -1, -1);
        FrameRect(dc, &mark, GetSysColorBrush(COLOR_WINDOW));
        InflateRect(&mark, -1, -1);
        FrameRect(dc, &mark, GetSysColorBrush(COLOR_WINDOWTEXT));
      }
      if (cell == focus_ && GetFocus() == hwnd_) {
        RECT f = CellRect(cell);
        DrawFocusRect(dc, &f);
      }
    }
    DeleteObject(frame);
  }

  LRESULT Handle(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
      case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
      case WM_ERASEBKGND: return 1;
      case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        RECT client{};
        GetClientRect(hwnd, &client);
        // Drawn off screen first, so a repaint does not flicker.
        HDC mem = CreateCompatibleDC(dc);
        HBITMAP bitmap = CreateCompatibleBitmap(dc, client.right, client.bottom);
        HGDIOBJ old = SelectObject(mem, bitmap);
        Paint(mem);
        BitBlt(dc, 0, 0, client.right, client.bottom, mem, 0, 0, SRCCOPY);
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
      case WM_KILLFOCUS: InvalidateRect(hwnd, nullptr, FALSE); return 0;
      case WM_LBUTTONDOWN:
        SetFocus(hwnd);
        Pick(HitTest(lParam));
        return 0;
      case WM_LBUTTONDBLCLK: {
        const int cell = HitTest(lParam);
        if (cell >= 0 && cell != kMoreCell) Pick(cell);
        if (cell >= 0) OpenDialog();
        return 0;
      }
      case WM_KEYDOWN:
        switch (wParam) {
          case VK_LEFT: Move(-1, 0); return 0;
          case VK_RIGHT: Move(1, 0); return 0;
          case VK_UP: Move(0, -1); return 0;
          case VK_DOWN: Move(0, 1); return 0;
          case VK_SPACE: Pick(focus_); return 0;
          default: break;
        }
        break;
      case WM_CHAR:
        if (wParam == L' ') return 0;
        break;
      default: break;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
  }

  TColor selected_;
  TColor flatColor_;
  int focus_ = 0;
  HFONT font_ = nullptr;            // owned by the settings window
  COLORREF customColors_[16] = {};  // the colour dialog's own "custom colours" row
};

}  // namespace

bool RegisterColorGridClass(HINSTANCE instance) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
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
  if (info.tabOrder >= 0) style |= WS_TABSTOP;
  HWND hwnd = CreateWindowExW(0, kGridClass, L"", style, 0, 0, 0, 0, parent.Hwnd(), nullptr,
                              GetModuleHandleW(nullptr), grid.get());
  grid->SetHandle(hwnd);
  return grid;
}

}  // namespace platform::win32
