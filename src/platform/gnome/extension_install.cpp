#include "platform/gnome/extension_install.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <cstdio>

#include "platform/gnome/shell_names.h"

namespace gnome {

namespace {

const QStringList kFiles = {QStringLiteral("extension.js"), QStringLiteral("metadata.json")};

// The major version of the running GNOME Shell, else of the installed one; 0 when neither says.
int ShellMajor() {
  QDBusMessage call = QDBusMessage::createMethodCall(
      QLatin1String(kShellService), QStringLiteral("/org/gnome/Shell"),
      QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
  call.setAutoStartService(false);
  call.setArguments({QStringLiteral("org.gnome.Shell"), QStringLiteral("ShellVersion")});
  QString version;
  const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 3000);
  if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
    version = qdbus_cast<QDBusVariant>(reply.arguments().first()).variant().toString();
  if (version.isEmpty()) {
    QProcess shell;
    shell.start(QStringLiteral("gnome-shell"), {QStringLiteral("--version")});
    if (shell.waitForFinished(10000)) version = QString::fromUtf8(shell.readAllStandardOutput());
  }
  const QRegularExpressionMatch major = QRegularExpression(QStringLiteral("(\\d+)")).match(version);
  return major.hasMatch() ? major.captured(1).toInt() : 0;
}

// Installed beside the program (…/bin/kreuzlicht → …/share/kreuzlicht/gnome-shell), or in the
// build tree beside the binary; form is the first GNOME version it serves ("43" or "45").
QString FormDir(const QString& form) {
  const QString dir = QCoreApplication::applicationDirPath();
  for (const QString& base : {dir + QStringLiteral("/../share/kreuzlicht/gnome-shell/"),
                              dir + QStringLiteral("/gnome-shell/")}) {
    const QString candidate = base + form + QLatin1Char('/') + QLatin1String(kExtensionUuid);
    if (QFile::exists(candidate + QStringLiteral("/metadata.json")))
      return QDir(candidate).canonicalPath();
  }
  return {};
}

QString UserExtensionsDir() {
  QString data = qEnvironmentVariable("XDG_DATA_HOME");
  if (data.isEmpty()) data = QDir::homePath() + QStringLiteral("/.local/share");
  return data + QStringLiteral("/gnome-shell/extensions/") + QLatin1String(kExtensionUuid);
}

// Whether dir holds the files of from, byte for byte.
bool SameFiles(const QString& from, const QString& dir) {
  for (const QString& name : kFiles) {
    QFile a(from + QLatin1Char('/') + name), b(dir + QLatin1Char('/') + name);
    if (!a.open(QIODevice::ReadOnly) || !b.open(QIODevice::ReadOnly) || a.readAll() != b.readAll())
      return false;
  }
  return true;
}

bool Copy(const QString& from, const QString& to) {
  if (!QDir().mkpath(to)) return false;
  for (const QString& name : kFiles) {
    QFile::remove(to + QLatin1Char('/') + name);
    if (!QFile::copy(from + QLatin1Char('/') + name, to + QLatin1Char('/') + name)) return false;
  }
  return true;
}

// NOTE: gnome-extensions enable writes the shell's settings (enabled-extensions) whether or not
// a shell runs; a running shell enables an extension it has loaded at once.
bool Enable() {
  QProcess tool;
  tool.start(QStringLiteral("gnome-extensions"),
             {QStringLiteral("enable"), QLatin1String(kExtensionUuid)});
  return tool.waitForFinished(30000) && tool.exitStatus() == QProcess::NormalExit &&
         tool.exitCode() == 0;
}

void Say(FILE* to, const QString& text) {
  std::fprintf(to, "Kreuzlicht: %s\n", text.toUtf8().constData());
}

}  // namespace

int InstallExtension() {
  const int major = ShellMajor();
  // NOTE: GNOME 45 made extensions ES modules; an unknown GNOME gets the newest form.
  const QString form = major > 0 && major < 45 ? QStringLiteral("43") : QStringLiteral("45");
  const QString from = FormDir(form);
  if (from.isEmpty()) {
    Say(stderr, QStringLiteral("Die GNOME-Shell-Erweiterung (Form für GNOME %1) liegt nicht bei "
                               "diesem Programm.")
                    .arg(form));
    return 1;
  }
  QString to = UserExtensionsDir();
  const QString system =
      QStringLiteral("/usr/share/gnome-shell/extensions/") + QLatin1String(kExtensionUuid);
  if (SameFiles(from, system)) {
    // The package installed this very form for every user; a copy of the user's own would
    // hide its updates.
    for (const QString& name : kFiles) QFile::remove(to + QLatin1Char('/') + name);
    QDir().rmdir(to);
    to = system;
  } else if (!Copy(from, to)) {
    Say(stderr,
        QStringLiteral("Die GNOME-Shell-Erweiterung ließ sich nicht nach %1 kopieren.").arg(to));
    return 1;
  }
  if (!Enable()) {
    Say(stderr, QStringLiteral("Die Erweiterung liegt in %1, ließ sich aber nicht einschalten "
                               "(„gnome-extensions enable %2“ schlug fehl).")
                    .arg(to, QLatin1String(kExtensionUuid)));
    return 1;
  }
  Say(stdout, QStringLiteral("Die GNOME-Shell-Erweiterung ist installiert (%1) und "
                             "eingeschaltet. GNOME lädt sie nach dem nächsten Abmelden und "
                             "Anmelden; danach zeigt Kreuzlicht seine Balken über allen Fenstern.")
                  .arg(to));
  return 0;
}

}  // namespace gnome
