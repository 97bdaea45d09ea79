"""Moves GNOME's pointer for the end-to-end tests through a remote desktop session of Mutter
(org.gnome.Mutter.RemoteDesktop). Prints "ready" once the session runs, with the pointer at the
bottom right corner of the layout argv[1] x argv[2]; for each line "X Y" on stdin it moves the pointer there ("moved"), for "c X Y" it also
clicks the left button there ("clicked"); "esc" presses and releases Escape, "k CODE..." the
keys of those evdev codes, pressed in turn and released the other way round ("pressed"). The
session ends with this process.

NOTE: without a screen cast stream Mutter takes only relative motion, applied exactly (no
acceleration) and clamped at the edges of the layout: a long move down and right finds the
bottom right corner (the top left one is GNOME's hot corner, which opens the overview)."""
import sys

import dbus

BTN_LEFT = 272
KEY_ESC = 1
bus = dbus.SessionBus()
service = "org.gnome.Mutter.RemoteDesktop"
path = dbus.Interface(bus.get_object(service, "/org/gnome/Mutter/RemoteDesktop"),
                      service).CreateSession()
session = dbus.Interface(bus.get_object(service, path), service + ".Session")
session.Start()
session.NotifyPointerMotionRelative(100000.0, 100000.0)
x, y = int(sys.argv[1]) - 1, int(sys.argv[2]) - 1
print("ready", flush=True)
for line in sys.stdin:
    if line.strip() == "esc" or line.startswith("k"):
        codes = [KEY_ESC] if line.strip() == "esc" else [int(n) for n in line[1:].split()]
        for code in codes:
            session.NotifyKeyboardKeycode(code, True)
        for code in reversed(codes):
            session.NotifyKeyboardKeycode(code, False)
        print("pressed", flush=True)
        continue
    click = line.startswith("c")
    to_x, to_y = (int(n) for n in line.lstrip("c").split())
    session.NotifyPointerMotionRelative(float(to_x - x), float(to_y - y))
    x, y = to_x, to_y
    if click:
        session.NotifyPointerButton(BTN_LEFT, True)
        session.NotifyPointerButton(BTN_LEFT, False)
    print("clicked" if click else "moved", flush=True)
session.Stop()
