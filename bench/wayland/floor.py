"""The floor of a Wayland route: a client that follows nothing. It owns the program's D-Bus name
and takes each PointerMoved call as the program would, and does nothing with it but write the
time it came (CLOCK_REALTIME in µs mod 2^32, as bench.py stamps its reports) to stdout, one a
line. Given KWin's script, it first loads it into KWin as the program does, so that KWin reports
its pointer here. Writes READY_FILE once it is ready for the reports.

Usage: floor.py READY_FILE [KWIN_SCRIPT]"""
import sys
import time

import dbus
import dbus.bus
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib

SERVICE = "de.kreuzlicht.Kreuzlicht"
OBJECT = "/de/kreuzlicht/Kreuzlicht"
SCRIPT_NAME = "kreuzlicht"


class Pointer(dbus.service.Object):
    # No in_signature: KWin's script passes whatever its numbers become.
    @dbus.service.method(SERVICE)
    def PointerMoved(self, x, y):
        print(time.clock_gettime_ns(time.CLOCK_REALTIME) // 1000 % (1 << 32), flush=True)


def load_kwin_script(bus, path):
    scripting = dbus.Interface(bus.get_object("org.kde.KWin", "/Scripting"),
                               "org.kde.kwin.Scripting")
    scripting.unloadScript(SCRIPT_NAME)
    # NOTE: KWin overloads loadScript (s and ss): the signature picks the one with a name.
    if scripting.loadScript(path, SCRIPT_NAME, signature="ss") < 0:
        sys.exit(f"KWin did not load {path}")
    scripting.start()


def main():
    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    Pointer(bus, OBJECT)
    if bus.request_name(SERVICE, dbus.bus.NAME_FLAG_DO_NOT_QUEUE) != \
            dbus.bus.REQUEST_NAME_REPLY_PRIMARY_OWNER:
        sys.exit(f"{SERVICE} is taken")
    if len(sys.argv) > 2:
        load_kwin_script(bus, sys.argv[2])
    with open(sys.argv[1], "w") as f:
        f.write("ready\n")
    GLib.MainLoop().run()


if __name__ == "__main__":
    main()
