"""What a screen reader finds in the settings window, read through AT-SPI as Orca reads it:
each edit box, the track bar and the colour picker are named by the label before them, and the
picker tells its selected colour, also after the keyboard chose another one. Runs on a D-Bus
session bus of its own (dbus-run-session) with the accessibility bus started here."""
import os
import subprocess

import xsession as xs

WANT = [
    ("text", "Abstand"),
    ("text", "Balkenbreite"),
    ("text", "Tastenkombination"),
    ("slider", "Transparenz"),
]


def controls(app):
    """(role, name, description) of every object under the application."""
    found = []

    def walk(node, depth):
        if node is None or depth > 12:
            return
        found.append((node.getRoleName(), node.name or "", node.description or ""))
        for i in range(node.childCount):
            walk(node.getChildAtIndex(i), depth + 1)

    walk(app, 0)
    return found


with xs.Session(wm=True) as s:
    bus = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                           env=s.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    s.procs.append(bus)
    s.env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
    s.env["QT_ACCESSIBILITY"] = "1"
    os.environ["DISPLAY"] = s.name
    import pyatspi  # after DISPLAY: it finds the accessibility bus through the session

    s.start()

    def application():
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and "kreuzlicht" in (app.name or "").lower():
                return app
        return None

    xs.wait_for("the program on the accessibility bus", application, timeout=30)
    app = application()
    xs.wait_for("the settings window's controls",
                lambda: any(role == "slider" for role, _, _ in controls(app)), timeout=30)
    tree = controls(app)
    named = {(role, name) for role, name, _ in tree}
    for want in WANT:
        if want not in named:
            xs.fail(f"no {want[0]} named {want[1]!r}: {tree}")
    picker = [(name, description) for _, name, description in tree if name == "Farbe"
              and description.startswith("Rot ")]
    if picker != [("Farbe", "Rot 0, Grün 255, Blau 0")]:
        xs.fail(f"the colour picker is not named Farbe with its colour: {tree}")

    # The picker is the third tab stop after the button; Left, Space chooses the swatch before
    # lime.
    win = s.settings_window()
    s.focus(win)
    for key in ("Tab", "Tab", "Tab", "Left", "space"):
        s.key(key)

    def picker_value():
        return [d for _, name, d in controls(app) if name == "Farbe" and d.startswith("Rot ")]

    xs.wait_for("the picker's new value",
                lambda: picker_value() and picker_value() != ["Rot 0, Grün 255, Blau 0"])
print("ok")
