// The Linux program's platform: the Qt half on the display backend of the session it runs in.
// A Wayland session whose compositor offers layer-shell gets the Wayland backend; GNOME's
// Wayland session gets the GNOME backend when the program's GNOME Shell extension answers; any
// other session with an X display runs on X11 (in a Wayland session through Xwayland, with a
// notice of what does not work there and, on GNOME, of how to install the extension). Also the
// entry of `--toggle`, which only talks to the running program (over its D-Bus service on the
// Wayland route, else over the instance socket), and of
// `--install-gnome-extension`. A build may leave out one display backend (KREUZLICHT_WITH_X11,
// _WAYLAND, which brings the GNOME backend along); its routes then say so in place of starting.
#include <QApplication>
#include <QCoreApplication>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/text.h"
#include "platform/command_line.h"
#include "platform/linux/command_options.h"
#include "platform/linux/quit_on_signals.h"
#include "platform/linux/second_starts.h"
#include "platform/linux/single_instance.h"
#include "platform/qt/linux_platform.h"
#if KREUZLICHT_WITH_WAYLAND
#include "platform/dbus/toggle_client.h"
#include "platform/gnome/extension_install.h"
#include "platform/gnome/extension_notice.h"
#include "platform/gnome/gnome_display.h"
#include "platform/gnome/shell_names.h"
#include "platform/gnome/shell_probe.h"
#include "platform/wayland/wayland_connection.h"
#include "platform/wayland/wayland_display.h"
#endif
#if KREUZLICHT_WITH_X11
#include "platform/x11/display_probe.h"
#include "platform/x11/x11_display.h"
#endif

