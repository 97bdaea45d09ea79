// The Linux program's platform: the Qt half on the display backend of the session it runs in.
// A Wayland session whose compositor offers layer-shell gets the Wayland backend; any other
// session with an X display runs on X11 (in a Wayland session through Xwayland, with a notice
// of what does not work there). Also the entry of `--toggle`, which only talks to the running
// program. A build may leave out one display backend (KREUZLICHT_WITH_X11, _WAYLAND); its
// routes then say so in place of starting.
#include <QApplication>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <sys/socket.h>
#include <unistd.h>

#include "base/text.h"
#include "platform/command_line.h"
#include "platform/linux/command_options.h"
#include "platform/linux/quit_on_signals.h"
#include "platform/linux/single_instance.h"
#include "platform/qt/linux_platform.h"
#if KREUZLICHT_WITH_WAYLAND
#include "platform/wayland/toggle_client.h"
#include "platform/wayland/wayland_connection.h"
#include "platform/wayland/wayland_display.h"
#endif
#if KREUZLICHT_WITH_X11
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
    u"nur über Fenstern von X11-Programmen, nicht über den übrigen (Wayland-)Fenstern; sie sind "
    u"nicht durchscheinend und fangen dort Mausklicks ab; die Tastenkombination wirkt nur, "
    u"solange ein X11-Fenster den Fokus hat.";

// notice: why the program is not on Wayland in a Wayland session; empty elsewhere.
std::unique_ptr<Platform> StartOnX11(const std::string& display, const String& notice) {
  auto platform = qt::StartLinuxPlatform("xcb", x11::ConnectX11Display);
  if (!platform) {
    std::fprintf(stderr, "Kreuzlicht: keine Verbindung zur X11-Anzeige %s.\n", display.c_str());
    std::exit(1);
  }
  if (!notice.empty()) PostNotice(*platform, notice + kXwaylandLimits);
  return platform;
}
#else
[[noreturn]] std::unique_ptr<Platform> StartOnX11(const std::string& /*display*/,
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
std::unique_ptr<Platform> StartOnWayland(std::unique_ptr<wayland::WaylandConnection> connection) {
  wayland::WaylandDisplay* display = nullptr;
  // NOTE: the bars have a connection of their own, so Qt may put the settings window on
  // whichever platform plugin the user or Qt's default chooses (wayland, or xcb on Xwayland).
  auto platform = qt::StartLinuxPlatform(nullptr, [&] {
    auto backend = std::make_unique<wayland::WaylandDisplay>(std::move(connection));
    display = backend.get();
    return backend;
  });
  if (!display->Notice().empty()) PostNotice(*platform, display->Notice());
  display->OnLaterNotice([&p = *platform](const String& text) { PostNotice(p, text); });
  return platform;
}

// The program on the Wayland backend, or null with refusal saying why this session cannot have
// it.
std::unique_ptr<Platform> TryWayland(String& refusal) {
  std::string missing;
  std::unique_ptr<wayland::WaylandConnection> connection = wayland::ConnectWayland(missing);
  if (!connection) {
    refusal = u"Kreuzlicht erreicht den Wayland-Compositor nicht (WAYLAND_DISPLAY=" +
              base::Utf8ToString(Environment("WAYLAND_DISPLAY")) + u").";
    return nullptr;
  }
  if (missing.empty()) return StartOnWayland(std::move(connection));
  refusal =
      u"Dieser Wayland-Compositor bietet nicht, was Kreuzlicht für Balken über allen "
      u"Fenstern braucht (es fehlt: " +
      base::Utf8ToString(missing) + u").";
  return nullptr;
}
#else
std::unique_ptr<Platform> TryWayland(String& refusal) {
  refusal = u"Dieser Build von Kreuzlicht hat keine Wayland-Unterstützung.";
  return nullptr;
}
#endif

// A second start asked for the settings window: every window of ours comes to the front.
void ListenForSecondStarts(int listenFd) {
  auto* notifier = new QSocketNotifier(listenFd, QSocketNotifier::Read, qApp);
  QObject::connect(notifier, &QSocketNotifier::activated, notifier, [listenFd] {
    const int fd = accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) return;
    char request[8] = {};
    const ssize_t got = read(fd, request, sizeof request - 1);
    close(fd);
    if (got < 4 || std::string(request, 4) != "show") return;
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (!window->isVisible()) continue;
      window->raise();
      // NOTE: a Wayland compositor may refuse the activation and mark the window instead.
      window->activateWindow();
    }
  });
}

std::unique_ptr<Platform> StartOnDisplay(const linuxentry::CommandOptions& options,
                                         const std::string& display);

[[noreturn]] void RunToggle() {
  int argc = 1;
  static char name[] = "kreuzlicht";
  char* argv[] = {name, nullptr};
  QCoreApplication app(argc, argv);
#if KREUZLICHT_WITH_WAYLAND
  switch (wayland::SendToggle()) {
    case wayland::ToggleResult::Delivered: std::exit(0);
    case wayland::ToggleResult::NotRunning:
      std::fprintf(stderr,
                   "Kreuzlicht: Es läuft kein Kreuzlicht auf Wayland, dessen Balken sich ein- "
                   "oder ausblenden ließen.\n");
      break;
    case wayland::ToggleResult::NoBus:
      std::fprintf(stderr, "Kreuzlicht: Keine D-Bus-Sitzung erreichbar.\n");
      break;
  }
#else
  std::fprintf(stderr,
               "Kreuzlicht: --toggle gilt einem Kreuzlicht auf Wayland; dieser Build von "
               "Kreuzlicht hat keine Wayland-Unterstützung.\n");
#endif
  std::exit(1);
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

  const std::string display = Environment("DISPLAY");
  // Before anything else, the settings file above all: a second start changes nothing.
  const std::string runtimeDir = Environment("XDG_RUNTIME_DIR");
  const std::string displayKey = linuxentry::DisplayKey(Environment("WAYLAND_DISPLAY"), display);
  const linuxentry::InstanceClaim claim = linuxentry::ClaimDisplay(runtimeDir, displayKey);
  if (!claim.first) {
    if (!linuxentry::AskRunningCopy(runtimeDir, displayKey))
      std::fprintf(stderr, "Kreuzlicht: Das laufende Kreuzlicht antwortet nicht.\n");
    std::exit(0);
  }
  std::unique_ptr<Platform> platform = StartOnDisplay(options, display);
  if (claim.listenFd >= 0) ListenForSecondStarts(claim.listenFd);
  // The notifier lives in the application object, which the platform owns.
  linuxentry::QuitOnSignals([p = platform.get()] { p->Quit(); });
  return platform;
}

namespace {

std::unique_ptr<Platform> StartOnDisplay(const linuxentry::CommandOptions& options,
                                         const std::string& display) {
  // A build without X11 tries Wayland wherever there is a compositor.
  if (!options.forceX11 && !Environment("WAYLAND_DISPLAY").empty() &&
      (Environment("XDG_SESSION_TYPE") == "wayland" || !kHasX11)) {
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
