#include "platform/dbus/portal_shortcuts.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QList>
#include <QRandomGenerator>
#include <QTimer>
#include <QVariantMap>
#include <algorithm>
#include <utility>

#include "platform/qt/qt_text.h"
#include "platform/dbus/kde_global_shortcut.h"
#include "platform/dbus/service_names.h"

namespace dbus {

namespace {

const QString kPortal = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kShortcuts = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString kRequest = QStringLiteral("org.freedesktop.portal.Request");
const QString kSession = QStringLiteral("org.freedesktop.portal.Session");
const QString kRegistry = QStringLiteral("org.freedesktop.host.portal.Registry");
const QString kShortcutId = QStringLiteral("toggle");

constexpr char16_t kStillToggle[] =
    u" „kreuzlicht --toggle“ blendet die Balken weiterhin ein und aus; diesen Befehl können Sie "
    u"in den Einstellungen des Desktops auf eine Tastenkombination legen.";

// One element of BindShortcuts' shortcuts, a(sa{sv}).
struct NewShortcut {
  QString id;
  QVariantMap info;
};

QDBusArgument& operator<<(QDBusArgument& out, const NewShortcut& shortcut) {
  out.beginStructure();
  out << shortcut.id << shortcut.info;
  out.endStructure();
  return out;
}

const QDBusArgument& operator>>(const QDBusArgument& in, NewShortcut& shortcut) {
  in.beginStructure();
  in >> shortcut.id >> shortcut.info;
  in.endStructure();
  return in;
}

QDBusMessage PortalCall(const QString& path, const QString& interface, const QString& method,
                        const QList<QVariant>& args = {}) {
  QDBusMessage call = QDBusMessage::createMethodCall(kPortal, path, interface, method);
  call.setArguments(args);
  return call;
}

// NOTE: the portal's session_handle result is a string, though it names an object path.
QString PathText(const QVariant& value) {
  if (value.metaType() == QMetaType::fromType<QDBusObjectPath>())
    return value.value<QDBusObjectPath>().path();
  return value.toString();
}

}  // namespace

}  // namespace dbus

Q_DECLARE_METATYPE(dbus::NewShortcut)

namespace dbus {

PortalShortcuts::PortalShortcuts(Handlers handlers) : handlers_(std::move(handlers)) {
  qDBusRegisterMetaType<NewShortcut>();
  qDBusRegisterMetaType<QList<NewShortcut>>();
  QDBusConnection::sessionBus().connect(kPortal, kPortalPath, kShortcuts,
                                        QStringLiteral("Activated"), this,
                                        SLOT(OnActivated(QDBusMessage)));
}

PortalShortcuts::~PortalShortcuts() { Close(); }

void PortalShortcuts::Bind(const std::string& trigger) {
  closeLater_ = false;
  if (trigger == trigger_ && step_ != Step::Idle) return;
  Close();
  trigger_ = trigger;
  if (trigger.empty()) return;
  if (portal_ == Portal::Absent) {
    PortalAbsent();
    return;
  }
  step_ = Step::WaitingForPortal;
  if (portal_ == Portal::Unknown) AskForPortal();
  if (portal_ == Portal::Present) CreateSession();
}

void PortalShortcuts::Release() {
  if (closeLater_) return;
  closeLater_ = true;
  QTimer::singleShot(0, this, [this] {
    if (!closeLater_) return;
    closeLater_ = false;
    Close();
    trigger_.clear();
  });
}

void PortalShortcuts::AskForPortal() {
  portal_ = Portal::Asking;
  QDBusConnection bus = QDBusConnection::sessionBus();
  // NOTE: a program outside a sandbox names its app id (our service's name, also that of the
  // desktop file and the windows) before its first portal call; portals before 1.19 lack the
  // registry, and a second registration is refused. Either is harmless.
  const QDBusMessage registration = PortalCall(kPortalPath, kRegistry, QStringLiteral("Register"),
                                               {QLatin1String(kServiceName), QVariantMap()});
  const QDBusMessage version =
      PortalCall(kPortalPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                 QStringLiteral("Get"), {kShortcuts, QStringLiteral("version")});
  auto* registered = new QDBusPendingCallWatcher(bus.asyncCall(registration), this);
  connect(registered, &QDBusPendingCallWatcher::finished, this, [this, version](auto* watcher) {
    watcher->deleteLater();
    // NOTE: the portal takes an app id only where a desktop file of that name is installed
    // whose Exec names a program that exists; without it GNOME's portal discards every binding.
    const QDBusMessage answer = watcher->reply();
    const QString error = answer.errorName();
    if (answer.type() == QDBusMessage::ErrorMessage &&
        error != QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod") &&
        error != QStringLiteral("org.freedesktop.DBus.Error.UnknownInterface"))
      registryError_ = error + QStringLiteral(": ") + answer.errorMessage();
    auto* asked =
        new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(version), this);
    connect(asked, &QDBusPendingCallWatcher::finished, this, [this](auto* answer) {
      answer->deleteLater();
      // No portal, or one without global shortcuts: `kreuzlicht --toggle` stays the way.
      portal_ = answer->isError() ? Portal::Absent : Portal::Present;
      if (step_ != Step::WaitingForPortal) return;
      if (portal_ == Portal::Present) {
        CreateSession();
      } else {
        step_ = Step::Idle;
        PortalAbsent();
      }
    });
  });
}

