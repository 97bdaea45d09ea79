// The bars: their window, their looks on screen, and their place at the top of the z-order.
#include "platform/win32/win32_bar.h"

#include <algorithm>

#include "platform/coordinate_range.h"
#include "platform/peer_list.h"
#include "platform/win32/win32_dpi.h"

namespace platform::win32 {
namespace {

void PlaceOne(const BarPlacement& p) {
  SetWindowPos(p.hwnd, p.insertAfter, p.bounds.Left, p.bounds.Top, p.bounds.Width, p.bounds.Height,
               p.flags);
}

// Places bars in one DeferWindowPos batch (one by one should the batch fail).
void PlaceBars(const std::vector<BarPlacement>& batch) {
  if (batch.empty()) return;
  if (HDWP positions = BeginDeferWindowPos(static_cast<int>(batch.size()))) {
    for (const BarPlacement& p : batch) {
      positions = DeferWindowPos(positions, p.hwnd, p.insertAfter, p.bounds.Left, p.bounds.Top,
                                 p.bounds.Width, p.bounds.Height, p.flags);
      if (!positions) break;
    }
    if (positions && EndDeferWindowPos(positions)) return;
  }
  // NOTE: a DeferWindowPos that fails drops the whole batch; the bars then go one by one.
  for (const BarPlacement& p : batch) PlaceOne(p);
}

// NOTE: DWMWA_CLOAKED (Windows 8 and later): a window on another virtual desktop, or one the
// shell keeps out of sight, is cloaked while it counts as visible. dwmapi is looked up at run
// time.
bool Cloaked(HWND hwnd) {
  using GetAttribute = HRESULT(WINAPI*)(HWND, DWORD, PVOID, DWORD);
  constexpr DWORD kCloakedAttribute = 14;
  static const GetAttribute get = [] {
    HMODULE dwm = LoadLibraryW(L"dwmapi.dll");
    return dwm ? reinterpret_cast<GetAttribute>(
                     reinterpret_cast<void*>(GetProcAddress(dwm, "DwmGetWindowAttribute")))
               : nullptr;
  }();
  DWORD cloaked = 0;
  return get && SUCCEEDED(get(hwnd, kCloakedAttribute, &cloaked, sizeof cloaked)) && cloaked != 0;
}

// The z-order from the top down to the lowest of the bars: the bars and the windows of other
// programs (ours, the settings window among them, never cover the cross).
std::vector<StackEntry> StackAboveBars(const std::vector<HWND>& bars) {
  std::vector<StackEntry> stack;
  const DWORD ours = GetCurrentProcessId();
  std::size_t left = bars.size();
  for (HWND w = GetTopWindow(nullptr); w && left > 0; w = GetWindow(w, GW_HWNDNEXT)) {
    const bool bar = std::find(bars.begin(), bars.end(), w) != bars.end();
    DWORD process = 0;
    GetWindowThreadProcessId(w, &process);
    if (!bar && process == ours) continue;
    RECT r{};
    GetWindowRect(w, &r);
    StackEntry entry{reinterpret_cast<std::uintptr_t>(w), bar,
                     TRect{r.left, r.top, r.right - r.left, r.bottom - r.top}};
    if (bar) {
      --left;
    } else {
      entry.visible = IsWindowVisible(w) != FALSE;
      entry.cloaked = entry.visible && Cloaked(w);
    }
    stack.push_back(entry);
  }
  return stack;
}

}  // namespace

Win32Bar::Win32Bar(Context& context, const WindowState& state, WindowEvents* events)
    : Win32Window(context, events, state.color),
      bounds_(state.bounds),
      alphaEnabled_(state.alphaBlend),
      alphaValue_(state.alphaBlendValue),
      topmost_(state.topmost) {
  // A bar's initial size may be empty; the window gets its real size when it is shown.
  const TRect initial{bounds_.Left, bounds_.Top, std::max(bounds_.Width, 1),
                      std::max(bounds_.Height, 1)};
  // Disabled whatever its form's Enabled says: a bar takes no input, and the four are alike.
  const DWORD style = WS_CLIPCHILDREN | WS_POPUP | WS_DISABLED;
  Create(ExStyle(), style, initial, nullptr, state.caption);
  if (!hwnd_) return;
  shownBounds_ = initial;
  ApplyAlpha();
  if (state.taskbarEntry)
    taskbarEntry_ = std::make_unique<TaskbarEntry>(context_, events_, state.caption);
  context_.bars.push_back(this);  // it shows with its first look
}

Win32Bar::~Win32Bar() { std::erase(context_.bars, this); }

DWORD Win32Bar::ExStyle() const {
  DWORD ex = 0;
  if (topmost_) ex |= WS_EX_TOPMOST;
  // NOTE: WS_EX_TRANSPARENT makes a window click-through only together with WS_EX_LAYERED.
  // Windows keeps an app window on one virtual desktop and cloaks it on the others; a tool
  // window shows on every desktop.
  ex |= WS_EX_LAYERED | WS_EX_TRANSPARENT | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE;
  return ex;
}

int Win32Bar::Dpi() const { return WindowDpi(hwnd_); }

void Win32Bar::ApplyAlpha() {
  if (!hwnd_) return;
  // NOTE: a layered window stays invisible until its attributes are set once.
  SetLayeredWindowAttributes(hwnd_, 0, alphaEnabled_ ? alphaValue_ : 255, LWA_ALPHA);
}

bool Win32Bar::TakeLook(const WindowLook& look, unsigned changes, BarPlacement& placement) {
  if (!hwnd_) return false;
  // NOTE: mouse messages carry screen coordinates in 16 bits, so every monitor lies inside
  // this range; the part of the bar inside it is every pixel of it that can be on screen.
  constexpr TRect kCoordinateRange{-32768, -32768, 65536, 65536};
  bounds_ = ClipToRange(look.bounds, kCoordinateRange);
  topmost_ = look.topmost;
  if (changes & kChangeColor) ApplyColor(look.color);
  if (changes & kChangeAlpha) {
    alphaEnabled_ = look.alphaBlend;
    alphaValue_ = look.alphaBlendValue;
    ApplyAlpha();
  }
  // The entry comes with the form's first showing and stays (the hotkey hides only the bars).
  if (look.visible && taskbarEntry_) taskbarEntry_->Show();
  // A bar with no area shows nothing: it is hidden then.
  const bool wantMapped = look.visible && !bounds_.Empty();
  const bool move = wantMapped && !(bounds_ == shownBounds_);
  const bool restack = (changes & (kChangeTopmost | kChangeRaise)) != 0;
  if (!move && !restack && wantMapped == mapped_) return false;
  UINT flags = SWP_NOACTIVATE | SWP_NOOWNERZORDER;
  if (!move) flags |= SWP_NOMOVE | SWP_NOSIZE;
  if (!restack) flags |= SWP_NOZORDER;
  if (wantMapped && !mapped_) flags |= SWP_SHOWWINDOW;
  if (!wantMapped && mapped_) flags |= SWP_HIDEWINDOW;
  // NOTE: HWND_NOTOPMOST moves a window that is no longer topmost to the top of the others, but
  // does nothing to one that was not topmost: a raise of that one goes to HWND_TOP.
  HWND insertAfter = HWND_TOPMOST;
  if (!topmost_) insertAfter = (changes & kChangeTopmost) ? HWND_NOTOPMOST : HWND_TOP;
  placement = {hwnd_, insertAfter, bounds_, flags};
  if (move) shownBounds_ = bounds_;
  mapped_ = wantMapped;
  return true;
}

LRESULT Win32Bar::Handle(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    case WM_NCHITTEST: return HTTRANSPARENT;
    case WM_SYSCOMMAND:
      // A bar is never minimised, maximised, moved or sized by the system; any other command
      // (a broadcast one too) goes its usual way.
      if (IsPlacementCommand(wParam)) return 0;
      break;
    default: break;
  }
  return Win32Window::Handle(hwnd, msg, wParam, lParam);
}

