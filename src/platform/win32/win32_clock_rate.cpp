// timeBeginPeriod and timeEndPeriod, looked up in winmm when first needed: only systems that
// refuse high-resolution waitable timers need them, and the program imports nothing it can do
// without.
#include "platform/win32/win32_clock_rate.h"

#include <windows.h>

namespace platform::win32 {
namespace {

constexpr UINT kFinePeriodMs = 1;
constexpr UINT kNoError = 0;  // TIMERR_NOERROR

using PeriodFn = UINT(WINAPI*)(UINT);

struct PeriodFunctions {
  PeriodFn begin = nullptr;
  PeriodFn end = nullptr;
};

const PeriodFunctions& Functions() {
  static const PeriodFunctions functions = [] {
    PeriodFunctions found;
    if (HMODULE winmm = LoadLibraryW(L"winmm.dll")) {
      found.begin = reinterpret_cast<PeriodFn>(
          reinterpret_cast<void*>(GetProcAddress(winmm, "timeBeginPeriod")));
      found.end = reinterpret_cast<PeriodFn>(
          reinterpret_cast<void*>(GetProcAddress(winmm, "timeEndPeriod")));
    }
    return found;
  }();
  return functions;
}

}  // namespace

bool RaiseClockRate() {
  const PeriodFunctions& f = Functions();
  // Without the release there is no raise: it would stay for the rest of the run.
  return f.begin && f.end && f.begin(kFinePeriodMs) == kNoError;
}

void ReleaseClockRate() {
  if (const PeriodFn end = Functions().end) end(kFinePeriodMs);
}

}  // namespace platform::win32
