"""The tests' hands and eyes on a headless GNOME Shell, run as the session's user on its bus:
a Mutter RemoteDesktop session (pointer motion, buttons and keys as a real device gives them)
and the shell's screenshots (which it grants to the owner of org.gnome.Screenshot). Reads one
command a line on stdin and answers "ok" (or "error: ...") on stdout:
  move DX DY            relative pointer motion
  button CODE 0|1       release or press an evdev button (272: the left one)
  key KEYSYM 0|1        release or press a key by its keysym
  shot PATH             a PNG of the whole stage"""
import sys

import dbus

bus = dbus.SessionBus()
# NOTE: the shell takes screenshots only for a few callers, among them this name's owner.
bus.request_name("org.gnome.Screenshot")
shots = dbus.Interface(bus.get_object("org.gnome.Shell", "/org/gnome/Shell/Screenshot"),
                       "org.gnome.Shell.Screenshot")
remote = dbus.Interface(bus.get_object("org.gnome.Mutter.RemoteDesktop",
                                       "/org/gnome/Mutter/RemoteDesktop"),
                        "org.gnome.Mutter.RemoteDesktop")
session = dbus.Interface(bus.get_object("org.gnome.Mutter.RemoteDesktop", remote.CreateSession()),
                         "org.gnome.Mutter.RemoteDesktop.Session")
session.Start()
print("ready", flush=True)
for line in sys.stdin:
    words = line.split()
    try:
        if words[0] == "move":
            session.NotifyPointerMotionRelative(float(words[1]), float(words[2]))
        elif words[0] == "button":
            session.NotifyPointerButton(int(words[1]), words[2] == "1")
        elif words[0] == "key":
            session.NotifyKeyboardKeysym(dbus.UInt32(int(words[1], 0)), words[2] == "1")
        elif words[0] == "shot":
            ok, _ = shots.Screenshot(False, False, words[1])
            if not ok:
                raise RuntimeError("the shell took no screenshot")
        else:
            raise RuntimeError(f"unknown command {words[0]}")
        print("ok", flush=True)
    except Exception as e:  # noqa: BLE001 - the test sees every failure as a line
        print(f"error: {e}", flush=True)
