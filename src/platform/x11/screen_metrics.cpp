#include "platform/x11/screen_metrics.h"

#include <xcb/randr.h>

#include <cstdlib>

#include "platform/x11/xcb_context.h"

namespace x11 {

ScreenMetrics::ScreenMetrics(XcbContext& ctx, std::function<void()> changed)
    : ctx_(ctx),
      changed_(std::move(changed)),
      cache_([this] { return Read(); }, std::chrono::seconds(1)) {
  const xcb_query_extension_reply_t* ext = xcb_get_extension_data(ctx_.Connection(), &xcb_randr_id);
  if (ext && ext->present) {
    randr_ = true;
    randrEvent_ = ext->first_event;
  }
  ctx_.AddEventHandler([this](const xcb_generic_event_t* e) { return OnEvent(e); });
}

bool ScreenMetrics::IsChange(const xcb_generic_event_t* event) const {
  const std::uint8_t type = event->response_type & 0x7F;
  if (randr_ && (type == randrEvent_ + XCB_RANDR_SCREEN_CHANGE_NOTIFY ||
                 type == randrEvent_ + XCB_RANDR_NOTIFY))
    return true;
  return type == XCB_CONFIGURE_NOTIFY &&
         reinterpret_cast<const xcb_configure_notify_event_t*>(event)->window == ctx_.Root();
}

bool ScreenMetrics::OnEvent(const xcb_generic_event_t* event) {
  if (IsChange(event)) {
    cache_.Invalidate();
    changed_();
  }
  return false;  // Qt follows the screens too
}

platform::ScreenSizes ScreenMetrics::Read() {
  platform::ScreenSizes sizes;
  xcb_connection_t* c = ctx_.Connection();
  xcb_window_t root = ctx_.Root();
  // Both questions go out before the first answer is waited for: one round trip, not two.
  const xcb_get_geometry_cookie_t geometry = xcb_get_geometry(c, root);
  xcb_randr_get_monitors_cookie_t monitors{};
  if (randr_) monitors = xcb_randr_get_monitors(c, root, 1);
  // Without monitors, the root window is the primary monitor and the virtual desktop.
  if (auto* geo = xcb_get_geometry_reply(c, geometry, nullptr)) {
    sizes = {geo->width, geo->height, {0, 0, geo->width, geo->height}};
    std::free(geo);
  }
  if (!randr_) return sizes;
  auto* reply = xcb_randr_get_monitors_reply(c, monitors, nullptr);
  if (reply == nullptr) return sizes;
  bool found = false;
  for (auto it = xcb_randr_get_monitors_monitors_iterator(reply); it.rem;
       xcb_randr_monitor_info_next(&it)) {
    const xcb_randr_monitor_info_t& m = *it.data;
    if (m.width == 0 || m.height == 0) continue;
    const base::TRect monitor{m.x, m.y, m.width, m.height};
    // The virtual desktop is the monitors' union: the root may reach beyond them.
    sizes.desktop = found ? platform::Enclosing(sizes.desktop, monitor) : monitor;
    if (!found || m.primary) {
      sizes.primaryWidth = m.width;
      sizes.primaryHeight = m.height;
    }
    found = true;
  }
  std::free(reply);
  return sizes;
}

}  // namespace x11