namespace platform {

namespace {

// Whether this build has the X11 display backend.
constexpr bool kHasX11 = KREUZLICHT_WITH_X11 != 0;

// Empty when the variable is unset.
std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// Shown once the event loop runs, so the program starts behind the message box.
void PostNotice(Platform& platform, String text) {
  QTimer::singleShot(0, QCoreApplication::instance(), [&platform, text = std::move(text)] {
    platform.ShowMessageBox(u"Kreuzlicht", text);
  });
}

#if KREUZLICHT_WITH_X11
constexpr char16_t kXwaylandLimits[] =
    u" Kreuzlicht läuft deshalb über Xwayland, und dort gilt: Die Balken folgen dem Mauszeiger "
    u"nur über Fenstern von X11-Programmen, nicht über den übrigen (Wayland-)Fenstern";
// NOTE: Mutter (GNOME) honours the X bars' opacity and empty input shape over every window;
// other compositors (weston) show them opaque, catching clicks over Wayland windows.
constexpr char16_t kXwaylandLooksGnome[] = u".";
constexpr char16_t kXwaylandLooksElsewhere[] =
    u"; sie sind womöglich nicht durchscheinend und fangen über diesen Fenstern Mausklicks ab.";
constexpr char16_t kXwaylandHotkey[] =
    u" Die Tastenkombination wirkt nur, solange ein X11-Fenster den Fokus hat.";

// What the Xwayland route cannot do on this desktop.
String XwaylandLimits() {
  const bool gnome = Environment("XDG_CURRENT_DESKTOP").find("GNOME") != std::string::npos;
  return String(kXwaylandLimits) + (gnome ? kXwaylandLooksGnome : kXwaylandLooksElsewhere) +
         kXwaylandHotkey;
}

// notice: why the program is not on Wayland in a Wayland session; empty elsewhere.
std::unique_ptr<qt::LinuxPlatform> StartOnX11(const std::string& display, const String& notice) {
  // NOTE: Qt's xcb plugin aborts the process when the display does not let it in.
  if (!x11::DisplayAnswers(display)) {
    std::fprintf(stderr,
                 "Kreuzlicht: Die X11-Anzeige „%s“ antwortet nicht oder lässt Kreuzlicht nicht "
                 "zu (läuft der X-Server, stimmt XAUTHORITY?).\n",
                 display.c_str());
    std::exit(1);
  }
  // NOTE: Qt's own Unix event dispatcher brings a motion report to its handler in fewer steps
  // than the glib one (measured: ~0.05 ms less from a move to the bars' configure, and less CPU
  // while the pointer moves); nothing on this route needs glib's loop. A user's choice stays.
  if (!qEnvironmentVariableIsSet("QT_NO_GLIB")) qputenv("QT_NO_GLIB", "1");
  auto platform = qt::StartLinuxPlatform("xcb", x11::ConnectX11Display);
  if (!platform) {
    std::fprintf(stderr, "Kreuzlicht: keine Verbindung zur X11-Anzeige %s.\n", display.c_str());
    std::exit(1);
  }
  if (!notice.empty()) PostNotice(*platform, notice + XwaylandLimits());
  return platform;
}
#else
[[noreturn]] std::unique_ptr<qt::LinuxPlatform> StartOnX11(const std::string& /*display*/,
                                                           const String& notice) {
  const std::string why = base::StringToUtf8(notice);
  std::fprintf(stderr,
               "Kreuzlicht: %s%sDieser Build von Kreuzlicht hat keine X11-Unterstützung; er "
               "läuft nur in einer Wayland-Sitzung mit layer-shell.\n",
               why.c_str(), why.empty() ? "" : " ");
  std::exit(1);
}
#endif

#if KREUZLICHT_WITH_WAYLAND
std::unique_ptr<qt::LinuxPlatform> StartOnWayland(
    std::unique_ptr<wayland::WaylandConnection> connection) {
  wayland::WaylandDisplay* display = nullptr;
  // NOTE: the bars have a connection of their own, so Qt may put the settings window on
  // whichever platform plugin the user or Qt's default chooses (wayland, or xcb on Xwayland).
  auto platform = qt::StartLinuxPlatform(nullptr, [&] {
    auto backend = std::make_unique<wayland::WaylandDisplay>(std::move(connection));
    display = backend.get();
    return backend;
  });
  // NOTE: Qt's own quit does not reach a loop that has not started yet, or a box's.
  display->OnConnectionLost([&p = *platform] { p.EndLoop(1); });
  if (!display->Notice().empty()) PostNotice(*platform, display->Notice());
  display->OnLaterNotice([&p = *platform](const String& text) { PostNotice(p, text); });
  return platform;
}

std::unique_ptr<qt::LinuxPlatform> StartOnGnome() {
  gnome::GnomeDisplay* display = nullptr;
  auto platform = qt::StartLinuxPlatform(nullptr, [&] {
    auto backend = std::make_unique<gnome::GnomeDisplay>();
    display = backend.get();
    return backend;
  });
  if (!display->Notice().empty()) PostNotice(*platform, display->Notice());
  display->OnLaterNotice([&p = *platform](const String& text) { PostNotice(p, text); });
  return platform;
}

// XDG_CURRENT_DESKTOP is a list ("ubuntu:GNOME").
bool GnomeSession() {
  const std::string desktops = Environment("XDG_CURRENT_DESKTOP");
  std::size_t start = 0;
  while (start <= desktops.size()) {
    const std::size_t end = std::min(desktops.find(':', start), desktops.size());
    if (desktops.compare(start, end - start, "GNOME") == 0) return true;
    start = end + 1;
  }
  return false;
}

// The program on the Wayland or GNOME backend, or null with refusal saying why this session
// cannot have either.
std::unique_ptr<qt::LinuxPlatform> TryWayland(String& refusal) {
  std::string missing;
  std::unique_ptr<wayland::WaylandConnection> connection = wayland::ConnectWayland(missing);
  if (!connection) {
    refusal = u"Kreuzlicht erreicht den Wayland-Compositor nicht (WAYLAND_DISPLAY=" +
              base::Utf8ToString(Environment("WAYLAND_DISPLAY")) + u").";
    return nullptr;
  }
  if (missing.empty()) return StartOnWayland(std::move(connection));
  connection.reset();
  // NOTE: Mutter offers no layer-shell; only code inside GNOME Shell draws above every window.
  const gnome::ShellProbe shell = gnome::ProbeShell();
  if (shell.protocol == gnome::kShellProtocol) return StartOnGnome();
  if (shell.running || GnomeSession()) {
    refusal = gnome::ExtensionNotice(shell);
    return nullptr;
  }
  refusal =
      u"Dieser Wayland-Compositor bietet nicht, was Kreuzlicht für Balken über allen "
      u"Fenstern braucht (es fehlt: " +
      base::Utf8ToString(missing) + u").";
  return nullptr;
}
#else
std::unique_ptr<qt::LinuxPlatform> TryWayland(String& refusal) {
  refusal = u"Dieser Build von Kreuzlicht hat keine Wayland-Unterstützung.";
  return nullptr;
}
#endif

// A second start asked for the settings window: every window of ours comes to the front.
void RaiseWindows() {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (!window->isVisible()) continue;
    window->raise();
    // NOTE: a Wayland compositor may refuse the activation and mark the window instead.
    window->activateWindow();
  }
}

// A build without X11 takes the Wayland route wherever there is a compositor.
bool WaylandSession() {
  return !Environment("WAYLAND_DISPLAY").empty() &&
         (Environment("XDG_SESSION_TYPE") == "wayland" || !kHasX11);
}

std::unique_ptr<qt::LinuxPlatform> StartOnDisplay(const linuxentry::CommandOptions& options,
                                                  const std::string& display);

// One session is one display, whichever route (Wayland, or X11 through Xwayland) a start takes.
std::string SessionDisplayKey() {
  return linuxentry::DisplayKey(WaylandSession() ? Environment("WAYLAND_DISPLAY") : std::string(),
                                Environment("DISPLAY"), Environment("XDG_RUNTIME_DIR"));
}

// The copy on this display, through its instance socket (every route has one).
[[noreturn]] void ToggleThroughInstanceSocket() {
  if (linuxentry::ToggleRunningCopy(Environment("XDG_RUNTIME_DIR"), SessionDisplayKey()))
    std::exit(0);
  std::fprintf(stderr,
               "Kreuzlicht: Es läuft kein Kreuzlicht, dessen Balken sich ein- oder ausblenden "
               "ließen.\n");
  std::exit(1);
}

[[noreturn]] void RunInstallGnomeExtension() {
  const CommandLineArgs& args = CommandLine();
  int argc = 1;
  QCoreApplication app(argc, args.argv);
#if KREUZLICHT_WITH_WAYLAND
  std::exit(gnome::InstallExtension());
#else
  std::fprintf(stderr,
               "Kreuzlicht: Die GNOME-Shell-Erweiterung gilt GNOMEs Wayland-Sitzung; dieser Build "
               "von Kreuzlicht hat keine Wayland-Unterstützung.\n");
  std::exit(1);
#endif
}

[[noreturn]] void RunToggle() {
  int argc = 1;
  static char name[] = "kreuzlicht";
  char* argv[] = {name, nullptr};
  QCoreApplication app(argc, argv);
#if KREUZLICHT_WITH_WAYLAND
  // The Wayland route's D-Bus service first; a copy elsewhere has none.
  if (dbus::SendToggle() == dbus::ToggleResult::Delivered) std::exit(0);
#endif
  ToggleThroughInstanceSocket();
}

}  // namespace

