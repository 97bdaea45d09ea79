// The end a desktop asks for: SIGTERM (logout, `kill`), SIGINT (Ctrl+C in a terminal) and
// SIGHUP (the terminal closed) end the event loop, so the program ends as when its window is
// closed: the bars go, the KWin script is unloaded, the lock and socket are let go.
#pragma once

#include <functional>

namespace linuxentry {

// Catches the signals from now on; one that comes before QuitOnSignals waits for it.
void CatchEndSignals();

// Call once the application object exists; quit runs on the event loop's thread.
void QuitOnSignals(std::function<void()> quit);

}  // namespace linuxentry
