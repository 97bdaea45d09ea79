#include "platform/qt/application.h"

#include <QIcon>
#include <QLibraryInfo>
#include <QTranslator>

namespace qt {

std::unique_ptr<QApplication> StartApplication(const char* qtPlugin) {
  // The user's choice of plugin wins; Qt then runs wherever that plugin runs.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", qtPlugin);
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
  return app;
}

}  // namespace qt
