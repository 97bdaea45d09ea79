#include "platform/x11/xcb_context.h"

#include <QtGui/qguiapplication_platform.h>
#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QGuiApplication>
#include <bit>
#include <cstdlib>

#include "base/tcolor.h"

namespace x11 {

namespace {

std::uint32_t Scale(std::uint8_t value, std::uint32_t mask) {
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const std::uint32_t max = mask >> shift;
  return ((static_cast<std::uint32_t>(value) * max + 127) / 255) << shift;
}

}  // namespace

std::unique_ptr<XcbContext> XcbContext::Attach() {
  auto* app = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  xcb_connection_t* conn = app ? app->connection() : nullptr;
  if (conn == nullptr) return nullptr;
  xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(conn)).data;
  if (screen == nullptr) return nullptr;
  return std::unique_ptr<XcbContext>(new XcbContext(conn, screen));
}

XcbContext::XcbContext(xcb_connection_t* conn, xcb_screen_t* screen)
    : conn_(conn), screen_(screen) {
  for (auto d = xcb_screen_allowed_depths_iterator(screen); d.rem; xcb_depth_next(&d)) {
    for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v)) {
      if (v.data->visual_id != screen->root_visual) continue;
      redMask_ = v.data->red_mask;
      greenMask_ = v.data->green_mask;
      blueMask_ = v.data->blue_mask;
    }
  }
  QCoreApplication::instance()->installNativeEventFilter(this);
  QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock,
                   [this] { OnAboutToBlock(); });
}

XcbContext::~XcbContext() {
  if (auto* app = QCoreApplication::instance()) app->removeNativeEventFilter(this);
}

xcb_atom_t XcbContext::Atom(const std::string& name) {
  if (auto it = atoms_.find(name); it != atoms_.end()) return it->second;
  auto cookie = xcb_intern_atom(conn_, 0, static_cast<std::uint16_t>(name.size()), name.data());
  xcb_atom_t atom = XCB_ATOM_NONE;
  if (auto* reply = xcb_intern_atom_reply(conn_, cookie, nullptr)) {
    atom = reply->atom;
    std::free(reply);
  }
  atoms_[name] = atom;
  return atom;
}

std::uint32_t XcbContext::Pixel(base::TColor color) const {
  const base::Rgb rgb = base::ToRgb(color);
  return Scale(rgb.r, redMask_) | Scale(rgb.g, greenMask_) | Scale(rgb.b, blueMask_);
}

bool XcbContext::WindowManagerRunning() {
  auto cookie =
      xcb_get_property(conn_, 0, Root(), Atom("_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW, 0, 1);
  auto* reply = xcb_get_property_reply(conn_, cookie, nullptr);
  const bool running = reply && xcb_get_property_value_length(reply) == 4;
  std::free(reply);
  return running;
}

void XcbContext::AddIdleHook(std::function<void()> hook) { idleHooks_.push_back(std::move(hook)); }

void XcbContext::AddEventHandler(EventHandler handler) { handlers_.push_back(std::move(handler)); }

void XcbContext::SelectRootEvents(std::uint32_t mask) {
  auto cookie = xcb_get_window_attributes(conn_, Root());
  std::uint32_t current = 0;
  if (auto* reply = xcb_get_window_attributes_reply(conn_, cookie, nullptr)) {
    current = reply->your_event_mask;
    std::free(reply);
  }
  const std::uint32_t value = current | mask;
  xcb_change_window_attributes(conn_, Root(), XCB_CW_EVENT_MASK, &value);
}

bool XcbContext::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (eventType != "xcb_generic_event_t") return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  bool consumed = false;
  for (auto& handler : handlers_) consumed = handler(event) || consumed;
  if (!consumed && unclaimed_) unclaimed_(event);
  return consumed;
}

void XcbContext::OnAboutToBlock() {
  for (auto& hook : idleHooks_) hook();
  xcb_flush(conn_);
}

}  // namespace x11
