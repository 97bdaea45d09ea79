// The position source on KDE Plasma: Kreuzlicht's KWin script (res/kwin/kreuzlicht.js), loaded
// into the running KWin over its D-Bus scripting interface for as long as the program runs.
#pragma once

#include <memory>

#include "base/types.h"
#include "platform/wayland/pointer_source.h"

namespace wayland {

// The script reports through our D-Bus service (PointerService).
class KWinScript : public PointerSource {
 public:
  // True when KWin's scripting interface is on the session bus.
  static bool Offered(const PointerSourceContext& context);
  // Loads and starts the script; null with the reason in error when KWin refused it.
  static std::unique_ptr<PointerSource> Start(const PointerSourceContext& context,
                                              base::String& error);
  ~KWinScript() override;  // unloads it
  KWinScript(const KWinScript&) = delete;
  KWinScript& operator=(const KWinScript&) = delete;

 private:
  KWinScript() = default;
};

}  // namespace wayland
