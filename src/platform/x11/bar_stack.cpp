#include "platform/x11/bar_stack.h"

#include <algorithm>

#include "platform/x11/bar_window.h"
#include "platform/x11/xcb_context.h"

namespace x11 {

BarStack::BarStack(XcbContext& ctx) : ctx_(ctx) {
  ctx_.SelectRootEvents(XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY);
  ctx_.AddEventHandler([this](const xcb_generic_event_t* e) { return OnEvent(e); });
  ctx_.AddIdleHook([this] { OnIdle(); });
}

void BarStack::Add(BarWindow* bar) { bars_.push_back(bar); }

void BarStack::Remove(BarWindow* bar) { std::erase(bars_, bar); }

bool BarStack::IsBar(xcb_window_t window) const {
  return std::any_of(bars_.begin(), bars_.end(), [&](auto* b) { return b->Id() == window; });
}

bool BarStack::OnEvent(const xcb_generic_event_t* event) {
  const xcb_window_t root = ctx_.Root();
  xcb_window_t reporter = XCB_NONE, window = XCB_NONE;
  bool popup = false;  // override-redirect: menus, tooltips, other overlays
  switch (event->response_type & 0x7F) {
    case XCB_MAP_NOTIFY: {
      auto* e = reinterpret_cast<const xcb_map_notify_event_t*>(event);
      reporter = e->event, window = e->window, popup = e->override_redirect;
      break;
    }
    case XCB_CONFIGURE_NOTIFY: {
      auto* e = reinterpret_cast<const xcb_configure_notify_event_t*>(event);
      reporter = e->event, window = e->window, popup = e->override_redirect;
      break;
    }
    case XCB_CIRCULATE_NOTIFY: {
      auto* e = reinterpret_cast<const xcb_circulate_notify_event_t*>(event);
      reporter = e->event, window = e->window;
      break;
    }
    case XCB_UNMAP_NOTIFY:
    case XCB_CREATE_NOTIFY:
    case XCB_DESTROY_NOTIFY:
    case XCB_REPARENT_NOTIFY:
    case XCB_GRAVITY_NOTIFY: {
      // Same layout for the fields used here: event, then window.
      auto* e = reinterpret_cast<const xcb_unmap_notify_event_t*>(event);
      return e->event == root && e->window != root;
    }
    default: return false;
  }
  if (reporter != root || window == root) return false;
  // Managed windows go below the bars. Other override-redirect windows stay where their
  // clients put them, as menus and tooltips come above topmost windows on Windows too; two
  // overlays that both re-raise on each other's moves would never come to rest.
  if (!popup && !IsBar(window)) restack_ = true;
  // NOTE: these reach us only because of our SubstructureNotify on the root; Qt never asked
  // for them, so they stay with us.
  return true;
}

void BarStack::OnIdle() {
  if (!restack_) return;
  restack_ = false;
  for (BarWindow* bar : bars_)
    if (bar->Mapped() && bar->Topmost()) bar->Raise();
}

}  // namespace x11
