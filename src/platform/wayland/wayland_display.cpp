#include "platform/wayland/wayland_display.h"

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/dbus/pointer_service.h"
#include "platform/dbus/portal_shortcuts.h"
#include "platform/peer_list.h"
#include "platform/wayland/layer_bar.h"
#include "platform/wayland/outputs.h"
#include "platform/wayland/pointer_source.h"
#include "platform/wayland/wayland_connection.h"
#include "platform/xkb/portal_trigger.h"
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
  connection_->AttachToEventLoop([this] {
    std::fprintf(stderr, "Kreuzlicht: die Verbindung zum Wayland-Compositor ist abgebrochen.\n");
    if (lost_) {
      lost_();
    } else {
      QCoreApplication::exit(1);
    }
  });
  // The outputs the connection has learnt of so far; later changes come through OnChange.
  screens_ = SizesOf(connection_->Screens().Shown());
  connection_->Screens().OnChange([this] { OnOutputsChanged(); });
  toggleTimer_ = std::make_unique<QTimer>();
  toggleTimer_->setSingleShot(true);
  toggleTimer_->setInterval(0);
  QObject::connect(toggleTimer_.get(), &QTimer::timeout, [this] { ApplyToggles(); });
  service_ = std::make_unique<dbus::PointerService>(dbus::PointerService::Handlers{
      [this](int x, int y) { OnPointerMoved(x, y); }, [this] { OnToggle(); }});
  const auto later = [this](const base::String& notice) {
    if (laterNotice_) laterNotice_(notice);
  };
  // Beside the Toggle route, on the same session bus.
  if (service_->Registered())
    portal_ = std::make_unique<dbus::PortalShortcuts>(
        dbus::PortalShortcuts::Handlers{[this] { OnToggle(); }, later});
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
  // A held key bound to `kreuzlicht --toggle` repeats: the toggles that come in before the
  // loop gets round to them count as one, or as none when they are even.
  if (pendingToggles_++ == 0) toggleTimer_->start();
}

void WaylandDisplay::ApplyToggles() {
  const bool odd = pendingToggles_ % 2 != 0;
  pendingToggles_ = 0;
  if (!odd) {
    if (loop_) loop_->OnInput();
    return;
  }
  hotkeys_.Fire();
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
  hotkeys_.Add(window, id);
  portal_->Bind(xkb::PortalTrigger(modifiers, key));
  return true;
}

bool WaylandDisplay::UnregisterHotKey(qt::WindowBase& window, int id) {
  return hotkeys_.Remove(window, id);
}

void WaylandDisplay::ForgetHotKeys(qt::WindowBase& window) { hotkeys_.Forget(window); }

void WaylandDisplay::ReleaseShortcut() {
  if (portal_) portal_->Release();
}

base::String WaylandDisplay::KeyName(unsigned virtualKey) { return xkb::KeysymName(virtualKey); }

void WaylandDisplay::UpdateBars(const std::vector<platform::WindowUpdate>& updates) {
  for (const platform::WindowUpdate& update : updates) {
    LayerBar* bar = platform::FindPeer(bars_, update.bar);
    if (!bar) continue;
    std::erase_if(heldLooks_, [bar](const auto& held) { return held.first == bar; });
    std::erase(shownBars_, bar);
    if (update.look.visible) shownBars_.push_back(bar);
    if (havePointer_) {
      bar->Apply(update.look, update.changes);
      continue;
    }
    // Until a first report the cross would stand around a made-up point: no bars, their looks
    // kept for the first tick after it.
    heldLooks_.emplace_back(bar, update.look);
    platform::WindowLook hidden = update.look;
    hidden.visible = false;
    bar->Apply(hidden, update.changes | platform::kChangeVisible);
  }
  std::erase_if(shownBars_, [this](LayerBar* bar) { return !platform::FindPeer(bars_, bar); });
  if (pointerSource_ && shownBars_.empty() == sourceSeesBars_) {
    sourceSeesBars_ = !shownBars_.empty();
    pointerSource_->OnBarsShown(sourceSeesBars_);
  }
  // The first tick with a position: the bars it did not change show as they were held.
  if (havePointer_) {
    for (const auto& [bar, look] : heldLooks_)
      if (std::find(bars_.begin(), bars_.end(), bar) != bars_.end()) bar->Apply(look, 0);
    heldLooks_.clear();
  }
  // The batch goes out together, before the next can pile up behind it.
  connection_->Flush();
}

unsigned WaylandDisplay::SafetyPeriodMs() { return kSafetyPeriodMs; }

}  // namespace wayland
