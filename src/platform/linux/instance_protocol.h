// What a second start and the running copy say on the instance socket: one request, one answer.
#pragma once

#include <cstddef>

namespace linuxentry {

// Bring the settings window to the front.
inline constexpr char kShowRequest[] = "show\n";
// Done: the window is in front (or the desktop marked it).
inline constexpr char kShownAnswer[] = "ok\n";

}  // namespace linuxentry
