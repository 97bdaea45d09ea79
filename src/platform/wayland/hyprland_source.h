// The position source on Hyprland: its request socket answers `cursorpos`, and nothing tells of
// a move, so the source asks, often while the pointer moves and rarely while it rests. Each
// question is a connection of its own, driven by Qt's event loop without ever waiting.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "base/types.h"
#include "platform/wayland/pointer_source.h"

class QSocketNotifier;
class QTimer;

namespace wayland {

// NOTE: Hyprland's `cursorpos` answers in its global layout coordinates, the logical space the
// outputs' places are in (xdg_output), as the context wants them.
class HyprlandSource : public PointerSource {
 public:
  // True when HYPRLAND_INSTANCE_SIGNATURE names a socket.
  static bool Offered(const PointerSourceContext& context);
  // Null unless that socket answers `cursorpos`; waits up to a second for that first answer,
  // which it reports. Once Hyprland has stopped answering for a while, the context hears of
  // it (once); the source goes on asking.
  static std::unique_ptr<PointerSource> Start(const PointerSourceContext& context,
                                              base::String& error);
  ~HyprlandSource() override;
  HyprlandSource(const HyprlandSource&) = delete;
  HyprlandSource& operator=(const HyprlandSource&) = delete;

 private:
  using Clock = std::chrono::steady_clock;
  struct Handlers {
    std::function<void(int x, int y)> moved;
    std::function<void(const base::String& notice)> failing;
  };
  HyprlandSource(std::string path, Handlers handlers, base::TPoint first);

  void Ask();
  void OnReadable();
  void OnTimer();
  // Ends the question in flight: pos is the answer, or null when there was none.
  void Finish(const base::TPoint* pos, bool garbled);
  void CloseConnection();

  std::string path_;
  Handlers handlers_;
  std::unique_ptr<QTimer> timer_;  // the next question; while one is in flight, its deadline
  // The socket of the question in flight; one notifier serves every question.
  std::unique_ptr<QSocketNotifier> readable_;
  int fd_ = -1;
  std::string reply_;
  base::TPoint last_;
  Clock::time_point lastChange_;
  Clock::time_point lastAnswer_;
  unsigned unanswered_ = 0;  // of the questions since the last answer
  unsigned garbled_ = 0;
  bool told_ = false;
};

}  // namespace wayland
