// Kreuzlicht's own connection to the Wayland compositor, beside whatever Qt uses for the
// settings window: the globals the bars need, the outputs, and the reading and dispatching of
// events from Qt's event loop. Connect() needs no Qt; AttachToEventLoop() needs the
// application object.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/wayland/outputs.h"

struct wl_compositor;
struct wl_display;
struct wl_registry;
struct wl_shm;
struct wp_single_pixel_buffer_manager_v1;
struct wp_viewporter;
struct zwlr_layer_shell_v1;
struct zxdg_output_manager_v1;

namespace wayland {

class EventPump;

class WaylandConnection {
 public:
  // Null when no compositor answers on WAYLAND_DISPLAY. Returns after the compositor has
  // announced its globals and the outputs their places.
  static std::unique_ptr<WaylandConnection> Connect();
  ~WaylandConnection();
  WaylandConnection(const WaylandConnection&) = delete;
  WaylandConnection& operator=(const WaylandConnection&) = delete;

  // What the bars need and this compositor lacks, as interface names ("" when nothing).
  std::string MissingForBars() const;

  // Reads and dispatches events whenever the socket has some, and flushes requests whenever
  // the loop is about to wait. lost runs once when the compositor closes the connection.
  void AttachToEventLoop(std::function<void()> lost);
  void Flush();

  wl_display* Display() const { return display_; }
  wl_compositor* Compositor() const { return compositor_; }
  wl_shm* Shm() const { return shm_; }
  zwlr_layer_shell_v1* LayerShell() const { return layerShell_; }
  wp_viewporter* Viewporter() const { return viewporter_; }
  wp_single_pixel_buffer_manager_v1* SinglePixel() const { return singlePixel_; }
  Outputs& Screens() { return *outputs_; }

  // Registry callbacks.
  void OnGlobal(std::uint32_t name, const char* interface, std::uint32_t version);
  void OnGlobalRemove(std::uint32_t name);

 private:
  explicit WaylandConnection(wl_display* display);

  wl_display* display_;
  wl_registry* registry_ = nullptr;
  wl_compositor* compositor_ = nullptr;
  wl_shm* shm_ = nullptr;
  zwlr_layer_shell_v1* layerShell_ = nullptr;
  wp_viewporter* viewporter_ = nullptr;
  wp_single_pixel_buffer_manager_v1* singlePixel_ = nullptr;
  zxdg_output_manager_v1* xdgOutputs_ = nullptr;
  std::unique_ptr<Outputs> outputs_ = std::make_unique<Outputs>();
  std::unique_ptr<EventPump> pump_;
};

}  // namespace wayland
