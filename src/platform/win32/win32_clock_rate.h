// The system clock's rate, for timers that lack high resolution: raised to 1 ms and let go again.
#pragma once

namespace platform::win32 {

// Raises the clock to 1 ms for this program; false when the system refuses (then no release).
bool RaiseClockRate();
// Lets go of one raise that succeeded.
void ReleaseClockRate();

}  // namespace platform::win32
