#include "platform/dbus/kde_global_shortcut.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QKeySequence>
#include <QList>
#include <utility>

#include "platform/dbus/service_names.h"

namespace dbus {

namespace {

const QString kService = QStringLiteral("org.kde.kglobalaccel");
const QString kAccelInterface = QStringLiteral("org.kde.KGlobalAccel");
const QString kComponentInterface = QStringLiteral("org.kde.kglobalaccel.Component");
const QString kAction = QStringLiteral("toggle");

// The action's id as kglobalaccel knows it: component and action, each unique, then friendly.
QStringList ActionId() {
  return {QLatin1String(kServiceName), kAction, QStringLiteral("Kreuzlicht"),
          QStringLiteral("Kreuzlicht ein- oder ausblenden")};
}

QDBusMessage Call(const QString& method, const QList<QVariant>& args) {
  QDBusMessage call = QDBusMessage::createMethodCall(kService, QStringLiteral("/kglobalaccel"),
                                                     kAccelInterface, method);
  call.setArguments(args);
  return QDBusConnection::sessionBus().call(call);
}

}  // namespace

int QtKeyOfTrigger(const std::string& trigger) {
  // "CTRL+ALT+q" → "Ctrl+Alt+Q": the portal's modifier names and keysym names, in the forms
  // QKeySequence reads.
  QStringList parts = QString::fromStdString(trigger).split(QLatin1Char('+'));
  if (parts.isEmpty() || parts.last().isEmpty()) return 0;
  for (QString& part : parts) {
    if (part == QLatin1String("CTRL")) {
      part = QStringLiteral("Ctrl");
    } else if (part == QLatin1String("ALT")) {
      part = QStringLiteral("Alt");
    } else if (part == QLatin1String("SHIFT")) {
      part = QStringLiteral("Shift");
    } else if (part == QLatin1String("LOGO")) {
      part = QStringLiteral("Meta");
    }
  }
  if (parts.last().size() == 1) parts.last() = parts.last().toUpper();
  const QKeySequence sequence =
      QKeySequence::fromString(parts.join(QLatin1Char('+')), QKeySequence::PortableText);
  if (sequence.count() != 1 || sequence[0].key() == Qt::Key_unknown) return 0;
  return sequence[0].toCombined();
}

KdeGlobalShortcut::KdeGlobalShortcut(std::function<void()> activated)
    : activated_(std::move(activated)) {}

std::unique_ptr<KdeGlobalShortcut> KdeGlobalShortcut::Bind(const std::string& trigger,
                                                           std::function<void()> activated,
                                                           Outcome& outcome) {
  outcome = Outcome::NoService;
  QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
  // NOTE: KWin runs kglobalaccel in its own process on Wayland. Elsewhere it may still be
  // started on demand, but could take no key from the compositor: only a running one counts.
  if (!bus || !bus->isServiceRegistered(kService)) return nullptr;
  outcome = Outcome::Refused;
  const int key = QtKeyOfTrigger(trigger);
  if (key == 0) return nullptr;
  if (Call(QStringLiteral("doRegister"), {ActionId()}).type() == QDBusMessage::ErrorMessage)
    return nullptr;
  // NOTE: SetPresent (2) makes the action active; NoAutoloading (4) takes our key over one
  // stored by an earlier run. The answer holds the keys set: none when another action has it.
  constexpr unsigned kSetPresentNoAutoloading = 2u | 4u;
  const QDBusMessage set =
      Call(QStringLiteral("setShortcut"),
           {ActionId(), QVariant::fromValue(QList<int>{key}), kSetPresentNoAutoloading});
  const QList<int> keys = qdbus_cast<QList<int>>(set.arguments().value(0));
  if (set.type() == QDBusMessage::ErrorMessage || !keys.contains(key)) return nullptr;
  const QDBusMessage component =
      Call(QStringLiteral("getComponent"), {QLatin1String(kServiceName)});
  const QString path = component.arguments().value(0).value<QDBusObjectPath>().path();
  if (path.isEmpty()) return nullptr;
  std::unique_ptr<KdeGlobalShortcut> shortcut(new KdeGlobalShortcut(std::move(activated)));
  shortcut->componentPath_ = path;
  QDBusConnection::sessionBus().connect(kService, path, kComponentInterface,
                                        QStringLiteral("globalShortcutPressed"), shortcut.get(),
                                        SLOT(OnPressed(QString, QString, qlonglong)));
  outcome = Outcome::Bound;
  return shortcut;
}

KdeGlobalShortcut::~KdeGlobalShortcut() {
  QDBusConnection::sessionBus().disconnect(kService, componentPath_, kComponentInterface,
                                           QStringLiteral("globalShortcutPressed"), this,
                                           SLOT(OnPressed(QString, QString, qlonglong)));
  QDBusMessage call = QDBusMessage::createMethodCall(
      kService, QStringLiteral("/kglobalaccel"), kAccelInterface, QStringLiteral("setInactive"));
  call.setArguments({ActionId()});
  QDBusConnection::sessionBus().send(call);
}

void KdeGlobalShortcut::OnPressed(const QString& component, const QString& action,
                                  qlonglong /*timestamp*/) {
  if (component == QLatin1String(kServiceName) && action == kAction) activated_();
}

}  // namespace dbus
