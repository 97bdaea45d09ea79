// The shared backend state: deferred moves, screen metrics, and the pump that keeps timers
// ticking while a modal loop of the system (message box, colour dialog, moving or sizing a
// window) runs instead of ours.
#include "platform/win32/win32_context.h"

#include "platform/win32/win32_window.h"

namespace platform::win32 {
namespace {

constexpr const wchar_t* kPumpClass = L"KreuzlichtModalPump";

LRESULT CALLBACK PumpProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE)
    SetWindowLongPtrW(hwnd, GWLP_USERDATA,
                      reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
  auto* context = reinterpret_cast<Context*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (msg == WM_TIMER && context) {
    context->PumpOnce();
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace

void Context::FlushMoves() {
  // Moving a window can dispatch messages that queue more moves: take the list first.
  std::vector<Win32Window*> moves;
  moves.swap(pendingMoves);
  for (Win32Window* window : moves) window->ApplyBounds();
}

ScreenSizes Context::ReadMetrics() {
  return {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
          GetSystemMetrics(SM_CXVIRTUALSCREEN)};
}

HWND Context::ActiveDialog() const {
  for (Win32Window* window : windows)
    if (window->IsDialog() && window->Visible() && window->Hwnd()) return window->Hwnd();
  return nullptr;
}


// NOTE: a modal loop dispatches WM_TIMER but never waits on our objects: a SetTimer (10 ms at
// best) polls them meanwhile.
void Context::EnterModal() {
  if (modalDepth_++ > 0) return;
  if (!pump_) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &PumpProc;
    wc.hInstance = instance;
    wc.lpszClassName = kPumpClass;
    RegisterClassExW(&wc);
    pump_ = CreateWindowExW(0, kPumpClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, this);
  }
  FlushMoves();
  if (pump_) SetTimer(pump_, 1, USER_TIMER_MINIMUM, nullptr);
}

void Context::LeaveModal() {
  if (modalDepth_ == 0 || --modalDepth_ > 0) return;
  if (pump_) KillTimer(pump_, 1);
}

void Context::PumpOnce() {
  const auto due = sources;
  for (WaitSource* source : due)
    if (source->Prepare() && WaitForSingleObject(source->Handle(), 0) == WAIT_OBJECT_0)
      source->Signalled();
  FlushMoves();
}

}  // namespace platform::win32
