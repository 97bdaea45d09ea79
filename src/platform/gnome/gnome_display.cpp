/*
 * Turns the program's bar updates, hotkeys and pointer queries into calls to the shell extension,
 * and the extension's signals into loop events. Construction claims the bus name first and only
 * then links and attaches; without the name link_ stays null. Pointer reports and toggles can come
 * from the service as well as from the link, and meet in the same handlers. The ShellBar objects
 * enter and leave bars_ by themselves. A hotkey goes to the portal or to the extension's grab, as
 * UsesPortal() says at the time of the call.
 */
#include "platform/gnome/gnome_display.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "base/text.h"
#include "platform/dbus/pointer_service.h"
#include "platform/dbus/portal_shortcuts.h"
#include "platform/gnome/shell_accelerator.h"
#include "platform/gnome/shell_bar.h"
#include "platform/gnome/shell_link.h"
#include "platform/peer_list.h"
#include "platform/xkb/portal_trigger.h"
#include "platform/xkb/virtual_keys.h"

namespace gnome {

namespace {

// The first GNOME whose desktop portal offers GlobalShortcuts.
constexpr int kPortalShortcutsSince = 48;

constexpr char16_t kNoService[] =
    u"Kreuzlicht kann seinen D-Bus-Dienst „de.kreuzlicht.Kreuzlicht“ nicht anmelden (keine "
    u"D-Bus-Sitzung, oder ein anderes Kreuzlicht läuft schon). Ohne ihn bedient die "
    u"GNOME-Shell-Erweiterung von Kreuzlicht dieses Programm nicht: Es zeigt keine Balken.";

constexpr char16_t kRefused[] =
    u"Die GNOME-Shell-Erweiterung von Kreuzlicht antwortet nicht, wie sie soll. Die Balken "
    u"erscheinen, sobald sie wieder eingeschaltet ist; sonst hilft „kreuzlicht "
    u"--install-gnome-extension“ und danach Abmelden und wieder Anmelden.";

constexpr char16_t kGrabInstead[] =
    u" Die Tastenkombination nimmt deshalb die GNOME-Shell-Erweiterung von Kreuzlicht entgegen.";

constexpr char16_t kNoGrabEither[] =
    u" Auch die GNOME-Shell-Erweiterung von Kreuzlicht konnte die Tastenkombination nicht "
    u"belegen; „kreuzlicht --toggle“ blendet die Balken weiterhin ein und aus.";

// An index outside the list falls back to the first monitor: with two monitors, a primary of 2 or
// -1 picks monitor 0. An empty list gives default sizes, and the early return also keeps front()
// from being called on it.
platform::ScreenSizes SizesOf(const std::vector<base::TRect>& monitors, int primary) {
  if (monitors.empty()) return {};
  const base::TRect& p =
      monitors[primary >= 0 && primary < static_cast<int>(monitors.size()) ? primary : 0];
  base::TRect desktop = monitors.front();
  for (const base::TRect& m : monitors) desktop = platform::Enclosing(desktop, m);
  return {p.Width, p.Height, desktop};
}

}  // namespace

GnomeDisplay::GnomeDisplay() {
  service_ = std::make_unique<dbus::PointerService>(dbus::PointerService::Handlers{
      [this](int x, int y) { OnPointerMoved(x, y); }, [this] { OnToggle(); }});
  // The extension answers only the owner of the bus name, so a link would be of no use here. Code
  // that uses link_ has to check it or run only after Registered() held.
  if (!service_->Registered()) {
    notice_ = kNoService;
    return;
  }
  link_ = std::make_unique<ShellLink>(
      ShellLink::Handlers{[this](int x, int y) { OnPointerMoved(x, y); },
                          [this](const std::vector<base::TRect>& monitors, int primary) {
                            OnMonitorsChanged(monitors, primary);
                          },
                          [this] { OnToggle(); }, [this] { OnExtensionBack(); }});
  // A refusal leaves link_ in place, so a later Hello can still reach OnExtensionBack and attach
  // then.
  if (!Attach()) notice_ = kRefused;
}

// Defined here because the header only declares the types behind the unique_ptr members, and
// deleting them needs the full types.
GnomeDisplay::~GnomeDisplay() = default;

void GnomeDisplay::OnExtensionBack() {
  // Enabled again (the screen was unlocked, the user switched it on): it has nothing of ours.
  if (!Attach()) return;
  std::vector<platform::WindowUpdate> all;
  // Each bar gets its own look back with all change bits set, so bars that the program hasn't
  // touched lately are sent as well.
  for (ShellBar* bar : bars_) all.push_back({bar, bar->Look(), ~0u});
  UpdateBars(all);
  // The grab lives in the extension and has to be made again, but only where the portal isn't in
  // charge and a hotkey is registered.
  if (!UsesPortal() && !hotkeys_.Empty()) link_->GrabAccelerator(accelerator_);
}

bool GnomeDisplay::Attach() {
  std::string version;
  if (!link_->Attach(version)) return false;
  // atoi stops at the first character that is no digit: "48.2" gives 48 and uses the portal,
  // "43.9" gives 43 and doesn't, and text without a leading number gives 0. An existing portal_ is
  // kept when the extension attaches again.
  if (!portal_ && std::atoi(version.c_str()) >= kPortalShortcutsSince) {
    portal_ = std::make_unique<dbus::PortalShortcuts>(dbus::PortalShortcuts::Handlers{
        [this] { OnToggle(); },
        [this](const base::String& notice) {
          if (laterNotice_) laterNotice_(notice);
        },
        [this](const base::String& why) { OnPortalUnusable(why); }});
  }
  return true;
}

void GnomeDisplay::OnPortalUnusable(const base::String& why) {
  // The extension's grab works on every GNOME: it keeps the hotkey for the rest of the run.
  portalUnusable_ = true;
  // An empty accelerator isn't sent, since to the extension it means giving up the grab. The grab
  // is tried even when why is empty; only the notice is left out then.
  const bool grabbed =
      !hotkeys_.Empty() && !accelerator_.empty() && link_->GrabAccelerator(accelerator_);
  if (!why.empty() && laterNotice_) laterNotice_(why + (grabbed ? kGrabInstead : kNoGrabEither));
}

void GnomeDisplay::OnPointerMoved(int x, int y) {
  const base::TPoint pos{x, y};
  // The same position can arrive twice, and a repeat must not wake the loop. havePointer_ lets the
  // first report through even if it equals pointer_'s initial value.
  if (havePointer_ && pos == pointer_) return;
  havePointer_ = true;
  pointer_ = pos;
  if (loop_) loop_->OnPointerMotion();
}

void GnomeDisplay::OnMonitorsChanged(const std::vector<base::TRect>& monitors, int primary) {
  // Stored before the loop is told, so that a call to Screens() from there sees the new sizes.
  screens_ = SizesOf(monitors, primary);
  if (loop_) loop_->OnDisplayChanged();
}

void GnomeDisplay::OnToggle() {
  hotkeys_.Fire();
  if (loop_) loop_->OnInput();
}

std::unique_ptr<platform::BarPeer> GnomeDisplay::CreateBar(const platform::WindowState& state,
                                                           int dpi) {
  // Indices count up and a destroyed bar's index isn't handed out again, so a new bar doesn't take
  // over an old one's actor.
  return std::make_unique<ShellBar>(bars_, nextBarIndex_++, state, dpi);
}

bool GnomeDisplay::CursorPos(base::TPoint& pos) {
  if (havePointer_) {
    pos = pointer_;
    return true;
  }
  // Until the first report: the middle of the primary monitor.
  pos = {screens_.primaryWidth / 2, screens_.primaryHeight / 2};
  return false;
}

bool GnomeDisplay::RegisterHotKey(qt::WindowBase& window, int id, unsigned modifiers,
                                  unsigned key) {
  // `kreuzlicht --toggle` reaches the hotkeys through the service in any case.
  if (key == 0 || !service_->Registered()) return false;
  // Added before any binding, so the hotkey stays reachable through the service even if the grab
  // below fails and the result is false.
  hotkeys_.Add(window, id);
  // Kept even when the portal binds the key, because OnPortalUnusable needs it to switch to the
  // grab.
  accelerator_ = ShellAccelerator(modifiers, key);
  if (UsesPortal()) {
    portal_->Bind(xkb::PortalTrigger(modifiers, key));
    return true;
  }
  return !accelerator_.empty() && link_->GrabAccelerator(accelerator_);
}

bool GnomeDisplay::UnregisterHotKey(qt::WindowBase& window, int id) {
  return hotkeys_.Remove(window, id);
}

void GnomeDisplay::ForgetHotKeys(qt::WindowBase& window) { hotkeys_.Forget(window); }

void GnomeDisplay::ReleaseShortcut() {
  if (UsesPortal()) {
    portal_->Release();
  } else if (!accelerator_.empty()) {
    // An empty string makes the extension drop its grab. accelerator_ is set only after
    // Registered() held, so the check above also keeps a null link_ from being used.
    accelerator_.clear();
    link_->GrabAccelerator({});
  }
}

base::String GnomeDisplay::KeyName(unsigned virtualKey) { return xkb::KeysymName(virtualKey); }

void GnomeDisplay::UpdateBars(const std::vector<platform::WindowUpdate>& updates) {
  if (!link_) return;
  batch_.clear();
  for (const platform::WindowUpdate& update : updates) {
    ShellBar* bar = platform::FindPeer(bars_, update.bar);
    // An update whose peer isn't among bars_ is dropped; if none is left, no call is sent.
    if (bar == nullptr) continue;
    bar->Apply(update.look, update.changes);
    batch_.push_back(bar->Wire());
  }
  if (!batch_.empty()) link_->Apply(batch_);
}

}  // namespace gnome
