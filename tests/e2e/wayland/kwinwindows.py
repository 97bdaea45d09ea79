"""Prints KWin's windows as JSON (class, caption and frame geometry of each, bottom to top): a
KWin script of the moment reads workspace.stackingOrder and calls back over D-Bus. Run as the
session's user, on its bus. KWin 6 has no screenshots without OpenGL; this is how the tests see
where its windows, the bars among them, are."""
import os
import sys
import tempfile

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

NAME = "de.kreuzlicht.TestWindows"
PLUGIN = "kreuzlicht-test-windows"
SCRIPT = """
const out = [];
for (const w of workspace.stackingOrder) {
    const g = w.frameGeometry;
    out.push({class: String(w.resourceClass), caption: String(w.caption), x: g.x, y: g.y,
              width: g.width, height: g.height});
}
callDBus("%s", "/", "%s", "Windows", JSON.stringify(out));
""" % (NAME, NAME)

DBusGMainLoop(set_as_default=True)
bus = dbus.SessionBus()
owner = dbus.service.BusName(NAME, bus)
loop = GLib.MainLoop()
answer = []


class Receiver(dbus.service.Object):
    @dbus.service.method(NAME, in_signature="s")
    def Windows(self, text):
        answer.append(text)
        loop.quit()


receiver = Receiver(bus, "/")
scripting = dbus.Interface(bus.get_object("org.kde.KWin", "/Scripting"), "org.kde.kwin.Scripting")
with tempfile.NamedTemporaryFile("w", suffix=".js", dir=os.environ.get("HOME")) as f:
    f.write(SCRIPT)
    f.flush()
    os.chmod(f.name, 0o644)
    scripting.unloadScript(PLUGIN, signature="s")
    script_id = scripting.loadScript(f.name, PLUGIN, signature="ss")
    bus.get_object("org.kde.KWin", f"/Scripting/Script{int(script_id)}").run(
        dbus_interface="org.kde.kwin.Script")
    GLib.timeout_add_seconds(10, loop.quit)
    loop.run()
    scripting.unloadScript(PLUGIN, signature="s")
if not answer:
    sys.exit("the KWin script did not answer")
print(answer[0])
