#include "platform/x11/bar_stack.h"

#include <algorithm>

#include "platform/x11/bar_window.h"
#include "platform/x11/xcb_context.h"

namespace x11 {

BarStack::BarStack(XcbContext& ctx) : ctx_(ctx) {
  ctx_.SelectRootEvents(XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY);
  ctx_.AddOwnEventHandler([this](const xcb_generic_event_t* e) { return OnEvent(e); });
  ctx_.AddIdleHook([this] { OnIdle(); });
}

void BarStack::Add(BarWindow* bar) { bars_.push_back(bar); }

void BarStack::Remove(BarWindow* bar) { std::erase(bars_, bar); }

bool BarStack::IsBar(xcb_window_t window) const {
  return std::any_of(bars_.begin(), bars_.end(), [&](auto* b) { return b->Id() == window; });
}

bool BarStack::OnEvent(const xcb_generic_event_t* event) {
  const std::uint8_t type = event->response_type & 0x7F;
  switch (type) {
    case XCB_MAP_NOTIFY:
    case XCB_CONFIGURE_NOTIFY:
    case XCB_CIRCULATE_NOTIFY:
    case XCB_UNMAP_NOTIFY:
    case XCB_CREATE_NOTIFY:
    case XCB_DESTROY_NOTIFY:
    case XCB_REPARENT_NOTIFY:
    case XCB_GRAVITY_NOTIFY: break;
    default: return false;
  }
  // Same layout for the fields used here in each of them: the reporter, then the window.
  const auto* notice = reinterpret_cast<const xcb_unmap_notify_event_t*>(event);
  const xcb_window_t window = notice->window;
  if (notice->event != ctx_.Root() || window == ctx_.Root()) return false;
  switch (type) {
    case XCB_MAP_NOTIFY:
      KeepBelowBars(window,
                    reinterpret_cast<const xcb_map_notify_event_t*>(event)->override_redirect);
      break;
    case XCB_CONFIGURE_NOTIFY: {
      auto* e = reinterpret_cast<const xcb_configure_notify_event_t*>(event);
      if (Restacked(window, e->above_sibling)) KeepBelowBars(window, e->override_redirect);
      break;
    }
    case XCB_CIRCULATE_NOTIFY:
      below_.clear();  // it went to the top or the bottom: right above what, it does not say
      KeepBelowBars(window, false);
      break;
    case XCB_DESTROY_NOTIFY:
    case XCB_REPARENT_NOTIFY: Left(window); break;
    default: break;
  }
  // NOTE: these reach us only because of our SubstructureNotify on the root; Qt never asked
  // for them, so they stay with us.
  return true;
}

void BarStack::KeepBelowBars(xcb_window_t window, bool popup) {
  // Managed windows go below the bars. Other override-redirect windows stay where their
  // clients put them, as menus and tooltips come above topmost windows on Windows too; two
  // overlays that both re-raise on each other's moves would never come to rest.
  if (!popup && !IsBar(window)) restack_ = true;
}

bool BarStack::Restacked(xcb_window_t window, xcb_window_t below) {
  const auto known = below_.find(window);
  if (known != below_.end() && known->second == below) return false;  // moved or resized only
  Unlink(window);
  for (auto& entry : below_)
    if (entry.second == below) entry.second = window;  // it sat right on the new place
  below_[window] = below;
  return true;
}

void BarStack::Left(xcb_window_t window) {
  Unlink(window);
  below_.erase(window);
}

void BarStack::Unlink(xcb_window_t window) {
  // What sat right on the window sits on what was below it, unless we do not know that.
  const auto known = below_.find(window);
  if (known == below_.end()) {
    std::erase_if(below_, [&](const auto& entry) { return entry.second == window; });
    return;
  }
  const xcb_window_t under = known->second;
  for (auto& entry : below_)
    if (entry.second == window) entry.second = under;
}

void BarStack::OnIdle() {
  if (!restack_) return;
  restack_ = false;
  for (BarWindow* bar : bars_)
    if (bar->Mapped() && bar->Topmost()) bar->Raise();
}

}  // namespace x11
