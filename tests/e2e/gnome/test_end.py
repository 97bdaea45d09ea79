"""However the program ends, its bars go with it: closed by the user (Alt+F4 on its settings
window, a native Wayland window), by SIGTERM, or killed outright (kill -9), the extension sees
the program's bus name go and drops the bars and the hotkey's grab: each next start grabs the
hotkey anew and it works. On GNOME 48, where the program asks the portal first,
`kreuzlicht --toggle` stands in for the hotkey. The session has no portal: a portal that
refuses the program says so in a message box of its own, which would take the Alt+F4."""
import os
import signal

import gnomesession as gs
import waysession as ws

# (how the program ends, Qt's platform, the exit code wanted)
CASES = [
    ("Alt+F4", "wayland", 0),
    ("SIGTERM", "offscreen", 0),
    ("kill -9", "offscreen", -signal.SIGKILL),
]
# Below and left of the settings window, wherever GNOME places it (43 at the top left, 48 in
# the middle).
X, Y = 130, 680


def toggle(s):
    if gs.GNOME["grab"]:
        s.press(gs.XK_CONTROL_L, gs.XK_Q)
    elif s.run([os.path.abspath(ws.PROGRAM), "--toggle"]).returncode != 0:
        ws.fail("kreuzlicht --toggle did not reach the program")


with gs.GnomeSession(monitors=((1024, 768),), portal=False) as s:
    for end, qt, code in CASES:
        s.start(qt=qt)
        s.point_at(X, Y)
        ws.wait_for(f"the cross (before {end})", lambda: gs.cross_at(s, X, Y))
        toggle(s)
        ws.wait_for(f"the cross hidden by the hotkey (before {end})", lambda: gs.no_bars(s))
        toggle(s)
        ws.wait_for(f"the cross shown again (before {end})", lambda: gs.cross_at(s, X, Y))
        if end == "Alt+F4":
            s.press(gs.XK_ALT_L, gs.XK_F4)
        elif end == "SIGTERM":
            s.program.terminate()
        else:
            s.program.kill()
        try:
            got = s.program.wait(timeout=ws.TIMEOUT)
        except Exception:  # noqa: BLE001 - the failure says what did not end
            ws.fail(f"the program did not end after {end}: {s.log()}")
        if got != code:
            ws.fail(f"{end}: exit code {got}, wanted {code}: {s.log()}")
        s.log_file.close()
        ws.wait_for(f"no bars after {end}", lambda: gs.no_bars(s))
print("ok")
