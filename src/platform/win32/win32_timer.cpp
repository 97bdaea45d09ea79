// A periodic timer on a waitable timer object that the event loop waits on.
// NOTE: SetTimer never goes below 10 ms; a waitable timer created with
// CREATE_WAITABLE_TIMER_HIGH_RESOLUTION keeps 2 ms (older systems lack the flag: fall back).
#include <windows.h>

#include <algorithm>

#include "platform/win32/win32_timer.h"

namespace platform::win32 {
namespace {

constexpr DWORD kHighResolution = 0x2;  // CREATE_WAITABLE_TIMER_HIGH_RESOLUTION, not in mingw

HANDLE CreateTimerObject() {
  HANDLE timer = CreateWaitableTimerExW(nullptr, nullptr, kHighResolution, TIMER_ALL_ACCESS);
  if (!timer) timer = CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
  return timer;
}

class WaitableTimer final : public TimerPeer, private WaitSource {
 public:
  WaitableTimer(Context& context, TimerEvents* events) : context_(context), events_(events) {}

  ~WaitableTimer() override {
    Unlist();
    if (handle_) CloseHandle(handle_);
  }

  // The tick stops and restarts its timer around every run, so Start and Stop only note what
  // is wanted; the loop arms the object once before it waits again.
  bool Start(unsigned intervalMs) override {
    if (!handle_) handle_ = CreateTimerObject();
    if (!handle_) return false;
    interval_ = std::max(intervalMs, 1u);
    running_ = true;
    rearm_ = true;
    if (inTick_) restartedInTick_ = true;
    List();
    return true;
  }

  void Stop() override {
    running_ = false;
    rearm_ = false;
  }

 private:
  bool Prepare() override {
    if (!running_) {
      if (armed_) {
        CancelWaitableTimer(handle_);
        armed_ = false;
      }
      Unlist();
      return false;
    }
    if (rearm_) {
      LARGE_INTEGER due;
      due.QuadPart = -static_cast<LONGLONG>(interval_) * 10000;  // relative, 100 ns units
      SetWaitableTimer(handle_, &due, static_cast<LONG>(interval_), nullptr, nullptr, FALSE);
      armed_ = true;
      armedInterval_ = interval_;
      rearm_ = false;
    }
    return true;
  }

  HANDLE Handle() const override { return handle_; }

  // NOTE: Wine's server counts timeouts in whole milliseconds, so a relative 2 ms timer armed
  // anew after every tick fires every 2 to 3 ms (about 400 ticks/s); a periodic one keeps 2 ms.
  // A restart from inside the timer's own short tick therefore keeps the running period: the
  // next tick still comes one interval after the tick, less the tick's own short run time.
  void Signalled() override {
    if (!running_ || rearm_) return;
    LARGE_INTEGER start, end, frequency;
    QueryPerformanceCounter(&start);
    inTick_ = true;
    restartedInTick_ = false;
    events_->OnTimer();
    inTick_ = false;
    QueryPerformanceCounter(&end);
    QueryPerformanceFrequency(&frequency);
    const long long tickUs = (end.QuadPart - start.QuadPart) * 1000000 / frequency.QuadPart;
    if (restartedInTick_ && running_ && rearm_ && armed_ && interval_ == armedInterval_ &&
        tickUs < static_cast<long long>(interval_) * 250)
      rearm_ = false;
  }

  void List() {
    if (listed_) return;
    context_.sources.push_back(this);
    listed_ = true;
  }
  void Unlist() {
    if (!listed_) return;
    auto& s = context_.sources;
    s.erase(std::remove(s.begin(), s.end(), static_cast<WaitSource*>(this)), s.end());
    listed_ = false;
  }

  Context& context_;
  TimerEvents* events_;
  HANDLE handle_ = nullptr;
  unsigned interval_ = 1;
  unsigned armedInterval_ = 0;
  bool running_ = false;
  bool rearm_ = false;
  bool armed_ = false;
  bool listed_ = false;
  bool inTick_ = false;
  bool restartedInTick_ = false;
};

}  // namespace

std::unique_ptr<TimerPeer> CreateLoopTimer(Context& context, TimerEvents* events) {
  return std::make_unique<WaitableTimer>(context, events);
}

}  // namespace platform::win32
