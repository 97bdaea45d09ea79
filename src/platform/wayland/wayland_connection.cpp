#include "platform/wayland/wayland_connection.h"

#include <wayland-client.h>

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include <poll.h>

#include "ext-image-capture-source-v1-client.h"
#include "ext-image-copy-capture-v1-client.h"
#include "single-pixel-buffer-v1-client.h"
#include "viewporter-client.h"
#include "wlr-layer-shell-unstable-v1-client.h"
#include "xdg-output-unstable-v1-client.h"

namespace wayland {

// Drives the connection from Qt's loop: reads when the socket is readable, flushes before the
// loop waits and after each batch of bar updates (requests made by a tick go out in one write).
class EventPump {
 public:
  EventPump(wl_display* display, std::function<void()> lost)
      : display_(display), lost_(std::move(lost)) {
    notifier_ =
        std::make_unique<QSocketNotifier>(wl_display_get_fd(display), QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { Read(); });
    if (auto* dispatcher = QAbstractEventDispatcher::instance()) {
      blocking_ = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock,
                                   [this] { Flush(); });
    }
  }
  ~EventPump() { QObject::disconnect(blocking_); }

  void Flush() {
    if (dead_) return;
    wl_display_dispatch_pending(display_);
    Send();
  }

  // Writes out what libwayland holds. NOTE: its buffer is small (4 KiB in 1.21); a request
  // that does not fit makes it write the buffer out itself, and when the socket is full then
  // too, the connection ends. So on EAGAIN this waits until the compositor has read (a second
  // at most: the rest goes with the next flush).
  void Send() {
    if (dead_) return;
    while (wl_display_flush(display_) < 0) {
      if (errno != EAGAIN) return Lost();
      pollfd room{wl_display_get_fd(display_), POLLOUT, 0};
      const int ready = poll(&room, 1, kSendWaitMs);
      if (ready < 0 && errno == EINTR) continue;
      if (ready <= 0) return;
    }
  }

 private:
  void Read() {
    if (dead_) return;
    // One thread reads this connection, so a failed prepare only means events are queued.
    if (wl_display_prepare_read(display_) == 0 && wl_display_read_events(display_) < 0) {
      Lost();
      return;
    }
    if (wl_display_dispatch_pending(display_) < 0) Lost();
  }

  static constexpr int kSendWaitMs = 1000;

  void Lost() {
    dead_ = true;
    notifier_->setEnabled(false);
    if (lost_) lost_();
  }

  wl_display* display_;
  std::function<void()> lost_;
  std::unique_ptr<QSocketNotifier> notifier_;
  QMetaObject::Connection blocking_;
  bool dead_ = false;
};

namespace {

void Global(void* data, wl_registry*, uint32_t name, const char* interface, uint32_t version) {
  static_cast<WaylandConnection*>(data)->OnGlobal(name, interface, version);
}

void GlobalRemove(void* data, wl_registry*, uint32_t name) {
  static_cast<WaylandConnection*>(data)->OnGlobalRemove(name);
}

const wl_registry_listener kRegistryListener = {Global, GlobalRemove};

void SeatCapabilities(void* data, wl_seat*, uint32_t capabilities) {
  static_cast<WaylandConnection*>(data)->OnSeatCapabilities(capabilities);
}

void SeatName(void*, wl_seat*, const char*) {}

const wl_seat_listener kSeatListener = {SeatCapabilities, SeatName};

template <typename T>
T* Bind(wl_registry* registry, uint32_t name, const wl_interface* interface, uint32_t offered,
        uint32_t wanted) {
  return static_cast<T*>(wl_registry_bind(registry, name, interface, std::min(offered, wanted)));
}

}  // namespace

std::unique_ptr<WaylandConnection> WaylandConnection::Connect() {
  wl_display* display = wl_display_connect(nullptr);
  if (!display) return nullptr;
  std::unique_ptr<WaylandConnection> c(new WaylandConnection(display));
  // The first round trip brings the globals, the second what the outputs say about themselves.
  if (wl_display_roundtrip(display) < 0 || wl_display_roundtrip(display) < 0) return nullptr;
  return c;
}

WaylandConnection::WaylandConnection(wl_display* display) : display_(display) {
  registry_ = wl_display_get_registry(display_);
  wl_registry_add_listener(registry_, &kRegistryListener, this);
}

