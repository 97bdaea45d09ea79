"""The display the program runs on comes from the session: without DISPLAY it says so in German
and ends with exit code 1; with DISPLAY it runs on X11 even when the session exports another Qt
platform plugin in QT_QPA_PLATFORM (as Wayland sessions with XWayland do)."""
import subprocess

import xsession as xs


def run(env):
    """The program's exit code and stderr; fails if it is still running after the timeout."""
    p = subprocess.Popen([xs.PROGRAM], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    try:
        _, err = p.communicate(timeout=xs.TIMEOUT)
    except subprocess.TimeoutExpired:
        p.kill()
        p.communicate()
        xs.fail(f"the program kept running with {env.get('QT_QPA_PLATFORM')=}")
    return p.returncode, err.decode("utf-8", "replace")


with xs.Session() as s:
    no_display = {k: v for k, v in s.env.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    code, err = run(no_display)
    if code != 1 or "Kreuzlicht: keine X11-Anzeige gefunden (DISPLAY ist nicht gesetzt)." not in err:
        xs.fail(f"without DISPLAY: exit code {code}, stderr {err!r}")

    s.env["QT_QPA_PLATFORM"] = "offscreen"
    s.start()  # waits for the settings window and the four bars on the X server
print("ok")
