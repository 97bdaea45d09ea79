// The position source on KDE Plasma: Kreuzlicht's KWin script (res/kwin/kreuzlicht.js), loaded
// into the running KWin over its D-Bus scripting interface for as long as the program runs.
#pragma once

#include <memory>

#include "base/types.h"

namespace wayland {

class KWinScript {
 public:
  // True when KWin's scripting interface is on the session bus.
  static bool KWinRunning();
  // Loads and starts the script; null with the reason in error when KWin refused it.
  static std::unique_ptr<KWinScript> Load(base::String& error);
  ~KWinScript();  // unloads it

 private:
  KWinScript() = default;
};

}  // namespace wayland
