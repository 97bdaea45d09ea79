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
  // NOTE: more connections to the same display; their events (raw motion, the root's notices)
  // never pass Qt's reader thread. Without them everything runs on Qt's connection.
  own_ = ConnectOwn(ownReadable_);
  if (own_ != nullptr) watch_ = ConnectOwn(watchReadable_);
  watchLate_.setSingleShot(true);
  QObject::connect(&watchLate_, &QTimer::timeout, [this] { ResumeWatch(); });
  QCoreApplication::instance()->installNativeEventFilter(this);
  QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock,
                   [this] { OnAboutToBlock(); });
}

XcbContext::~XcbContext() {
  if (auto* app = QCoreApplication::instance()) app->removeNativeEventFilter(this);
  watchReadable_.reset();
  ownReadable_.reset();
  if (watch_ != nullptr) xcb_disconnect(watch_);
  if (own_ != nullptr) xcb_disconnect(own_);
}

xcb_connection_t* XcbContext::ConnectOwn(std::unique_ptr<QSocketNotifier>& readable) {
  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(c) != 0) {
    xcb_disconnect(c);
    return nullptr;
  }
  readable = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(c), QSocketNotifier::Read);
  QObject::connect(readable.get(), &QSocketNotifier::activated, [this, c] { ReadOwnEvents(c); });
  return c;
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

void XcbContext::AddOwnEventHandler(EventHandler handler) {
  if (own_ == nullptr)
    handlers_.push_back(std::move(handler));
  else
    ownHandlers_.push_back(std::move(handler));
}

void XcbContext::ReadOwnEvents(xcb_connection_t* c) {
  if (c == nullptr) return;
  // One read of the socket, then what it brought: a second read would only find it empty.
  for (xcb_generic_event_t* event = xcb_poll_for_event(c); event != nullptr;
       event = xcb_poll_for_queued_event(c))
    HandleOwnEvent(event);
}

void XcbContext::HandleUnreportedOwnEvents() { HandleQueuedOwnEvents(own_); }

void XcbContext::HandleQueuedOwnEvents(xcb_connection_t* c) {
  // NOTE: a wait for a reply reads the socket too and queues the events it finds there, which
  // the socket notifier then no longer sees.
  if (c == nullptr) return;
  while (xcb_generic_event_t* event = xcb_poll_for_queued_event(c)) HandleOwnEvent(event);
}

void XcbContext::HandleOwnEvent(xcb_generic_event_t* event) {
  for (auto& handler : ownHandlers_)
    if (handler(event)) break;
  std::free(event);
}

void XcbContext::DeferOwnWakeups() {
  if (watch_ == nullptr) return;
  // Switched off once while the bars keep moving, not per move: each switch costs the event
  // loop a round. Read once the moves are on their way, the server's work on them and this
  // read overlap, and the next tick's question does not wait behind it.
  if (watchReadable_->isEnabled())
    watchReadable_->setEnabled(false);
  else
    ReadOwnEvents(watch_);
  watchLate_.start(kWatchLateMs);
}

void XcbContext::ResumeWatch() {
  watchReadable_->setEnabled(true);
  ReadOwnEvents(watch_);
  xcb_flush(watch_);
}

void XcbContext::SelectRootEvents(std::uint32_t mask) {
  xcb_connection_t* c = watch_ != nullptr ? watch_ : Own();
  auto cookie = xcb_get_window_attributes(c, Root());
  std::uint32_t current = 0;
  if (auto* reply = xcb_get_window_attributes_reply(c, cookie, nullptr)) {
    current = reply->your_event_mask;
    std::free(reply);
  }
  const std::uint32_t value = current | mask;
  xcb_change_window_attributes(c, Root(), XCB_CW_EVENT_MASK, &value);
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
  // The socket notifiers report what is unread; the bars' next move or the end of the late
  // reading takes what the watch hears meanwhile.
  HandleQueuedOwnEvents(own_);
  HandleQueuedOwnEvents(watch_);
  for (auto& hook : idleHooks_) hook();
  xcb_flush(conn_);
  if (own_ != nullptr) xcb_flush(own_);
  if (watch_ != nullptr) xcb_flush(watch_);
}

}  // namespace x11
