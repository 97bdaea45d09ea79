// The program's timers are the loop timers themselves.
#include "platform/win32/win32_timer.h"

namespace platform::win32 {

std::unique_ptr<TimerPeer> CreateProgramTimer(Context& context, TimerEvents* events) {
  return CreateLoopTimer(context, events);
}

}  // namespace platform::win32
