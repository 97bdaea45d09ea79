#include "platform/dbus/toggle_client.h"

#include <QDBusConnection>
#include <QDBusMessage>

#include "platform/dbus/service_names.h"

namespace dbus {

ToggleResult SendToggle() {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return ToggleResult::NoBus;
  const QDBusMessage call =
      QDBusMessage::createMethodCall(QLatin1String(kServiceName), QLatin1String(kObjectPath),
                                     QLatin1String(kInterface), QLatin1String(kToggle));
  // NOTE: without a program holding the name the bus answers ServiceUnknown at once.
  const QDBusMessage reply = bus.call(call, QDBus::Block, 5000);
  return reply.type() == QDBusMessage::ReplyMessage ? ToggleResult::Delivered
                                                    : ToggleResult::NotRunning;
}

}  // namespace dbus
