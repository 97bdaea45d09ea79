// The position source where the compositor offers ext_image_copy_capture_v1 (wlroots 0.19 and
// later, among others): a pointer cursor session on the capture source of each output, whose
// position events say where the pointer's hotspot is in that output's pixels. They need no
// input on our surfaces. The sessions follow the outputs and the seat's pointer.
// NOTE: wlroots reports only a hardware cursor; while it draws the cursor in software (no
// cursor plane, or a client asked for captures with the cursor painted) no position comes.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/wayland/pointer_source.h"

struct wl_pointer;

namespace wayland {

class WaylandConnection;

class CursorCaptureSource : public PointerSource {
 public:
  // x, y: the pointer in the global logical space.
  using Moved = std::function<void(int x, int y)>;
  // True when the compositor offers the capture globals and a seat.
  static bool Offered(const PointerSourceContext& context);
  static std::unique_ptr<PointerSource> Start(const PointerSourceContext& context,
                                              base::String& error);
  ~CursorCaptureSource() override;
  CursorCaptureSource(const CursorCaptureSource&) = delete;
  CursorCaptureSource& operator=(const CursorCaptureSource&) = delete;

  // New outputs get a session, those gone lose theirs.
  void OnOutputsChanged() override { Follow(); }

  struct Session;  // the cursor session on one output
  // From a session's events.
  void OnPosition(const Session& session, int x, int y);

 private:
  CursorCaptureSource(WaylandConnection& connection, Moved moved);
  // Each output of the seat's pointer has its session.
  void Follow();

  WaylandConnection& connection_;
  Moved moved_;
  wl_pointer* pointer_ = nullptr;  // the one the sessions were made for
  std::vector<std::unique_ptr<Session>> sessions_;
};

}  // namespace wayland
