// The position source on KDE Plasma: Kreuzlicht's KWin script (res/kwin/kreuzlicht.js), loaded
// into the running KWin over its D-Bus scripting interface for as long as the program runs and
// a bar shows (hidden bars need no reports: the script goes while they are hidden).
#pragma once

#include <QString>
#include <memory>
#include <utility>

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

  void OnBarsShown(bool shown) override;

 private:
  explicit KWinScript(QString path) : path_(std::move(path)) {}

  QString path_;
  bool loaded_ = true;
};

}  // namespace wayland
