// Baseline for the benchmark: TTimer on SetTimer and WM_TIMER, as a plain Win32 program does it.
// NOTE: SetTimer rounds every interval up to at least USER_TIMER_MINIMUM (10 ms).
#include <windows.h>

#include "platform/win32/win32_timer.h"

namespace platform::win32 {
namespace {

// Each timer owns a message-only window that receives its WM_TIMER; the window procedure finds the
// timer object through the window's user data and calls OnTimer on its events. Ticks therefore
// need a message loop running on the thread that made the timer. If the class or the window cannot
// be made, Start returns false.
constexpr const wchar_t* kTimerClass = L"KreuzlichtTimerSink";

class MessageTimer final : public TimerPeer {
 public:
  explicit MessageTimer(TimerEvents* events) : events_(events) {
    static const bool registered = [] {
      WNDCLASSEXW wc{};
      wc.cbSize = sizeof wc;
      wc.lpfnWndProc = &MessageTimer::WndProc;
      wc.hInstance = GetModuleHandleW(nullptr);
      wc.lpszClassName = kTimerClass;
      return RegisterClassExW(&wc) != 0;
    }();
    if (registered)
      sink_ = CreateWindowExW(0, kTimerClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                              GetModuleHandleW(nullptr), this);
  }
  ~MessageTimer() override {
    if (sink_) DestroyWindow(sink_);
  }

  bool Start(unsigned intervalMs) override {
    // The id 1 is local to this window, so timers do not collide; a second Start replaces the
    // running interval.
    return sink_ && SetTimer(sink_, 1, intervalMs, nullptr) != 0;
  }
  void Stop() override {
    if (sink_) KillTimer(sink_, 1);
  }

 private:
  static LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Stores the object passed to CreateWindowExW; a message that comes earlier finds null and
    // gets default handling.
    if (msg == WM_NCCREATE)
      SetWindowLongPtrW(hwnd, GWLP_USERDATA,
                        reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
    auto* self = reinterpret_cast<MessageTimer*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (msg == WM_TIMER && self) {
      self->events_->OnTimer();
      return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
  }

  TimerEvents* events_;
  HWND sink_ = nullptr;
};

}  // namespace

std::unique_ptr<TimerPeer> CreateLoopTimer(Context&, TimerEvents* events) {
  return std::make_unique<MessageTimer>(events);
}

}  // namespace platform::win32
