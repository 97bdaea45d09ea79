#include "platform/x11/x11_display.h"

#include "platform/peer_list.h"
#include "platform/x11/bar_stack.h"
#include "platform/x11/bar_window.h"
#include "platform/x11/frame_extents.h"
#include "platform/x11/hotkey_grabber.h"
#include "platform/x11/keyboard_layout.h"
#include "platform/x11/pointer_tracker.h"
#include "platform/x11/screen_metrics.h"
#include "platform/x11/xcb_context.h"
#include "platform/xkb/virtual_keys.h"

namespace x11 {

X11Display::X11Display(std::unique_ptr<XcbContext> ctx) : ctx_(std::move(ctx)) {
  bars_ = std::make_unique<BarStack>(*ctx_);
  pointer_ = std::make_unique<PointerTracker>(*ctx_, [this] {
    if (loop_) loop_->OnPointerMotion();
  });
  metrics_ = std::make_unique<ScreenMetrics>(*ctx_, [this] {
    if (loop_) loop_->OnDisplayChanged();
  });
  layout_ = std::make_unique<KeyboardLayout>(*ctx_);
  hotkeys_ = std::make_unique<HotkeyGrabber>(*ctx_, *layout_);
  ctx_->OnUnclaimed([this](const xcb_generic_event_t* e) { ReportInput(e); });
}

void X11Display::ReportInput(const xcb_generic_event_t* event) {
  // The events our handlers take have told the loop what it needs already (motion, hotkeys) or
  // change nothing a tick shows (other windows' notices). Of Qt's, the keyboard's state and the
  // root's properties change with what other programs do, and motion and crossings over the
  // settings window (or over a bar, until it has followed the pointer) have come as raw motion;
  // everything else may be the settings window's input.
  if (loop_ && !layout_->IsKeyboardNotice(event) && !IsRootPropertyChange(event) &&
      !pointer_->ChangesNothingBeyondRawMotion(event))
    loop_->OnInput();
}

bool X11Display::IsRootPropertyChange(const xcb_generic_event_t* event) const {
  return (event->response_type & 0x7F) == XCB_PROPERTY_NOTIFY &&
         reinterpret_cast<const xcb_property_notify_event_t*>(event)->window == ctx_->Root();
}

void X11Display::UpdateBars(const std::vector<platform::WindowUpdate>& updates) {
  for (const platform::WindowUpdate& update : updates)
    if (BarWindow* bar = platform::FindPeer(bars_->Bars(), update.bar))
      bar->Apply(update.look, update.changes);
  xcb_flush(ctx_->Own());
  // The bars' own configure notices come back to the watch on the root: their next move reads
  // them.
  ctx_->DeferOwnWakeups();
}

bool X11Display::PressHotKeys() {
  if (toggles_.Empty()) return false;
  toggles_.Fire();
  if (loop_) loop_->OnInput();
  return true;
}

unsigned X11Display::SafetyPeriodMs() { return PointerTracker::kSafetyPeriodMs; }

// Raw motion tells of every device move (warps, which it misses, are rare and the safety
// period catches them); without XInput 2 nothing reports motion.
bool X11Display::ReportsEveryMotion() { return pointer_->RawMotion(); }

X11Display::~X11Display() = default;

std::unique_ptr<platform::BarPeer> X11Display::CreateBar(const platform::WindowState& state,
                                                         int dpi) {
  return std::make_unique<BarWindow>(*ctx_, *bars_, state, dpi);
}

bool X11Display::CursorPos(base::TPoint& pos) { return pointer_->Position(pos); }

platform::ScreenSizes X11Display::Screens() { return metrics_->Sizes(); }

bool X11Display::RegisterHotKey(qt::WindowBase& window, int id, unsigned modifiers, unsigned key) {
  // Also when the key is another client's: a window manager that holds it may run
  // `kreuzlicht --toggle` for it.
  if (key != 0) toggles_.Add(window, id);
  return hotkeys_->Register(window, id, modifiers, key);
}

bool X11Display::UnregisterHotKey(qt::WindowBase& window, int id) {
  toggles_.Remove(window, id);
  return hotkeys_->Unregister(window, id);
}

void X11Display::ForgetHotKeys(qt::WindowBase& window) {
  toggles_.Forget(window);
  hotkeys_->Forget(window);
}

base::String X11Display::KeyName(unsigned virtualKey) {
  if (!layout_->Decides(virtualKey)) return xkb::KeysymName(virtualKey);
  const std::optional<xkb::LayoutKey> key = layout_->Find(virtualKey);
  return key ? key->name : base::String();
}

std::optional<platform::FrameInsets> X11Display::FrameExtents(qt::NativeWindowId window) {
  return ReadFrameExtents(*ctx_, static_cast<xcb_window_t>(window));
}

std::optional<platform::FrameInsets> X11Display::AwaitFrameExtents(
    qt::NativeWindowId window, std::chrono::milliseconds timeout) {
  return x11::AwaitFrameExtents(*ctx_, static_cast<xcb_window_t>(window), timeout);
}

void X11Display::KeepPixels(qt::NativeWindowId window) {
  // NOTE: the X server keeps the contents of a mapped window with backing store (Xorg and Xvfb
  // do so through Composite); without it every bar that moves off the window sends an Expose.
  const std::uint32_t whenMapped = XCB_BACKING_STORE_WHEN_MAPPED;
  xcb_change_window_attributes(ctx_->Connection(), static_cast<xcb_window_t>(window),
                               XCB_CW_BACKING_STORE, &whenMapped);
}

void X11Display::WatchPointerOver(qt::NativeWindowId window) {
  pointer_->Watch(static_cast<xcb_window_t>(window));
}

std::unique_ptr<qt::DisplayBackend> ConnectX11Display() {
  auto ctx = XcbContext::Attach();
  if (!ctx) return nullptr;
  return std::make_unique<X11Display>(std::move(ctx));
}

}  // namespace x11
