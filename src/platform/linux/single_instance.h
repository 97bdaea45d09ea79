// One program per user and display. The first start holds a lock, named after the display, in
// a directory only the user can write ($XDG_RUNTIME_DIR, else a private one under the temporary
// directory), and listens on a Unix socket beside it; a second start finds the lock taken,
// sends "show" through the socket, waits for the answer and ends. The kernel drops the lock of
// a program that crashed, so a socket it left behind never blocks the next start.
#pragma once

#include <string>

namespace linuxentry {

struct InstanceClaim {
  bool first = true;       // false: another copy holds the display
  int lockFd = -1;         // the first copy's lock and listening socket, open for its whole life
  int listenFd = -1;       // -1: no socket (no usable directory), every start runs
  std::string socketPath;  // where the copy that holds the display listens
};

// The display the session's windows go to, as the part of a file name ("wayland-0", "x-1"):
// every spelling of one display (":1", "unix:1.0", "localhost:1", the socket's full path) gives
// the same key. waylandDisplay is empty unless the session is a Wayland one.
std::string DisplayKey(const std::string& waylandDisplay, const std::string& x11Display,
                       const std::string& runtimeDir);

// Takes the display for this start, or finds that another copy has it. The first copy's socket
// is removed when the program ends.
InstanceClaim ClaimDisplay(const std::string& runtimeDir, const std::string& displayKey);

// A second start: asks the copy that holds the display for its settings window and waits for
// its answer, 5 s at most. False when it did not answer (stopped, hanging, or not ours).
bool AskRunningCopy(const InstanceClaim& claim);

// `kreuzlicht --toggle`: asks the copy that holds the display to hide or show its bars, without
// claiming anything. False when none listens or it did not answer within 20 s.
bool ToggleRunningCopy(const std::string& runtimeDir, const std::string& displayKey);

}  // namespace linuxentry
