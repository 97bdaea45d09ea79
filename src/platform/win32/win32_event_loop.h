// The program's event loop: waits on the timers' objects and the message queue together.
#pragma once

#include "platform/win32/win32_context.h"

namespace platform::win32 {

// Runs until context.quitting is set or WM_QUIT arrives.
void RunEventLoop(Context& context);

}  // namespace platform::win32
