// One program per user and session. The first start holds a named mutex in the session's
// namespace; a second start finds the first one's loop window, hands it the foreground rights
// and asks it for its settings window, and ends without touching anything else.
#pragma once

namespace platform::win32 {

// True when no other copy of the program runs for this user in this session. Must come before
// anything else of the program; the claim lasts until the process ends.
bool ClaimSession();

// Asks the copy that holds the claim to bring its settings window to the front (waiting a
// little for its loop window should it be starting still).
void ShowRunningCopy();

}  // namespace platform::win32