WaylandConnection::~WaylandConnection() {
  pump_.reset();
  outputs_.reset();  // the outputs' proxies go before the display
  if (pointer_) wl_pointer_destroy(pointer_);
  if (seat_) wl_seat_destroy(seat_);
  if (copyCapture_) ext_image_copy_capture_manager_v1_destroy(copyCapture_);
  if (captureSources_) ext_output_image_capture_source_manager_v1_destroy(captureSources_);
  if (xdgOutputs_) zxdg_output_manager_v1_destroy(xdgOutputs_);
  if (singlePixel_) wp_single_pixel_buffer_manager_v1_destroy(singlePixel_);
  if (viewporter_) wp_viewporter_destroy(viewporter_);
  if (layerShell_) zwlr_layer_shell_v1_destroy(layerShell_);
  if (shm_) wl_shm_destroy(shm_);
  if (compositor_) wl_compositor_destroy(compositor_);
  wl_registry_destroy(registry_);
  wl_display_flush(display_);
  wl_display_disconnect(display_);
}

void WaylandConnection::OnGlobal(std::uint32_t name, const char* interface, std::uint32_t version) {
  const auto is = [interface](const wl_interface& i) {
    return std::strcmp(interface, i.name) == 0;
  };
  if (is(wl_compositor_interface)) {
    compositor_ = Bind<wl_compositor>(registry_, name, &wl_compositor_interface, version, 4);
  } else if (is(wl_shm_interface)) {
    shm_ = Bind<wl_shm>(registry_, name, &wl_shm_interface, version, 1);
  } else if (is(zwlr_layer_shell_v1_interface)) {
    layerShell_ =
        Bind<zwlr_layer_shell_v1>(registry_, name, &zwlr_layer_shell_v1_interface, version, 4);
  } else if (is(wp_viewporter_interface)) {
    viewporter_ = Bind<wp_viewporter>(registry_, name, &wp_viewporter_interface, version, 1);
  } else if (is(wp_single_pixel_buffer_manager_v1_interface)) {
    singlePixel_ = Bind<wp_single_pixel_buffer_manager_v1>(
        registry_, name, &wp_single_pixel_buffer_manager_v1_interface, version, 1);
  } else if (is(zxdg_output_manager_v1_interface)) {
    xdgOutputs_ = Bind<zxdg_output_manager_v1>(registry_, name, &zxdg_output_manager_v1_interface,
                                               version, 3);
    outputs_->UseXdgOutput(xdgOutputs_);
  } else if (is(wl_output_interface) && version >= 2) {
    outputs_->Add(name, Bind<wl_output>(registry_, name, &wl_output_interface, version, 3));
  } else if (is(ext_output_image_capture_source_manager_v1_interface)) {
    captureSources_ = Bind<ext_output_image_capture_source_manager_v1>(
        registry_, name, &ext_output_image_capture_source_manager_v1_interface, version, 1);
  } else if (is(ext_image_copy_capture_manager_v1_interface)) {
    copyCapture_ = Bind<ext_image_copy_capture_manager_v1>(
        registry_, name, &ext_image_copy_capture_manager_v1_interface, version, 1);
  } else if (is(wl_seat_interface) && !seat_) {
    // The first seat is the one whose pointer the bars follow.
    seat_ = Bind<wl_seat>(registry_, name, &wl_seat_interface, version, 2);
    wl_seat_add_listener(seat_, &kSeatListener, this);
  }
}

void WaylandConnection::OnGlobalRemove(std::uint32_t name) { outputs_->Remove(name); }

void WaylandConnection::OnSeatCapabilities(std::uint32_t capabilities) {
  const bool has = (capabilities & WL_SEAT_CAPABILITY_POINTER) != 0;
  if (has == (pointer_ != nullptr)) return;
  // No listener: the pointer only names the seat to the capture sessions, and its own events
  // (over our surfaces, which take no input) are dropped unread.
  if (has) {
    pointer_ = wl_seat_get_pointer(seat_);
  } else {
    wl_pointer_destroy(pointer_);
    pointer_ = nullptr;
  }
  if (pointerChanged_) pointerChanged_();
}

std::string WaylandConnection::MissingForBars() const {
  std::string missing;
  const auto need = [&missing](const void* global, const char* name) {
    if (global) return;
    if (!missing.empty()) missing += ", ";
    missing += name;
  };
  need(compositor_, "wl_compositor");
  need(layerShell_, "zwlr_layer_shell_v1");
  // Without wp_viewporter the bars' buffers have the bars' sizes; wl_shm holds them either way.
  need(shm_, "wl_shm");
  return missing;
}

void WaylandConnection::AttachToEventLoop(std::function<void()> lost) {
  pump_ = std::make_unique<EventPump>(display_, std::move(lost));
}

void WaylandConnection::Flush() {
  if (pump_) pump_->Send();
}

}  // namespace wayland
