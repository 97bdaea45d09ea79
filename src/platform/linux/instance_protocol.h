// What a second start and the running copy say on the instance socket (one request, one
// answer), and whom each side listens to: only a process of the same user.
#pragma once

#include <sys/socket.h>
#include <unistd.h>

namespace linuxentry {

// Bring the settings window to the front.
inline constexpr char kShowRequest[] = "show\n";
// Hide or show the bars, as the hotkey does (`kreuzlicht --toggle`).
inline constexpr char kToggleRequest[] = "toggle\n";
// Done: the window is in front (or the desktop marked it), or the bars were toggled.
inline constexpr char kShownAnswer[] = "ok\n";

// Whether the process at the other end of a connected Unix socket runs as this user.
inline bool PeerIsUs(int fd) {
  ucred peer{};
  socklen_t size = sizeof peer;
  return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == geteuid();
}

}  // namespace linuxentry
