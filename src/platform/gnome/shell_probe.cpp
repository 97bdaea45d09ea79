#include "platform/gnome/shell_probe.h"

#include <dbus/dbus.h>

#include "platform/gnome/shell_names.h"

namespace gnome {

namespace {

constexpr int kTimeoutMs = 3000;

unsigned ProtocolOf(DBusMessage* reply) {
  DBusMessageIter args, variant;
  if (!dbus_message_iter_init(reply, &args) ||
      dbus_message_iter_get_arg_type(&args) != DBUS_TYPE_VARIANT)
    return 0;
  dbus_message_iter_recurse(&args, &variant);
  if (dbus_message_iter_get_arg_type(&variant) != DBUS_TYPE_UINT32) return 0;
  dbus_uint32_t protocol = 0;
  dbus_message_iter_get_basic(&variant, &protocol);
  return protocol;
}

}  // namespace

unsigned ShellExtensionProtocol() {
  DBusError error;
  dbus_error_init(&error);
  DBusConnection* bus = dbus_bus_get_private(DBUS_BUS_SESSION, &error);
  if (bus == nullptr) {
    dbus_error_free(&error);
    return 0;
  }
  dbus_connection_set_exit_on_disconnect(bus, FALSE);
  unsigned protocol = 0;
  DBusMessage* call =
      dbus_message_new_method_call(kShellService, kShellObject, DBUS_INTERFACE_PROPERTIES, "Get");
  if (call != nullptr) {
    const char* interface = kShellInterface;
    const char* property = "Protocol";
    dbus_message_set_auto_start(call, FALSE);
    if (dbus_message_append_args(call, DBUS_TYPE_STRING, &interface, DBUS_TYPE_STRING, &property,
                                 DBUS_TYPE_INVALID)) {
      // NOTE: without a shell the bus answers ServiceUnknown at once; without the extension the
      // shell answers an error at once.
      DBusMessage* reply = dbus_connection_send_with_reply_and_block(bus, call, kTimeoutMs, &error);
      if (reply != nullptr) {
        protocol = ProtocolOf(reply);
        dbus_message_unref(reply);
      }
      dbus_error_free(&error);
    }
    dbus_message_unref(call);
  }
  dbus_connection_close(bus);
  dbus_connection_unref(bus);
  return protocol;
}

}  // namespace gnome
