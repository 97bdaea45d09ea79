// One program per user and display. The first start holds a lock in $XDG_RUNTIME_DIR, named
// after the display, and listens on a Unix socket beside it; a second start finds the lock
// taken, sends "show" through the socket and ends. The kernel drops the lock of a program that
// crashed, so a socket it left behind never blocks the next start.
#pragma once

#include <string>

namespace linuxentry {

struct InstanceClaim {
  bool first = true;  // false: another copy holds the display
  int lockFd = -1;    // the first copy's lock and listening socket, open for its whole life
  int listenFd = -1;  // -1: no socket (no runtime directory), every start runs
};

// The display the session's windows go to, as the part of a file name ("wayland-0", "x-1").
std::string DisplayKey(const std::string& waylandDisplay, const std::string& x11Display);

// Takes the display for this start, or finds that another copy has it.
InstanceClaim ClaimDisplay(const std::string& runtimeDir, const std::string& displayKey);

// A second start: asks the copy that holds the display for its settings window. False when
// it could not be reached.
bool AskRunningCopy(const std::string& runtimeDir, const std::string& displayKey);

}  // namespace linuxentry
