#include "platform/wayland/kwin_script.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QFileInfo>
#include <QThread>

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

bool ScriptLoaded() {
  const QDBusMessage reply = CallScripting(QStringLiteral("isScriptLoaded"), {kPluginName});
  return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
         reply.arguments().first().toBool();
}

// NOTE: KWin's unloadScript only schedules the script's deletion; until KWin's event loop has
// run it, the name still counts as loaded and loadScript under it fails.
void UnloadScript() {
  const QDBusMessage reply = CallScripting(QStringLiteral("unloadScript"), {kPluginName});
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty() ||
      !reply.arguments().first().toBool())
    return;
  // Each question is a round through KWin's event loop; a busy KWin needs a few.
  for (int tries = 0; tries < 100 && ScriptLoaded(); ++tries) QThread::msleep(10);
}

// Loads and starts the script at path; false when KWin refused it.
bool LoadScript(const QString& path) {
  // A script left behind by an earlier run would report twice.
  UnloadScript();
  const QDBusMessage loaded = CallScripting(QStringLiteral("loadScript"), {path, kPluginName});
  if (loaded.type() != QDBusMessage::ReplyMessage || loaded.arguments().isEmpty() ||
      loaded.arguments().first().toInt() < 0)
    return false;
  CallScripting(QStringLiteral("start"));
  return true;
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
  if (!LoadScript(path)) {
    error = u"KWin hat das Skript " + qt::FromQString(path) + u" nicht geladen.";
    return nullptr;
  }
  return std::unique_ptr<KWinScript>(new KWinScript(path));
}

KWinScript::~KWinScript() {
  if (loaded_) CallScripting(QStringLiteral("unloadScript"), {kPluginName});  // no wait: we end
}

void KWinScript::OnBarsShown(bool shown) {
  if (shown == loaded_) return;
  // NOTE: a script loaded anew reports the pointer at once, so the bars come back where it is.
  if (shown) {
    loaded_ = LoadScript(path_);
  } else {
    CallScripting(QStringLiteral("unloadScript"), {kPluginName});
    loaded_ = false;
  }
}

}  // namespace wayland
