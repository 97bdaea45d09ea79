#include "platform/wayland/kwin_script.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QFileInfo>

#include "platform/qt/qt_text.h"

namespace wayland {

namespace {

const QString kKWin = QStringLiteral("org.kde.KWin");
const QString kScripting = QStringLiteral("/Scripting");
const QString kScriptingInterface = QStringLiteral("org.kde.kwin.Scripting");
const QString kPluginName = QStringLiteral("kreuzlicht");

QDBusMessage CallScripting(const QString& method, const QList<QVariant>& args = {}) {
  QDBusMessage call =
      QDBusMessage::createMethodCall(kKWin, kScripting, kScriptingInterface, method);
  call.setArguments(args);
  return QDBusConnection::sessionBus().call(call, QDBus::Block, 5000);
}

// Installed beside the program (…/bin/kreuzlicht → …/share/kreuzlicht/kwin), or in the build
// tree beside the binary.
QString ScriptPath() {
  const QString dir = QCoreApplication::applicationDirPath();
  for (const QString& candidate : {dir + QStringLiteral("/../share/kreuzlicht/kwin/kreuzlicht.js"),
                                   dir + QStringLiteral("/kwin/kreuzlicht.js")}) {
    if (QFileInfo::exists(candidate)) return QFileInfo(candidate).canonicalFilePath();
  }
  return {};
}

}  // namespace

bool KWinScript::Offered(const PointerSourceContext&) {
  QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
  return bus != nullptr && bus->isServiceRegistered(kKWin).value();
}

std::unique_ptr<PointerSource> KWinScript::Start(const PointerSourceContext&, base::String& error) {
  const QString path = ScriptPath();
  if (path.isEmpty()) {
    error = u"Das KWin-Skript kreuzlicht.js ist nicht installiert.";
    return nullptr;
  }
  // A script left behind by an earlier run would report twice.
  CallScripting(QStringLiteral("unloadScript"), {kPluginName});
  const QDBusMessage loaded = CallScripting(QStringLiteral("loadScript"), {path, kPluginName});
  if (loaded.type() != QDBusMessage::ReplyMessage || loaded.arguments().isEmpty() ||
      loaded.arguments().first().toInt() < 0) {
    error = u"KWin hat das Skript " + qt::FromQString(path) + u" nicht geladen.";
    return nullptr;
  }
  CallScripting(QStringLiteral("start"));
  return std::unique_ptr<KWinScript>(new KWinScript());
}

KWinScript::~KWinScript() { CallScripting(QStringLiteral("unloadScript"), {kPluginName}); }

}  // namespace wayland
