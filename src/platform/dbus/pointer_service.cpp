/*
 * Serves the program's D-Bus object: incoming calls are matched by interface, member and argument
 * types, then passed to the two handlers given at construction. PointerService owns the object and
 * claims the bus name; ServiceObject decodes each message and answers it. If any step of the setup
 * fails, registered_ stays false and the destructor has nothing to undo.
 */
#include "platform/dbus/pointer_service.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>

#include "platform/dbus/service_names.h"

namespace dbus {

// Answers the calls on our object path. NOTE: QtDBus may hand virtual objects their messages
// on its own thread, so the handlers are invoked through the application object, which runs
// them on the thread of the event loop (at once when already there).
class ServiceObject : public QDBusVirtualObject {
 public:
  explicit ServiceObject(PointerService::Handlers handlers) : handlers_(std::move(handlers)) {}

  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    if (message.interface() != QLatin1String(kInterface)) return false;
    const QList<QVariant> args = message.arguments();
    // Both arguments must be D-Bus int32, so a call with (10, 20) passes, while one with doubles
    // or a third argument falls through to false and counts as unhandled.
    if (message.member() == QLatin1String(kPointerMoved) && args.size() == 2 &&
        args[0].typeId() == QMetaType::Int && args[1].typeId() == QMetaType::Int) {
      const int x = args[0].toInt(), y = args[1].toInt();
      Run([this, x, y] { handlers_.pointerMoved(x, y); });
    } else if (message.member() == QLatin1String(kToggle) && args.isEmpty()) {
      Run([this] { handlers_.toggle(); });
    } else {
      return false;
    }
    // The reply confirms that the call was accepted; off the event loop's thread the handler may
    // still be queued when it goes out.
    if (!message.isReplyRequired()) return true;
    return connection.send(message.createReply());
  }

  QString introspect(const QString&) const override {
    return QStringLiteral(
               "<interface name=\"%1\">"
               "<method name=\"%2\"><arg name=\"x\" type=\"i\" direction=\"in\"/>"
               "<arg name=\"y\" type=\"i\" direction=\"in\"/></method>"
               "<method name=\"%3\"/></interface>")
        .arg(QLatin1String(kInterface), QLatin1String(kPointerMoved), QLatin1String(kToggle));
  }

 private:
  template <typename F>
  static void Run(F f) {
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(f));
  }

  PointerService::Handlers handlers_;
};

PointerService::PointerService(Handlers handlers)
    : object_(std::make_unique<ServiceObject>(std::move(handlers))) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return;
  // The object comes before the name, so a caller who sees the name already finds the object
  // behind it.
  if (!bus.registerVirtualObject(QLatin1String(kObjectPath), object_.get())) return;
  registered_ = bus.registerService(QLatin1String(kServiceName));
  if (!registered_) bus.unregisterObject(QLatin1String(kObjectPath));
}

PointerService::~PointerService() {
  if (!registered_) return;
  QDBusConnection bus = QDBusConnection::sessionBus();
  bus.unregisterService(QLatin1String(kServiceName));
  bus.unregisterObject(QLatin1String(kObjectPath));
}

}  // namespace dbus
