// The timer behind TTimer. Two builds exist: the program's (a high-resolution waitable timer
// the event loop waits on) and a SetTimer baseline for the benchmark.
#pragma once

#include <memory>

#include "platform/platform.h"
#include "platform/win32/win32_context.h"

namespace platform::win32 {

std::unique_ptr<TimerPeer> CreateLoopTimer(Context& context, TimerEvents* events);

// The timer the platform hands out: the loop timer itself, or (in benchmark builds) the loop
// timer with a tick counter that reports ticks per second through OutputDebugString.
std::unique_ptr<TimerPeer> CreateProgramTimer(Context& context, TimerEvents* events);

}  // namespace platform::win32
