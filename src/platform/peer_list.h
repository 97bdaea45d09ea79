// How a backend reaches its own object from a peer the class library hands back (the bar a
// batch names, the dialog a hotkey is registered on) without a cast: it looks the peer up
// among the objects it made.
#pragma once

#include <algorithm>
#include <vector>

#include "platform/platform.h"

namespace platform {

// The object of own whose peer is peer; nullptr when this backend did not make it.
template <class Own, class Peer>
Own* FindPeer(const std::vector<Own*>& own, const Peer* peer) {
  const auto it =
      std::find_if(own.begin(), own.end(), [peer](const Peer* mine) { return mine == peer; });
  return it == own.end() ? nullptr : *it;
}

}  // namespace platform
