#include "platform/gnome/extension_notice.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QVariantMap>

#include "platform/gnome/shell_names.h"

namespace gnome {

namespace {

// The shell's ExtensionState values.
enum class ExtensionState { Unknown, Enabled, Disabled, Error, OutOfDate };

ExtensionState AskShell() {
  QDBusMessage call = QDBusMessage::createMethodCall(
      QLatin1String(kShellService), QStringLiteral("/org/gnome/Shell"),
      QStringLiteral("org.gnome.Shell.Extensions"), QStringLiteral("GetExtensionInfo"));
  call.setAutoStartService(false);
  call.setArguments({QLatin1String(kExtensionUuid)});
  const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 3000);
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
    return ExtensionState::Unknown;
  const QVariantMap info = qdbus_cast<QVariantMap>(reply.arguments().first());
  if (!info.contains(QStringLiteral("state"))) return ExtensionState::Unknown;
  switch (info.value(QStringLiteral("state")).toInt()) {
    case 1: return ExtensionState::Enabled;
    case 3: return ExtensionState::Error;
    case 4: return ExtensionState::OutOfDate;
    case 99: return ExtensionState::Unknown;   // uninstalled
    default: return ExtensionState::Disabled;  // disabled, initialised, (de)activating
  }
}

constexpr char16_t kWhy[] =
    u"Unter GNOME zeigt Kreuzlicht seine Balken über allen Fenstern und erfährt die Position "
    u"des Mauszeigers durch seine GNOME-Shell-Erweiterung (kreuzlicht@kreuzlicht.de). ";

constexpr char16_t kReinstall[] =
    u"Installieren und einschalten mit dem Befehl „kreuzlicht --install-gnome-extension“, dann "
    u"abmelden und wieder anmelden: GNOME lädt eine neu installierte Erweiterung erst nach dem "
    u"nächsten Anmelden.";

}  // namespace

base::String ExtensionNotice(unsigned protocol) {
  base::String text = kWhy;
  switch (AskShell()) {
    case ExtensionState::Disabled:
      return text +
             u"Sie ist installiert, aber ausgeschaltet. Einschalten mit „gnome-extensions enable "
             u"kreuzlicht@kreuzlicht.de“ (oder in der App „Erweiterungen“, deren Hauptschalter "
             u"dafür an sein muss), dann Kreuzlicht neu starten.";
    case ExtensionState::Enabled:
      if (protocol != 0 && protocol != kShellProtocol)
        return text + u"Die installierte Erweiterung passt nicht zu diesem Kreuzlicht. " +
               kReinstall;
      return text + u"Sie ist eingeschaltet, antwortet aber nicht. " + kReinstall;
    case ExtensionState::Error:
    case ExtensionState::OutOfDate:
      return text +
             u"GNOME hat sie nicht laden können (Fehler, oder nicht für diese "
             u"GNOME-Version). " +
             kReinstall;
    case ExtensionState::Unknown: break;
  }
  return text + u"Sie ist nicht installiert, oder GNOME hat sie noch nicht geladen. " + kReinstall;
}

}  // namespace gnome
