// Benchmark builds: every timer counts its ticks and reports them once a second as
// "kreuzlicht-ticks <per second>" through OutputDebugString (WINEDEBUG=+debugstr shows it).
#include <windows.h>

#include <cstdio>

#include "platform/win32/win32_timer.h"

namespace platform::win32 {
namespace {

// Sits between the program and a loop timer: it hands itself to CreateLoopTimer as the receiver of
// events, so a tick arrives in OnTimer here, is counted, and then goes on to the caller's own
// events. Start and Stop pass straight through to the inner timer.
class CountedTimer final : public TimerPeer, private TimerEvents {
 public:
  CountedTimer(Context& context, TimerEvents* events)
      : events_(events), inner_(CreateLoopTimer(context, this)) {
    QueryPerformanceFrequency(&frequency_);
    QueryPerformanceCounter(&since_);
  }
  bool Start(unsigned intervalMs) override { return inner_->Start(intervalMs); }
  void Stop() override { inner_->Stop(); }

 private:
  void OnTimer() override {
    ++ticks_;
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    // Checked only when a tick comes, so the span may exceed a second; dividing by the time really
    // elapsed corrects for that: 150 ticks in 1.5 s print 100.0.
    if (now.QuadPart - since_.QuadPart >= frequency_.QuadPart) {
      char line[64];
      std::snprintf(line, sizeof line, "kreuzlicht-ticks %.1f\n",
                    ticks_ * static_cast<double>(frequency_.QuadPart) /
                        static_cast<double>(now.QuadPart - since_.QuadPart));
      OutputDebugStringA(line);
      ticks_ = 0;
      since_ = now;
    }
    events_->OnTimer();
  }

  TimerEvents* events_;
  std::unique_ptr<TimerPeer> inner_;
  LARGE_INTEGER frequency_{}, since_{};
  long long ticks_ = 0;
};

}  // namespace

std::unique_ptr<TimerPeer> CreateProgramTimer(Context& context, TimerEvents* events) {
  return std::make_unique<CountedTimer>(context, events);
}

}  // namespace platform::win32