std::unique_ptr<Platform> CreatePlatform() {
  const CommandLineArgs& args = CommandLine();
  const linuxentry::CommandOptions options = linuxentry::ParseCommandOptions(args.argc, args.argv);
  if (!options.unknown.empty()) {
    std::fprintf(stderr, "Kreuzlicht: unbekannte Option „%s“.\n%s", options.unknown.c_str(),
                 linuxentry::UsageText());
    std::exit(2);
  }
  if (options.toggle) RunToggle();
  if (options.installGnomeExtension) RunInstallGnomeExtension();

  const std::string display = Environment("DISPLAY");
  // Before anything else, the settings file above all: a second start changes nothing.
  const std::string runtimeDir = Environment("XDG_RUNTIME_DIR");
  const linuxentry::InstanceClaim claim = linuxentry::ClaimDisplay(runtimeDir, SessionDisplayKey());
  if (!claim.first) {
    if (linuxentry::AskRunningCopy(claim)) std::exit(0);
    std::fprintf(stderr,
                 "Kreuzlicht: Auf dieser Anzeige läuft schon ein Kreuzlicht, es antwortet aber "
                 "nicht (angehalten oder blockiert). Beenden Sie es, dann starten Sie "
                 "Kreuzlicht neu.\n");
    std::exit(1);
  }
  // From here an end asked for is a clean one (the socket goes), also while Qt starts.
  linuxentry::CatchEndSignals();
  if (claim.lockFd < 0) {
    std::fprintf(stderr,
                 "Kreuzlicht: Kein eigenes Verzeichnis für die Sperre gefunden (XDG_RUNTIME_DIR "
                 "und das temporäre Verzeichnis sind nicht nutzbar); ein zweiter Start wird "
                 "nicht erkannt.\n");
  }
  std::unique_ptr<qt::LinuxPlatform> platform = StartOnDisplay(options, display);
  if (claim.listenFd >= 0) {
    linuxentry::AnswerSecondStarts(
        claim.listenFd, {RaiseWindows, [p = platform.get()] { return p->PressHotKeys(); }});
  }
  // The notifier lives in the application object, which the platform owns.
  linuxentry::QuitOnSignals([p = platform.get()] { p->Quit(); });
  return platform;
}

namespace {

std::unique_ptr<qt::LinuxPlatform> StartOnDisplay(const linuxentry::CommandOptions& options,
                                                  const std::string& display) {
  if (!options.forceX11 && WaylandSession()) {
    String refusal;
    if (auto platform = TryWayland(refusal)) return platform;
    if (!display.empty() || !kHasX11) return StartOnX11(display, refusal);
    std::fprintf(stderr, "Kreuzlicht: %s Eine X11-Anzeige (Xwayland) gibt es auch nicht.\n",
                 base::StringToUtf8(refusal).c_str());
    std::exit(1);
  }
  // NOTE: a Wayland session with XWayland sets DISPLAY too; --x11 runs there.
  if (!display.empty() || !kHasX11) return StartOnX11(display, {});
  std::fprintf(stderr, "Kreuzlicht: keine X11-Anzeige gefunden (DISPLAY ist nicht gesetzt).\n");
  std::exit(1);
}

}  // namespace

}  // namespace platform
