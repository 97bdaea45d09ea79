/* The least a Windows program can do to make four bars follow the pointer, as a floor for the
 * figures of Kreuzlicht.exe under Wine: four layered topmost popups, raw mouse input, and on
 * each WM_INPUT one GetCursorPos and one DeferWindowPos batch of the four bars; no timer, no
 * settings, no painting of its own. A plain window ("floor") stands under the pointer where
 * Kreuzlicht's settings window would, because Wine delivers raw input only while the pointer is
 * over one of its own windows.
 * Usage: kreuzlicht-floor.exe [X Y WIDTH HEIGHT]   the plain window's place (default 660 290
 * 600 500). The cross has Kreuzlicht's default look: gap 100, thickness 80, lime, opacity 128. */
#include <stdlib.h>
#include <windows.h>

enum { GAP = 100, THICKNESS = 80 };

static HWND bars[4];
static POINT last = {-1, -1};

static void place_bars(POINT p) {
  int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
  int half = THICKNESS / 2;
  RECT r[4] = {
      {p.x - half, 0, p.x - half + THICKNESS, p.y - GAP},  // top
      {p.x - half, p.y + GAP, p.x - half + THICKNESS, h},  // bottom
      {0, p.y - half, p.x - GAP, p.y - half + THICKNESS},  // left
      {p.x + GAP, p.y - half, w, p.y - half + THICKNESS},  // right
  };
  HDWP batch = BeginDeferWindowPos(4);
  for (int i = 0; i < 4 && batch; i++) {
    int cx = r[i].right - r[i].left, cy = r[i].bottom - r[i].top;
    UINT show = cx > 0 && cy > 0 ? SWP_SHOWWINDOW : SWP_HIDEWINDOW;
    batch =
        DeferWindowPos(batch, bars[i], NULL, r[i].left, r[i].top, cx > 0 ? cx : 1, cy > 0 ? cy : 1,
                       SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER | show);
  }
  if (batch) EndDeferWindowPos(batch);
}

static LRESULT CALLBACK floor_proc(HWND window, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_INPUT) {
    POINT p;
    if (GetCursorPos(&p) && (p.x != last.x || p.y != last.y)) {
      last = p;
      place_bars(p);
    }
  } else if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(window, message, w, l);
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR command_line, int show) {
  (void)previous, (void)command_line, (void)show;
  int x = 660, y = 290, width = 600, height = 500;
  if (__argc == 5) {
    x = atoi(__argv[1]), y = atoi(__argv[2]);
    width = atoi(__argv[3]), height = atoi(__argv[4]);
  }

  WNDCLASSW plain = {0};
  plain.lpfnWndProc = floor_proc;
  plain.hInstance = instance;
  plain.hCursor = LoadCursor(NULL, IDC_ARROW);
  plain.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
  plain.lpszClassName = L"FloorWindow";
  WNDCLASSW bar = {0};
  bar.lpfnWndProc = DefWindowProcW;
  bar.hInstance = instance;
  bar.hbrBackground = CreateSolidBrush(RGB(0, 255, 0));
  bar.lpszClassName = L"FloorBar";
  if (!RegisterClassW(&plain) || !RegisterClassW(&bar)) return 1;

  HWND window = CreateWindowExW(0, L"FloorWindow", L"floor", WS_OVERLAPPEDWINDOW | WS_VISIBLE, x, y,
                                width, height, NULL, NULL, instance, NULL);
  if (!window) return 1;
  for (int i = 0; i < 4; i++) {
    bars[i] = CreateWindowExW(
        WS_EX_LAYERED | WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_TRANSPARENT | WS_EX_NOACTIVATE,
        L"FloorBar", NULL, WS_POPUP, 0, 0, 1, 1, NULL, NULL, instance, NULL);
    if (!bars[i]) return 1;
    SetLayeredWindowAttributes(bars[i], 0, 128, LWA_ALPHA);
  }
  RAWINPUTDEVICE mouse = {0x01, 0x02, RIDEV_INPUTSINK, window};  // generic desktop, mouse
  if (!RegisterRawInputDevices(&mouse, 1, sizeof mouse)) return 1;
  POINT p;
  if (GetCursorPos(&p)) place_bars(last = p);

  MSG message;
  while (GetMessageW(&message, NULL, 0, 0) > 0) DispatchMessageW(&message);
  return 0;
}
