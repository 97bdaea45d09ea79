#include "platform/qt/application.h"

#include <QIcon>
#include <QLibraryInfo>
#include <QTranslator>

namespace qt {

std::unique_ptr<QApplication> StartApplication(const char* qtPlugin) {
  // NOTE: a display backend that draws on Qt's own connection needs Qt on the display system
  // it speaks, whatever QT_QPA_PLATFORM a session exports (a Wayland session with XWayland may
  // export "wayland" while the X11 backend runs on XWayland). One with its own connection
  // passes no plugin and leaves the choice to the user and Qt.
  if (qtPlugin != nullptr) qputenv("QT_QPA_PLATFORM", qtPlugin);
  static int argc = 1;
  static char name[] = "kreuzlicht";
  static char* argv[] = {name, nullptr};
  auto app = std::make_unique<QApplication>(argc, argv);
  // Every text the user sees is German, Qt's own dialogs (colour dialog, buttons) included.
  static QTranslator german;
  if (german.load(QStringLiteral("qtbase_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QCoreApplication::installTranslator(&german);
  // NOTE: on Wayland this is the windows' app id, and desktop portals find the program's
  // desktop file by it; it is also the name the program registers with the portal.
  QGuiApplication::setDesktopFileName(QStringLiteral("de.kreuzlicht.Kreuzlicht"));
  QGuiApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("kreuzlicht")));
  return app;
}

}  // namespace qt
