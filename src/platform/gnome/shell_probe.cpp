/*
 * Questions the session bus through libdbus in up to three steps: whether the shell's name has an
 * owner, which protocol the extension's object reports, and how the shell itself rates the
 * extension. A step that settles the matter or fails to build its message ends the probe with what
 * is known so far. Everything blocks the caller. Ask consumes the message it is given, while the
 * reply belongs to its caller, who must unref it.
 */
#include "platform/gnome/shell_probe.h"

#include <dbus/dbus.h>

#include <cstring>

#include "platform/gnome/shell_names.h"

namespace gnome {

namespace {

// Limit for one Ask; a probe makes at most two, so they can take about 6 seconds together.
constexpr int kTimeoutMs = 3000;

// Sends call (consumed) and waits for its answer; null on an error.
DBusMessage* Ask(DBusConnection* bus, DBusMessage* call) {
  DBusError error;
  dbus_error_init(&error);
  dbus_message_set_auto_start(call, FALSE);
  // NOTE: without the extension the shell answers an error at once.
  DBusMessage* reply = dbus_connection_send_with_reply_and_block(bus, call, kTimeoutMs, &error);
  // The error is freed unread, since the callers go by the null reply alone.
  dbus_error_free(&error);
  dbus_message_unref(call);
  return reply;
}

// Properties.Get wraps its value in a variant, which is opened here and must hold a uint32. Any
// other shape gives 0, the value ShellProbe has when no protocol is known.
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

// The "state" of GetExtensionInfo's a{sv} (a double); Unknown for an empty answer.
ExtensionState StateOf(DBusMessage* reply) {
  DBusMessageIter args, dict;
  if (!dbus_message_iter_init(reply, &args) ||
      dbus_message_iter_get_arg_type(&args) != DBUS_TYPE_ARRAY)
    return ExtensionState::Unknown;
  for (dbus_message_iter_recurse(&args, &dict);
       dbus_message_iter_get_arg_type(&dict) == DBUS_TYPE_DICT_ENTRY;
       dbus_message_iter_next(&dict)) {
    DBusMessageIter entry, value;
    dbus_message_iter_recurse(&dict, &entry);
    // The string stays owned by the message, so it must not be freed or used after the reply is
    // gone.
    const char* key = nullptr;
    dbus_message_iter_get_basic(&entry, &key);
    // The step to the next element comes last because it moves entry from the key to its value,
    // which is wanted only for "state".
    if (key == nullptr || std::strcmp(key, "state") != 0 || !dbus_message_iter_next(&entry))
      continue;
    dbus_message_iter_recurse(&entry, &value);
    if (dbus_message_iter_get_arg_type(&value) != DBUS_TYPE_DOUBLE) break;
    double state = 0;
    dbus_message_iter_get_basic(&value, &state);
    // NOTE: the shell's ExtensionState: 1 enabled, 3 error, 4 out of date, 99 uninstalled;
    // the others (disabled, initialised, switching) mean not running.
    switch (static_cast<int>(state)) {
      case 1: return ExtensionState::Enabled;
      case 3: return ExtensionState::Error;
      case 4: return ExtensionState::OutOfDate;
      case 99: return ExtensionState::Unknown;
      default: return ExtensionState::Disabled;
    }
  }
  return ExtensionState::Unknown;
}

ShellProbe Probe(DBusConnection* bus) {
  ShellProbe probe;
  DBusError error;
  dbus_error_init(&error);
  // A failed query returns FALSE as well and so counts as no shell.
  probe.running = dbus_bus_name_has_owner(bus, kShellService, &error) != FALSE;
  dbus_error_free(&error);
  if (!probe.running) return probe;
  DBusMessage* get =
      dbus_message_new_method_call(kShellService, kShellObject, DBUS_INTERFACE_PROPERTIES, "Get");
  // libdbus takes the address of a char pointer for each string, so the array constants need
  // pointer variables.
  const char* interface = kShellInterface;
  const char* property = "Protocol";
  if (get == nullptr) return probe;
  if (!dbus_message_append_args(get, DBUS_TYPE_STRING, &interface, DBUS_TYPE_STRING, &property,
                                DBUS_TYPE_INVALID)) {
    dbus_message_unref(get);
    return probe;
  }
  if (DBusMessage* reply = Ask(bus, get)) {
    probe.protocol = ProtocolOf(reply);
    // Any reply shows that the extension is serving, even with another protocol. This state
    // remains if the second question can't be asked or gets no reply.
    probe.state = ExtensionState::Enabled;
    dbus_message_unref(reply);
    // A mismatch goes on to ask the shell: were 2 expected and 1 reported, protocol stays 1 and
    // the state comes from GetExtensionInfo.
    if (probe.protocol == kShellProtocol) return probe;
  }
  DBusMessage* info = dbus_message_new_method_call(
      kShellService, "/org/gnome/Shell", "org.gnome.Shell.Extensions", "GetExtensionInfo");
  const char* uuid = kExtensionUuid;
  if (info == nullptr) return probe;
  if (!dbus_message_append_args(info, DBUS_TYPE_STRING, &uuid, DBUS_TYPE_INVALID)) {
    dbus_message_unref(info);
    return probe;
  }
  if (DBusMessage* reply = Ask(bus, info)) {
    probe.state = StateOf(reply);
    dbus_message_unref(reply);
  }
  return probe;
}

}  // namespace

ShellProbe ProbeShell() {
  DBusError error;
  dbus_error_init(&error);
  DBusConnection* bus = dbus_bus_get_private(DBUS_BUS_SESSION, &error);
  dbus_error_free(&error);
  if (bus == nullptr) return {};
  // By default libdbus ends the process when a connection obtained this way is lost.
  dbus_connection_set_exit_on_disconnect(bus, FALSE);
  const ShellProbe probe = Probe(bus);
  // A private connection has to be closed before its last reference is dropped; a shared one must
  // not be closed.
  dbus_connection_close(bus);
  dbus_connection_unref(bus);
  return probe;
}

}  // namespace gnome
