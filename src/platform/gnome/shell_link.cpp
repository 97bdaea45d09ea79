/*
 * Carries calls to the extension, and its signals back, over the session bus with QtDBus. The
 * constructor registers the wire types and connects the signals, so they are in place before
 * Attach makes the extension report. Attach and GrabAccelerator block until an answer or the
 * timeout, while Apply sends and goes on. The slots unpack the signals and call the handlers
 * without checking them, so all four must be set.
 */
#include "platform/gnome/shell_link.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMetaType>

#include "platform/gnome/shell_names.h"

// The macro has to stand outside any namespace, hence its place before gnome is opened.
Q_DECLARE_METATYPE(gnome::BarWire)

namespace gnome {

namespace {

constexpr int kCallTimeoutMs = 3000;

}  // namespace

// a(uiiiiuyb) on the wire.
QDBusArgument& operator<<(QDBusArgument& out, const BarWire& bar) {
  out.beginStructure();
  // Order and types make up the signature: u for the index, four i, u for the colour, y for alpha,
  // b for visible. A change here must be made in operator>> and in the extension too.
  out << static_cast<uint>(bar.index) << bar.x << bar.y << bar.width << bar.height
      << static_cast<uint>(bar.rgb) << static_cast<uchar>(bar.alpha) << bar.visible;
  out.endStructure();
  return out;
}

// qDBusRegisterMetaType needs both operators, so this one has to exist even though bars are only
// sent here.
const QDBusArgument& operator>>(const QDBusArgument& in, BarWire& bar) {
  uint index = 0, rgb = 0;
  uchar alpha = 0;
  in.beginStructure();
  in >> index >> bar.x >> bar.y >> bar.width >> bar.height >> rgb >> alpha >> bar.visible;
  in.endStructure();
  bar.index = index;
  bar.rgb = rgb;
  bar.alpha = alpha;
  return in;
}

ShellLink::ShellLink(Handlers handlers) : handlers_(std::move(handlers)) {
  qDBusRegisterMetaType<BarWire>();
  // Apply sends a list, which needs its own registration besides the struct's before QtDBus can
  // marshal it.
  qDBusRegisterMetaType<QList<BarWire>>();
  QDBusConnection bus = QDBusConnection::sessionBus();
  const QString service = QLatin1String(kShellService), path = QLatin1String(kShellObject),
                interface = QLatin1String(kShellInterface);
  // NOTE: the extension addresses its signals to this program alone; the bus hands them over
  // whatever the match rules, and QtDBus passes them on when sender, path and member match.
  bus.connect(service, path, interface, QStringLiteral("PointerMoved"), this,
              SLOT(OnPointerMoved(int, int)));
  bus.connect(service, path, interface, QStringLiteral("MonitorsChanged"), this,
              SLOT(OnMonitorsChanged(QDBusMessage)));
  bus.connect(service, path, interface, QStringLiteral("AcceleratorActivated"), this,
              SLOT(OnAcceleratorActivated()));
  bus.connect(service, path, interface, QStringLiteral("Hello"), this, SLOT(OnHello(uint)));
}

ShellLink::~ShellLink() = default;

QDBusMessage ShellLink::Call(const char* method, const QList<QVariant>& args) {
  QDBusMessage call =
      QDBusMessage::createMethodCall(QLatin1String(kShellService), QLatin1String(kShellObject),
                                     QLatin1String(kShellInterface), QLatin1String(method));
  // Without a running shell the call fails instead of making the bus start a service for the name.
  call.setAutoStartService(false);
  call.setArguments(args);
  return QDBusConnection::sessionBus().call(call, QDBus::Block, kCallTimeoutMs);
}

bool ShellLink::Attach(std::string& shellVersion) {
  const QDBusMessage reply = Call("Attach");
  const QList<QVariant> out = reply.arguments();
  // Errors and timeouts fail the type check, and the size is tested before out[0] is read.
  // shellVersion is written only on success.
  if (reply.type() != QDBusMessage::ReplyMessage || out.size() != 2 ||
      out[0].toUInt() != kShellProtocol)
    return false;
  shellVersion = out[1].toString().toStdString();
  return true;
}

void ShellLink::Apply(const std::vector<BarWire>& bars) {
  QDBusMessage call =
      QDBusMessage::createMethodCall(QLatin1String(kShellService), QLatin1String(kShellObject),
                                     QLatin1String(kShellInterface), QStringLiteral("Apply"));
  call.setAutoStartService(false);
  const QList<BarWire> list(bars.begin(), bars.end());
  call.setArguments({QVariant::fromValue(list)});
  QDBusConnection::sessionBus().send(call);
}

bool ShellLink::GrabAccelerator(const std::string& accelerator) {
  const QDBusMessage reply = Call("GrabAccelerator", {QString::fromStdString(accelerator)});
  return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
         reply.arguments().first().toBool();
}

void ShellLink::OnPointerMoved(int x, int y) { handlers_.pointerMoved(x, y); }

void ShellLink::OnMonitorsChanged(const QDBusMessage& message) {
  const QList<QVariant> args = message.arguments();
  if (args.size() != 2) return;
  std::vector<base::TRect> monitors;
  // QtDBus leaves an array of structs undecoded in a QDBusArgument, so it is read by hand, with
  // each begin matched by its end. The primary index counts in this order, so no entry may be
  // skipped.
  const auto array = args[0].value<QDBusArgument>();
  array.beginArray();
  while (!array.atEnd()) {
    int x = 0, y = 0, width = 0, height = 0;
    array.beginStructure();
    array >> x >> y >> width >> height;
    array.endStructure();
    monitors.push_back({x, y, width, height});
  }
  array.endArray();
  handlers_.monitorsChanged(monitors, args[1].toInt());
}

void ShellLink::OnAcceleratorActivated() { handlers_.acceleratorActivated(); }

void ShellLink::OnHello(uint protocol) {
  // An extension with another protocol is ignored, as Attach would turn it down as well.
  if (protocol == kShellProtocol) handlers_.hello();
}

}  // namespace gnome
