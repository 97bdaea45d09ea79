#include "platform/wayland/wayland_display.h"

#include <QCoreApplication>
#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/peer_list.h"
#include "platform/wayland/layer_bar.h"
#include "platform/wayland/outputs.h"
#include "platform/wayland/pointer_service.h"
#include "platform/wayland/pointer_source.h"
#include "platform/wayland/portal_shortcuts.h"
#include "platform/wayland/portal_trigger.h"
#include "platform/wayland/wayland_connection.h"
#include "platform/xkb/virtual_keys.h"

namespace wayland {

namespace {

platform::ScreenSizes SizesOf(const std::vector<ShownOutput>& outputs) {
  if (outputs.empty()) return {};
  // The primary output is the one at the origin of the global space, else the first.
  const auto primary = std::find_if(outputs.begin(), outputs.end(), [](const ShownOutput& o) {
    return o.rect.Left == 0 && o.rect.Top == 0;
  });
  const base::TRect& p = primary != outputs.end() ? primary->rect : outputs.front().rect;
  // The virtual desktop is the outputs' union; outputs may lie at negative positions.
  base::TRect desktop = outputs.front().rect;
  for (const ShownOutput& o : outputs) desktop = platform::Enclosing(desktop, o.rect);
  return {p.Width, p.Height, desktop};
}

}  // namespace

std::unique_ptr<WaylandConnection> ConnectWayland(std::string& missing) {
  auto connection = WaylandConnection::Connect();
  if (connection) missing = connection->MissingForBars();
  return connection;
}

WaylandDisplay::WaylandDisplay(std::unique_ptr<WaylandConnection> connection)
    : connection_(std::move(connection)) {
  connection_->AttachToEventLoop([] {
    std::fprintf(stderr, "Kreuzlicht: die Verbindung zum Wayland-Compositor ist abgebrochen.\n");
    QCoreApplication::exit(1);
  });
  // The outputs the connection has learnt of so far; later changes come through OnChange.
  screens_ = SizesOf(connection_->Screens().Shown());
  connection_->Screens().OnChange([this] { OnOutputsChanged(); });
  service_ = std::make_unique<PointerService>(PointerService::Handlers{
      [this](int x, int y) { OnPointerMoved(x, y); }, [this] { OnToggle(); }});
  const auto later = [this](const base::String& notice) {
    if (laterNotice_) laterNotice_(notice);
  };
  // Beside the Toggle route, on the same session bus.
  if (service_->Registered())
    portal_ =
        std::make_unique<PortalShortcuts>(PortalShortcuts::Handlers{[this] { OnToggle(); }, later});
  FoundPointerSource found = FindPointerSource(
      PointerSources(), {connection_.get(), [this](int x, int y) { OnPointerMoved(x, y); }, later},
      service_->Registered());
  pointerSource_ = std::move(found.source);
  notice_ = std::move(found.notice);
}

WaylandDisplay::~WaylandDisplay() = default;

void WaylandDisplay::OnPointerMoved(int x, int y) {
  const base::TPoint pos{x, y};
  if (havePointer_ && pos == pointer_) return;
  havePointer_ = true;
  pointer_ = pos;
  if (loop_) loop_->OnPointerMotion();
}

void WaylandDisplay::OnToggle() {
  // Copied: a handler may change the registrations.
  const auto hotkeys = hotkeys_;
  for (const auto& [window, id] : hotkeys)
    if (auto* events = window->Events()) events->OnHotKey(id);
  if (loop_) loop_->OnInput();
}

void WaylandDisplay::OnOutputsChanged() {
  screens_ = SizesOf(connection_->Screens().Shown());
  if (pointerSource_) pointerSource_->OnOutputsChanged();
  for (LayerBar* bar : bars_) bar->Relayout();
  if (loop_) loop_->OnDisplayChanged();
}

std::unique_ptr<platform::BarPeer> WaylandDisplay::CreateBar(const platform::WindowState& state,
                                                             int dpi) {
  return std::make_unique<LayerBar>(*connection_, bars_, state, dpi);
}

bool WaylandDisplay::CursorPos(base::TPoint& pos) {
  if (havePointer_) {
    pos = pointer_;
    return true;
  }
  // Until the first report: the middle of the primary output.
  pos = {screens_.primaryWidth / 2, screens_.primaryHeight / 2};
  return false;
}

platform::ScreenSizes WaylandDisplay::Screens() { return screens_; }

bool WaylandDisplay::RegisterHotKey(qt::WindowBase& window, int id, unsigned modifiers,
                                    unsigned key) {
  // NOTE: no Wayland protocol lets a client take a key from the whole desktop. The desktop
  // portal may bind it for us, after asking the user; and the key may be bound in the
  // desktop's own settings to `kreuzlicht --toggle`, which reaches us as Toggle. So a hotkey
  // "works" exactly when our D-Bus service runs.
  if (key == 0 || !service_->Registered()) return false;
  UnregisterHotKey(window, id);
  hotkeys_.emplace_back(&window, id);
  portal_->Bind(PortalTrigger(modifiers, key));
  return true;
}

bool WaylandDisplay::UnregisterHotKey(qt::WindowBase& window, int id) {
  const bool found = std::erase_if(hotkeys_, [&](const auto& h) {
                       return h.first == &window && h.second == id;
                     }) > 0;
  if (found) ReleaseShortcut();
  return found;
}

void WaylandDisplay::ForgetHotKeys(qt::WindowBase& window) {
  if (std::erase_if(hotkeys_, [&](const auto& h) { return h.first == &window; }) > 0)
    ReleaseShortcut();
}

void WaylandDisplay::ReleaseShortcut() {
  if (hotkeys_.empty() && portal_) portal_->Release();
}

base::String WaylandDisplay::KeyName(unsigned virtualKey) { return xkb::KeysymName(virtualKey); }

void WaylandDisplay::UpdateBars(const std::vector<platform::WindowUpdate>& updates) {
  // The requests go out together when the loop is about to wait.
  for (const platform::WindowUpdate& update : updates)
    if (LayerBar* bar = platform::FindPeer(bars_, update.bar))
      bar->Apply(update.look, update.changes);
}

unsigned WaylandDisplay::SafetyPeriodMs() { return kSafetyPeriodMs; }

}  // namespace wayland