void UpdateBars(const Context& context, const std::vector<WindowUpdate>& updates) {
  std::vector<BarPlacement> batch;
  batch.reserve(updates.size());
  for (const WindowUpdate& update : updates) {
    Win32Bar* bar = FindPeer(context.bars, update.bar);
    BarPlacement placement;
    if (bar && bar->TakeLook(update.look, update.changes, placement)) batch.push_back(placement);
  }
  PlaceBars(batch);
}

unsigned KeepBarsOnTop(Context& context) {
  std::vector<HWND> bars;
  for (const Win32Bar* bar : context.bars)
    if (bar->Topmost() && bar->ShowsArea()) bars.push_back(bar->Hwnd());
  if (bars.empty()) return 0;
  RaiseGuard& guard = context.raiseGuard;
  const RaiseGuard::Verdict verdict =
      guard.Look(StackAboveBars(bars), static_cast<long long>(GetTickCount64()));
  if (verdict.raise) {
    std::vector<BarPlacement> batch;
    batch.reserve(bars.size());
    for (HWND bar : bars)
      batch.push_back(
          {bar, HWND_TOPMOST, {}, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER});
    PlaceBars(batch);
    guard.Raised(StackAboveBars(bars));
  }
  return static_cast<unsigned>(verdict.lookAgainMs);
}

}  // namespace platform::win32