void PortalShortcuts::CreateSession() {
  step_ = Step::CreatingSession;
  const QString token = NewToken();
  const QString sessionToken = NewToken();
  session_ = PortalPath("session", sessionToken);
  // Followed before the call, so that no Response can slip past.
  FollowRequest(PortalPath("request", token));
  const QVariantMap options{{QStringLiteral("handle_token"), token},
                            {QStringLiteral("session_handle_token"), sessionToken}};
  Call(PortalCall(kPortalPath, kShortcuts, QStringLiteral("CreateSession"), {options}),
       [this, predicted = request_](const QDBusMessage& reply) {
         // NOTE: portals before 0.9 put the request elsewhere than the token says.
         const QString path = reply.arguments().value(0).value<QDBusObjectPath>().path();
         if (request_ == predicted && !path.isEmpty() && path != predicted) FollowRequest(path);
       });
}

void PortalShortcuts::BindShortcut() {
  step_ = Step::Binding;
  const QString token = NewToken();
  FollowRequest(PortalPath("request", token));
  const QList<NewShortcut> shortcuts{
      {kShortcutId,
       {{QStringLiteral("description"), QStringLiteral("Kreuzlicht ein- oder ausblenden")},
        {QStringLiteral("preferred_trigger"), QString::fromStdString(trigger_)}}}};
  const QVariantMap options{{QStringLiteral("handle_token"), token}};
  Call(PortalCall(kPortalPath, kShortcuts, QStringLiteral("BindShortcuts"),
                  {QVariant::fromValue(QDBusObjectPath(session_)), QVariant::fromValue(shortcuts),
                   QString(), options}),
       [](const QDBusMessage&) {});
}

void PortalShortcuts::OnResponse(const QDBusMessage& message) {
  if (message.path() != request_) return;
  const QList<QVariant> args = message.arguments();
  unsigned response = args.value(0).toUInt();
  const QVariantMap results = qdbus_cast<QVariantMap>(args.value(1));
  FollowRequest({});
  const auto bound = qdbus_cast<QList<NewShortcut>>(results.value(QStringLiteral("shortcuts")));
  const bool ours = std::any_of(bound.begin(), bound.end(),
                                [](const NewShortcut& s) { return s.id == kShortcutId; });
  // NOTE: GNOME 48's portal answers a binding its user added with response 2 (failed), though
  // it lists the shortcut and sends its activations; the shortcut is taken as bound.
  if (step_ == Step::Binding && response == 2 && ours) response = 0;
  if (response == 1) {
    Fail(
        u"Die Anfrage beim Desktop, „Kreuzlicht ein- oder ausblenden“ als globale "
        u"Tastenkombination anzulegen, wurde abgelehnt oder abgebrochen.",
        true);
  } else if (response != 0) {
    Fail(
        u"Der Desktop konnte die globale Tastenkombination „Kreuzlicht ein- oder "
        u"ausblenden“ nicht anlegen.");
  } else if (step_ == Step::CreatingSession) {
    const QString session = PathText(results.value(QStringLiteral("session_handle")));
    if (!session.isEmpty()) session_ = session;
    BindShortcut();
  } else if (step_ == Step::Binding) {
    step_ = Step::Bound;
    // NOTE: Plasma 5.27's portal answers a program outside a sandbox with success and no
    // shortcut at all.
    if (!ours) BindWithKde();
  }
}

