// Kreuzlicht's own connection to the Wayland compositor, beside whatever Qt uses for the
// settings window: the globals the bars need, the outputs, the optional globals of the capture
// position source (with the first seat's pointer), and the reading and dispatching of events
// from Qt's event loop. Connect() needs no Qt; AttachToEventLoop() needs the
// application object.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/wayland/color_pool.h"
#include "platform/wayland/outputs.h"

struct ext_image_copy_capture_manager_v1;
struct ext_output_image_capture_source_manager_v1;
struct wl_compositor;
struct wl_display;
struct wl_pointer;
struct wl_registry;
struct wl_seat;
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
  // Sends the requests made so far, waiting while the compositor's socket is full.
  void Flush();

  wl_display* Display() const { return display_; }
  wl_compositor* Compositor() const { return compositor_; }
  wl_shm* Shm() const { return shm_; }
  zwlr_layer_shell_v1* LayerShell() const { return layerShell_; }
  wp_viewporter* Viewporter() const { return viewporter_; }
  wp_single_pixel_buffer_manager_v1* SinglePixel() const { return singlePixel_; }
  Outputs& Screens() { return *outputs_; }
  // The bars' buffers where there is no viewporter.
  ColorPools& Pools() { return pools_; }
  // Null where the compositor offers none; the bars do without them.
  ext_output_image_capture_source_manager_v1* OutputCaptureSources() const {
    return captureSources_;
  }
  ext_image_copy_capture_manager_v1* CopyCapture() const { return copyCapture_; }
  bool HasSeat() const { return seat_ != nullptr; }
  // The first seat's pointer; null while the seat has none.
  wl_pointer* Pointer() const { return pointer_; }
  // Called after the seat gained or lost its pointer.
  void OnPointerChange(std::function<void()> changed) { pointerChanged_ = std::move(changed); }

  // Registry and seat callbacks.
  void OnGlobal(std::uint32_t name, const char* interface, std::uint32_t version);
  void OnGlobalRemove(std::uint32_t name);
  void OnSeatCapabilities(std::uint32_t capabilities);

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
  ext_output_image_capture_source_manager_v1* captureSources_ = nullptr;
  ext_image_copy_capture_manager_v1* copyCapture_ = nullptr;
  wl_seat* seat_ = nullptr;
  wl_pointer* pointer_ = nullptr;
  std::function<void()> pointerChanged_;
  std::unique_ptr<Outputs> outputs_ = std::make_unique<Outputs>();
  ColorPools pools_;
  std::unique_ptr<EventPump> pump_;
};

}  // namespace wayland
