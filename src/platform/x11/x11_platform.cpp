/*
 * Starts Qt on its xcb plugin and serves the program's platform calls from it. CreatePlatform
 * makes the QApplication first, then attaches an XcbContext to the connection Qt opened, and hands
 * both to X11Platform, which builds its helpers on that context. From then on most calls are
 * passed to one helper; settings storage is created on demand, and Run and Quit wrap Qt's event
 * loop. Failure to reach a display ends the process with exit code 1 before a platform exists.
 */
#include "platform/x11/x11_platform.h"

#include <QCoreApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QScreen>
#include <QTranslator>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "base/text.h"
#include "platform/regfile/file_hive.h"
#include "platform/x11/bar_stack.h"
#include "platform/x11/bar_window.h"
#include "platform/x11/dialog_window.h"
#include "platform/x11/hotkey_grabber.h"
#include "platform/x11/pointer_tracker.h"
#include "platform/x11/qt_text.h"
#include "platform/x11/screen_metrics.h"
#include "platform/x11/timer_peer.h"
#include "platform/x11/virtual_keys.h"
#include "platform/x11/xcb_context.h"

namespace x11 {

X11Platform::X11Platform(std::unique_ptr<QApplication> app, std::unique_ptr<XcbContext> ctx)
    : app_(std::move(app)), ctx_(std::move(ctx)) {
  bars_ = std::make_unique<BarStack>(*ctx_);
  // The callback reaches through bars_, so the bars are built before the tracker that reports to
  // them.
  pointer_ = std::make_unique<PointerTracker>(*ctx_, [this](base::TPoint p) { bars_->PointerAt(p); });
  metrics_ = std::make_unique<ScreenMetrics>(*ctx_);
  hotkeys_ = std::make_unique<HotkeyGrabber>(*ctx_);
}

// Defined here because the header only forward-declares the helpers, and unique_ptr needs their
// complete types to delete them.
X11Platform::~X11Platform() = default;

std::unique_ptr<platform::WindowPeer> X11Platform::CreateWindowPeer(
    const platform::WindowState& state, platform::WindowEvents* events) {
  std::unique_ptr<WindowBase> peer;
  if (state.kind == platform::WindowKind::Bar)
    peer = std::make_unique<BarWindow>(*ctx_, *bars_, state, events, ScreenDpi());
  else
    peer = std::make_unique<DialogWindow>(*ctx_, state, events);
  // Drops the window's hotkeys when it goes, so none stays registered for a dead window. The hook
  // captures this, so the platform must outlive its peers.
  peer->OnDestroy([this](WindowBase& w) { hotkeys_->Forget(w); });
  return peer;
}

std::unique_ptr<platform::TimerPeer> X11Platform::CreateTimerPeer(platform::TimerEvents* events) {
  return std::make_unique<TimerPeer>(events);
}

bool X11Platform::CursorPos(platform::TPoint& pos) { return pointer_->Position(pos); }
int X11Platform::ScreenWidth() { return metrics_->PrimaryWidth(); }
int X11Platform::ScreenHeight() { return metrics_->PrimaryHeight(); }
int X11Platform::DesktopWidth() { return metrics_->DesktopWidth(); }

int X11Platform::ScreenDpi() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  // 96 DPI is scale 1: a ratio of 1.25 gives 120, 1.5 gives 144. Without a primary screen the
  // result is 96.
  return static_cast<int>(std::lround(96 * (screen ? screen->devicePixelRatio() : 1.0)));
}

platform::RegistryHive& X11Platform::CurrentUser() {
  // Created on first call and kept, so later calls return the same hive.
  if (!hive_) {
    hive_ = std::make_unique<regfile::FileHive>(
        regfile::DefaultHivePath(),
        [this](const base::String& message) { ShowMessageBox(u"Kreuzlicht", message); });
  }
  return *hive_;
}

std::uint16_t X11Platform::AddGlobalAtom(const platform::String& name) {
  return atoms_.Add(name);
}

bool X11Platform::RegisterSystemHotKey(platform::WindowPeer& window, int id, unsigned modifiers,
                                       unsigned key) {
  // The pointer form of the cast gives null for a peer of another class, which then counts as a
  // failed registration instead of throwing.
  auto* w = dynamic_cast<WindowBase*>(&window);
  return w != nullptr && hotkeys_->Register(*w, id, modifiers, key);
}

bool X11Platform::UnregisterSystemHotKey(platform::WindowPeer& window, int id) {
  auto* w = dynamic_cast<WindowBase*>(&window);
  return w != nullptr && hotkeys_->Unregister(*w, id);
}

platform::String X11Platform::KeyName(unsigned virtualKey) { return KeysymName(virtualKey); }

void X11Platform::ShowMessageBox(const platform::String& title, const platform::String& text) {
  // Also on stderr, for logs and for whoever starts the program from a terminal.
  std::fprintf(stderr, "%s: %s\n", base::StringToUtf8(title).c_str(),
               base::StringToUtf8(text).c_str());
  // exec runs a nested event loop: the call returns only once the box is closed, but other events
  // are still handled meanwhile.
  QMessageBox box(QMessageBox::Warning, ToQString(title), ToQString(text), QMessageBox::Ok);
  box.exec();
}

void X11Platform::Run() {
  // Qt's quit has no effect before exec has started, so an earlier Quit is remembered in
  // quitting_. The flag is not reset: a later Run returns at once.
  if (!quitting_) QApplication::exec();
}

void X11Platform::Quit() {
  quitting_ = true;
  QCoreApplication::quit();
}

}  // namespace x11

namespace platform {

std::unique_ptr<Platform> CreatePlatform() {
  // This backend needs X11; under Wayland it runs through XWayland.
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == '\0') {
    std::fprintf(stderr, "Kreuzlicht: keine X11-Anzeige gefunden (DISPLAY ist nicht gesetzt).\n");
    std::exit(1);
  }
  // Must precede the QApplication constructor, which picks the platform plugin; it also replaces a
  // value set by the user.
  qputenv("QT_QPA_PLATFORM", "xcb");
  // QApplication keeps a reference to argc and uses argv for its whole life, hence static storage.
  static int argc = 1;
  static char name[] = "kreuzlicht";
  static char* argv[] = {name, nullptr};
  auto app = std::make_unique<QApplication>(argc, argv);
  // Every text the user sees is German, Qt's own dialogs (colour dialog, buttons) included.
  static QTranslator german;
  if (german.load(QStringLiteral("qtbase_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QCoreApplication::installTranslator(&german);
  QGuiApplication::setDesktopFileName(QStringLiteral("kreuzlicht"));
  QGuiApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("kreuzlicht")));
  auto ctx = x11::XcbContext::Attach();
  if (!ctx) {
    std::fprintf(stderr, "Kreuzlicht: keine Verbindung zur X11-Anzeige %s.\n", display);
    std::exit(1);
  }
  return std::make_unique<x11::X11Platform>(std::move(app), std::move(ctx));
}

}  // namespace platform
