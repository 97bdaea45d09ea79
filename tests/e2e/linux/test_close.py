"""Closing the settings window ends the program and stores nothing that was not applied; so do
the signals a desktop or a terminal ends a program with (SIGTERM, SIGINT, SIGHUP), also while a
message box of the start is still open (a hotkey that cannot be registered, a damaged file, a
held lock)."""
import fcntl
import os
import signal

import xsession as xs


def end_by_close(s, win):
    s.send_close(win)


def end_by(signum):
    return lambda s, win: s.program.send_signal(signum)


def expect_ended(s, what):
    """The program ends with exit code 0, in time."""
    try:
        code = s.program.wait(xs.TIMEOUT)
    except Exception:
        xs.fail(f"{what}: the program did not end")
    if code != 0:
        xs.fail(f"{what}: exit code {code}")


ENDINGS = [("close box", end_by_close), ("SIGTERM", end_by(signal.SIGTERM)),
           ("SIGINT", end_by(signal.SIGINT)), ("SIGHUP", end_by(signal.SIGHUP))]

for name, end in ENDINGS:
    with xs.Session(wm=True) as s:
        s.start()
        xs.wait_for("first start stored", lambda: (s.settings() or {}).get("Abstand") == "100")
        before = open(s.settings_file, "rb").read()
        win = s.settings_window()
        ox, oy = s.client_origin(win)
        s.click(ox + xs.EDIT_ABSTAND[0], oy + xs.EDIT_ABSTAND[1])
        s.key("Control_L", "a")
        s.type_text("55")
        end(s, win)
        expect_ended(s, name)
        if open(s.settings_file, "rb").read() != before:
            xs.fail(f"{name}: ending changed the settings file")

# The start's boxes run before the event loop; a signal ends the program all the same, as when
# the box's OK and then the close box were pressed: what the start applied is what is stored.
def unparseable_hotkey(s):
    applied = {"Abstand": "55", "Balkenbreite": "80", "ShortCut": "Quatsch"}
    s.store_settings(applied)
    return applied


def damaged_file(s):
    os.makedirs(os.path.dirname(s.settings_file))
    with open(s.settings_file, "wb") as f:
        f.write(b"\x00 no registry file [[[\n")
    return {"Abstand": "100", "Balkenbreite": "80", "ShortCut": "Strg+Q"}  # the defaults


def held_lock(s):
    applied = {"Abstand": "55", "Balkenbreite": "80", "ShortCut": "Strg+Q"}
    s.store_settings(applied)
    s.held = open(s.settings_file + ".lock", "w")
    fcntl.flock(s.held, fcntl.LOCK_EX)  # held until the session ends
    return applied


BOXES = [("an unparseable hotkey", unparseable_hotkey, "konnte nicht als systemweite"),
         ("a damaged file", damaged_file, "beschädigt"),
         ("a held lock", held_lock, "von einem anderen Prozess gesperrt")]
for (box, prepare, notice), (name, signum) in zip(BOXES, [("SIGTERM", signal.SIGTERM),
                                                        ("SIGINT", signal.SIGINT),
                                                        ("SIGHUP", signal.SIGHUP)]):
    with xs.Session(wm=True) as s:
        applied = prepare(s)
        s.start(wait=False)
        xs.wait_for(f"the box about {box}", lambda: notice in s.log())
        xs.wait_for("the box on screen", lambda: s.find_titled("Kreuzlicht", managed_only=True))
        s.program.send_signal(signum)
        expect_ended(s, f"{name} during the box about {box}")
        stored = s.settings() or {}
        if any(stored.get(k) != v for k, v in applied.items()):
            xs.fail(f"{name} during the box about {box}: stored {stored}, wanted {applied}")
print("ok")
