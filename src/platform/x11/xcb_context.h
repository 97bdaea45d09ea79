// Qt's own xcb connection shared by the hotkey, the key names and the screen metrics, and two
// connections of our own, whose events are read on the main thread, so that a motion wakes no
// reader thread of Qt's: one for the bars and the pointer, one for the watch on the root, which
// also hears of every move of our own bars and is read late while they move. Requests are
// buffered and flushed once each time control returns to the event loop.
#pragma once

#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QSocketNotifier>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/types.h"

namespace x11 {

class XcbContext : public QAbstractNativeEventFilter {
 public:
  // Handles one event; true when it is ours and Qt must not see it.
  using EventHandler = std::function<bool(const xcb_generic_event_t*)>;

  // Null when the application does not run on the xcb platform plugin.
  static std::unique_ptr<XcbContext> Attach();
  ~XcbContext() override;

  xcb_connection_t* Connection() const { return conn_; }
  // Our own connection; Qt's when ours could not be opened.
  xcb_connection_t* Own() const { return own_ != nullptr ? own_ : conn_; }
  xcb_window_t Root() const { return screen_->root; }
  const xcb_screen_t& Screen() const { return *screen_; }

  xcb_atom_t Atom(const std::string& name);
  // The pixel of the root visual for a colour.
  std::uint32_t Pixel(base::TColor color) const;
  // True when a window manager announces itself on the root (_NET_SUPPORTING_WM_CHECK).
  bool WindowManagerRunning();

  // Runs before every flush, i.e. when the event loop is about to wait.
  void AddIdleHook(std::function<void()> hook);
  void AddEventHandler(EventHandler handler);
  // Runs after the handlers for each event none of them took (the events Qt gets).
  void OnUnclaimed(std::function<void(const xcb_generic_event_t*)> hook) {
    unclaimed_ = std::move(hook);
  }
  // Handles the events of our own connections (or of Qt's, when it is the one Own() names).
  void AddOwnEventHandler(EventHandler handler);
  // Handles the events of our own connection that the loop will not report: those a wait for a
  // reply has queued.
  void HandleUnreportedOwnEvents();
  // The bars have just been moved (and the moves flushed): the notices this brings back to the
  // root watch wake no loop. They, and whatever else the watch hears meanwhile, are read right
  // after the next move of the bars (which come that often while they move) or at the latest
  // kWatchLateMs after the last move.
  void DeferOwnWakeups();
  static constexpr int kWatchLateMs = 20;
  // Adds masks to the root's event mask of the root watch's connection (on Qt's: without
  // dropping the ones Qt selected).
  void SelectRootEvents(std::uint32_t mask);

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  XcbContext(xcb_connection_t* conn, xcb_screen_t* screen);
  void OnAboutToBlock();
  void ResumeWatch();
  void ReadOwnEvents(xcb_connection_t* c);  // one read of the socket, and the events it brought
  void HandleQueuedOwnEvents(xcb_connection_t* c);
  void HandleOwnEvent(xcb_generic_event_t* event);
  // Opens a connection of our own whose events the handlers take on the main thread; null when
  // it cannot be opened.
  xcb_connection_t* ConnectOwn(std::unique_ptr<QSocketNotifier>& readable);

  xcb_connection_t* conn_;
  xcb_connection_t* own_ = nullptr;
  xcb_connection_t* watch_ = nullptr;  // of the root watch
  xcb_screen_t* screen_;
  std::unique_ptr<QSocketNotifier> ownReadable_;
  std::unique_ptr<QSocketNotifier> watchReadable_;
  QTimer watchLate_;  // ends the late reading of the watch
  std::uint32_t redMask_ = 0xFF0000, greenMask_ = 0x00FF00, blueMask_ = 0x0000FF;
  std::map<std::string, xcb_atom_t> atoms_;
  std::vector<std::function<void()>> idleHooks_;
  std::vector<EventHandler> handlers_;
  std::vector<EventHandler> ownHandlers_;
  std::function<void(const xcb_generic_event_t*)> unclaimed_;
};

}  // namespace x11
