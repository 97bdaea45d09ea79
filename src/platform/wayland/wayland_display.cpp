#include "platform/wayland/wayland_display.h"

#include <QCoreApplication>
#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/wayland/cursor_capture_source.h"
#include "platform/wayland/hyprland_source.h"
#include "platform/wayland/kwin_script.h"
#include "platform/wayland/layer_bar.h"
#include "platform/wayland/outputs.h"
#include "platform/wayland/pointer_service.h"
#include "platform/wayland/portal_shortcuts.h"
#include "platform/wayland/portal_trigger.h"
#include "platform/wayland/wayland_connection.h"
#include "platform/x11/virtual_keys.h"

namespace wayland {

namespace {

constexpr char16_t kNoService[] =
    u"Kreuzlicht kann seinen D-Bus-Dienst „de.kreuzlicht.Kreuzlicht“ nicht anmelden (keine "
    u"D-Bus-Sitzung, oder ein anderes Kreuzlicht läuft schon). Ohne ihn wirkt „kreuzlicht "
    u"--toggle“ nicht.";

constexpr char16_t kNoServiceNoSource[] =
    u" Auch die Position des Mauszeigers erfährt Kreuzlicht nicht: Ohne den Dienst bleibt nur "
    u"der Compositor als Quelle, und er bietet keine Zeiger-Sitzungen nach "
    u"ext_image_copy_capture_v1.";

constexpr char16_t kNoSource[] =
    u"Dieser Wayland-Desktop meldet Kreuzlicht die Position des Mauszeigers nicht. Es fehlt "
    u"eine Quelle dafür: KWin (KDE Plasma) mit dem KWin-Skript von Kreuzlicht läuft nicht, "
    u"Hyprland antwortet nicht auf seinem Socket (HYPRLAND_INSTANCE_SIGNATURE), und der "
    u"Compositor bietet keine Zeiger-Sitzungen nach ext_image_copy_capture_v1 (wie wlroots ab "
    u"0.19). "
    u"Kreuzlicht zeigt deshalb keine Balken, bis ein Programm die Position über D-Bus meldet "
    u"(de.kreuzlicht.Kreuzlicht, Methode PointerMoved).";

platform::ScreenSizes SizesOf(const std::vector<ShownOutput>& outputs) {
  if (outputs.empty()) return {};
  // The primary output is the one at the origin of the global space, else the first.
  const auto primary = std::find_if(outputs.begin(), outputs.end(), [](const ShownOutput& o) {
    return o.rect.Left == 0 && o.rect.Top == 0;
  });
  const base::TRect& p = primary != outputs.end() ? primary->rect : outputs.front().rect;
  long long left = outputs.front().rect.Left, right = left;
  for (const ShownOutput& o : outputs) {
    left = std::min<long long>(left, o.rect.Left);
    right = std::max<long long>(right, static_cast<long long>(o.rect.Left) + o.rect.Width);
  }
  return {p.Width, p.Height, static_cast<int>(right - left)};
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
  // Beside the Toggle route, on the same session bus.
  if (service_->Registered())
    portal_ = std::make_unique<PortalShortcuts>(
        PortalShortcuts::Handlers{[this] { OnToggle(); },
                                  [this](const base::String& notice) {
                                    if (laterNotice_) laterNotice_(notice);
                                  }});
  FindPointerSource();
}

WaylandDisplay::~WaylandDisplay() = default;

void WaylandDisplay::FindPointerSource() {
  // The KWin script reports through the service.
  const bool service = service_->Registered();
  if (service && KWinScript::KWinRunning()) {
    base::String error;
    kwin_ = KWinScript::Load(error);
    if (!kwin_) notice_ = error + u" " + kNoSource;
    return;
  }
  // NOTE: Hyprland's `cursorpos` answers in its global layout coordinates, the logical space
  // the outputs' places are in (xdg_output), as OnPointerMoved wants them. It goes before the
  // capture sessions: Hyprland offers their manager, but versions that do not make the pointer's
  // session would end our connection with a protocol error.
  hyprland_ = HyprlandSource::Find({[this](int x, int y) { OnPointerMoved(x, y); },
                                    [this](const base::String& notice) {
                                      if (laterNotice_) laterNotice_(notice);
                                    }});
  if (!hyprland_) {
    capture_ =
        CursorCaptureSource::Start(*connection_, [this](int x, int y) { OnPointerMoved(x, y); });
  }
  if (hyprland_ || capture_) {
    if (!service) notice_ = kNoService;
    return;
  }
  notice_ = service ? base::String(kNoSource) : base::String(kNoService) + kNoServiceNoSource;
}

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
  if (capture_) capture_->Follow();
  for (LayerBar* bar : bars_) bar->Relayout();
  if (loop_) loop_->OnDisplayChanged();
}

std::unique_ptr<qt::WindowBase> WaylandDisplay::CreateBar(const platform::WindowState& state,
                                                          platform::WindowEvents* events, int dpi) {
  return std::make_unique<LayerBar>(*connection_, bars_, state, events, dpi);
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

base::String WaylandDisplay::KeyName(unsigned virtualKey) { return x11::KeysymName(virtualKey); }

void WaylandDisplay::UpdateBars(const std::vector<platform::WindowUpdate>& updates) {
  // The requests go out together when the loop is about to wait.
  for (const platform::WindowUpdate& update : updates) {
    auto* bar = static_cast<LayerBar*>(update.window);
    std::erase_if(heldLooks_, [bar](const auto& held) { return held.first == bar; });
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
  // The first tick with a position: the bars it did not change show as they were held.
  if (!havePointer_) return;
  for (const auto& [bar, look] : heldLooks_)
    if (std::find(bars_.begin(), bars_.end(), bar) != bars_.end()) bar->Apply(look, 0);
  heldLooks_.clear();
}

unsigned WaylandDisplay::SafetyPeriodMs() { return kSafetyPeriodMs; }

}  // namespace wayland
