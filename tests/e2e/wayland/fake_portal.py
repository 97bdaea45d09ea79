"""A desktop portal of the tests' own on the session bus: org.freedesktop.portal.Desktop with
GlobalShortcuts (CreateSession, BindShortcuts, Activated), the host app registry and the
Request and Session objects, answering at once as a desktop would once the user decided.

    fake_portal.py RECORD [--answer N] [--no-shortcuts] [--bind-nothing]

Every call goes to RECORD as one JSON line. BindShortcuts is answered with response N (0
accepted, 1 cancelled, 2 failed). --no-shortcuts: a portal without GlobalShortcuts.
--bind-nothing: success with no shortcut bound, as Plasma 5.27's portal answers. The test
drives it through de.kreuzlicht.FakePortal.Activate (Activated for the last bound session).
"""
import argparse
import json

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

PORTAL = "org.freedesktop.portal.Desktop"
PATH = "/org/freedesktop/portal/desktop"
SHORTCUTS = "org.freedesktop.portal.GlobalShortcuts"
REQUEST = "org.freedesktop.portal.Request"
SESSION = "org.freedesktop.portal.Session"
REGISTRY = "org.freedesktop.host.portal.Registry"
CONTROL = "de.kreuzlicht.FakePortal"


def plain(value):
    """dbus-python values as JSON ones."""
    if isinstance(value, dict):
        return {str(k): plain(v) for k, v in value.items()}
    if isinstance(value, (list, tuple)):
        return [plain(v) for v in value]
    if isinstance(value, (dbus.String, dbus.ObjectPath)):
        return str(value)
    if isinstance(value, dbus.Boolean):
        return bool(value)
    if isinstance(value, (int, float)):
        return value
    return str(value)


class Portal(dbus.service.Object):
    def __init__(self, bus, args):
        super().__init__(bus, PATH)
        self.bus = bus
        self.args = args
        self.record = open(args.record, "a", encoding="utf-8")
        self.sessions = {}  # path -> Session
        self.bound = None

    def note(self, method, **fields):
        self.record.write(json.dumps({"method": method, **plain(fields)}) + "\n")
        self.record.flush()

    def path_of(self, kind, sender, token):
        return f"{PATH}/{kind}/{sender[1:].replace('.', '_')}/{token}"

    def answer(self, path, response, results):
        """The Request object at path, which answers once the reply has gone out."""
        request = Request(self, path)
        GLib.idle_add(lambda: request.finish(response, results))
        return dbus.ObjectPath(path)

    @dbus.service.method(dbus.PROPERTIES_IFACE, in_signature="ss", out_signature="v")
    def Get(self, interface, name):
        if interface != SHORTCUTS or self.args.no_shortcuts or name != "version":
            raise dbus.exceptions.DBusException(
                f"no property {interface}.{name}",
                name="org.freedesktop.DBus.Error.UnknownProperty")
        return dbus.UInt32(1, variant_level=1)

    @dbus.service.method(REGISTRY, in_signature="sa{sv}", sender_keyword="sender")
    def Register(self, app_id, options, sender):
        self.note("Register", app_id=app_id)

    @dbus.service.method(SHORTCUTS, in_signature="a{sv}", out_signature="o",
                         sender_keyword="sender")
    def CreateSession(self, options, sender):
        if self.args.no_shortcuts:
            raise dbus.exceptions.DBusException(
                "no such interface", name="org.freedesktop.DBus.Error.UnknownInterface")
        session = self.path_of("session", sender, options["session_handle_token"])
        self.sessions[session] = Session(self, session)
        self.note("CreateSession", options=options, session=session)
        return self.answer(self.path_of("request", sender, options["handle_token"]), 0,
                           {"session_handle": dbus.String(session, variant_level=1)})

    @dbus.service.method(SHORTCUTS, in_signature="oa(sa{sv})sa{sv}", out_signature="o",
                         sender_keyword="sender")
    def BindShortcuts(self, session, shortcuts, parent_window, options, sender):
        self.note("BindShortcuts", session=session, shortcuts=shortcuts)
        results = {}
        if self.args.bind_nothing:
            # As Plasma 5.27's portal answers a program outside a sandbox: success, nothing.
            results = {"shortcuts": dbus.Array([], signature="(sa{sv})", variant_level=1)}
        elif self.args.answer == 0:
            self.bound = (session, [str(s[0]) for s in shortcuts])
            results = {"shortcuts": dbus.Array(
                [(s[0], {"description": s[1]["description"], "trigger_description":
                         s[1].get("preferred_trigger", "")}) for s in shortcuts],
                signature="(sa{sv})", variant_level=1)}
        return self.answer(self.path_of("request", sender, options["handle_token"]),
                           self.args.answer, results)

    @dbus.service.signal(SHORTCUTS, signature="osta{sv}")
    def Activated(self, session, shortcut_id, timestamp, options):
        pass

    @dbus.service.method(CONTROL, in_signature="", out_signature="")
    def Activate(self):
        session, ids = self.bound
        self.Activated(session, ids[0], dbus.UInt64(GLib.get_monotonic_time() // 1000), {})


class Request(dbus.service.Object):
    def __init__(self, portal, path):
        super().__init__(portal.bus, path)
        self.portal = portal

    def finish(self, response, results):
        self.Response(dbus.UInt32(response), dbus.Dictionary(results, signature="sv"))
        self.remove_from_connection()
        return False

    @dbus.service.signal(REQUEST, signature="ua{sv}")
    def Response(self, response, results):
        pass

    @dbus.service.method(REQUEST, in_signature="", out_signature="")
    def Close(self):
        self.portal.note("Request.Close", path=self.__dbus_object_path__)


class Session(dbus.service.Object):
    def __init__(self, portal, path):
        super().__init__(portal.bus, path)
        self.portal = portal

    @dbus.service.method(SESSION, in_signature="", out_signature="")
    def Close(self):
        self.portal.note("Session.Close", path=self.__dbus_object_path__)
        self.remove_from_connection()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("record")
    parser.add_argument("--answer", type=int, default=0)
    parser.add_argument("--no-shortcuts", action="store_true")
    parser.add_argument("--bind-nothing", action="store_true")
    args = parser.parse_args()
    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    portal = Portal(bus, args)
    # NOTE: a desktop's real portal may have been started already (activated by another
    # client); it lets itself be replaced. Queued behind it this one would serve nobody.
    name = dbus.service.BusName(PORTAL, bus, replace_existing=True, do_not_queue=True)
    print("ready", flush=True)
    GLib.MainLoop().run()
    del portal, name


main()
