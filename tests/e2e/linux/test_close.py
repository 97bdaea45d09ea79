"""Closing the settings window ends the program and stores nothing that was not applied; so do
the signals a desktop or a terminal ends a program with (SIGTERM, SIGINT, SIGHUP)."""
import signal

import xsession as xs


def end_by_close(s, win):
    s.send_close(win)


def end_by(signum):
    return lambda s, win: s.program.send_signal(signum)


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
        try:
            code = s.program.wait(xs.TIMEOUT)
        except Exception:
            xs.fail(f"{name}: the program did not end")
        if code != 0:
            xs.fail(f"{name}: exit code {code}")
        if open(s.settings_file, "rb").read() != before:
            xs.fail(f"{name}: ending changed the settings file")
print("ok")