void PortalShortcuts::OnActivated(const QDBusMessage& message) {
  const QList<QVariant> args = message.arguments();
  if (step_ != Step::Bound || args.size() < 2) return;
  if (args[0].value<QDBusObjectPath>().path() != session_ || args[1].toString() != kShortcutId)
    return;
  handlers_.activated();
}

void PortalShortcuts::Close() {
  ++attempt_;
  QDBusConnection bus = QDBusConnection::sessionBus();
  // NOTE: closing a request ends its dialog; closing the session drops its shortcuts. Either
  // may be gone already, and no answer is awaited.
  if (!request_.isEmpty()) bus.send(PortalCall(request_, kRequest, QStringLiteral("Close")));
  if (step_ >= Step::CreatingSession)
    bus.send(PortalCall(session_, kSession, QStringLiteral("Close")));
  FollowRequest({});
  session_.clear();
  kde_.reset();
  step_ = Step::Idle;
}

void PortalShortcuts::BindWithKde() {
  KdeGlobalShortcut::Outcome outcome{};
  kde_ = KdeGlobalShortcut::Bind(trigger_, handlers_.activated, outcome);
  if (kde_) return;
  Fail(outcome == KdeGlobalShortcut::Outcome::NoService
           ? u"Der Desktop hat die globale Tastenkombination „Kreuzlicht ein- oder ausblenden“ "
             u"angenommen, aber keine angelegt."
           : u"KDEs Dienst für globale Tastenkombinationen (kglobalaccel) hat „Kreuzlicht ein- "
             u"oder ausblenden“ nicht angenommen; womöglich ist die Tastenkombination schon "
             u"vergeben.");
}

void PortalShortcuts::Fail(const base::String& what, bool refused) {
  Close();
  // The next Bind tries again, also with the same key.
  trigger_.clear();
  base::String why = what;
  if (!refused && !registryError_.isEmpty())
    why += u" Der Desktop kennt Kreuzlicht nicht als Anwendung (" +
           qt::FromQString(registryError_) +
           u"): Dafür braucht er die Datei „de.kreuzlicht.Kreuzlicht.desktop“, die das Paket "
           u"von Kreuzlicht nach /usr/share/applications legt.";
  if (!refused && handlers_.unusable) {
    handlers_.unusable(why);
    return;
  }
  handlers_.failed(why + kStillToggle);
}

void PortalShortcuts::PortalAbsent() {
  // Nothing needs saying: the caller may take the key another way, and `kreuzlicht --toggle`
  // works in any case.
  if (handlers_.unusable) handlers_.unusable({});
}

void PortalShortcuts::Call(const QDBusMessage& call,
                           std::function<void(const QDBusMessage&)> onReply) {
  auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this,
          [this, attempt = attempt_, onReply = std::move(onReply)](auto* answer) {
            answer->deleteLater();
            if (attempt != attempt_) return;
            const QDBusMessage reply = answer->reply();
            if (reply.type() != QDBusMessage::ErrorMessage) {
              onReply(reply);
              return;
            }
            Fail(u"Der Desktop hat die globale Tastenkombination nicht angenommen (" +
                 qt::FromQString(reply.errorName() + QStringLiteral(": ") + reply.errorMessage()) +
                 u").");
          });
}

void PortalShortcuts::FollowRequest(const QString& path) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  const QString response = QStringLiteral("Response");
  if (!request_.isEmpty())
    bus.disconnect(kPortal, request_, kRequest, response, this, SLOT(OnResponse(QDBusMessage)));
  request_ = path;
  if (!request_.isEmpty())
    bus.connect(kPortal, request_, kRequest, response, this, SLOT(OnResponse(QDBusMessage)));
}

QString PortalShortcuts::NewToken() {
  // NOTE: a token is one element of an object path: letters, digits and '_' only.
  return QStringLiteral("kreuzlicht%1_%2")
      .arg(++tokens_)
      .arg(QRandomGenerator::global()->generate());
}

QString PortalShortcuts::PortalPath(const char* kind, const QString& token) const {
  // NOTE: the portal names its objects by the caller's unique name, ':' dropped, '.' as '_'.
  QString sender = QDBusConnection::sessionBus().baseService().mid(1);
  sender.replace(QLatin1Char('.'), QLatin1Char('_'));
  return kPortalPath + QLatin1Char('/') + QLatin1String(kind) + QLatin1Char('/') + sender +
         QLatin1Char('/') + token;
}

}  // namespace dbus
