"""However the program ends, its bars go with it: closed by the user (Alt+F4 on its settings
window, a native Wayland window), by SIGTERM, or killed outright (kill -9), the extension sees
the program's bus name go and drops the bars and the hotkey's grab: each next start grabs the
hotkey anew and it works."""
import signal

import gnomesession as gs
import waysession as ws

# (how the program ends, Qt's platform, the exit code wanted)
CASES = [
    ("Alt+F4", "wayland", 0),
    ("SIGTERM", "offscreen", 0),
    ("kill -9", "offscreen", -signal.SIGKILL),
]

with gs.GnomeSession(monitors=((1024, 768),)) as s:
    for end, qt, code in CASES:
        s.start(qt=qt)
        s.point_at(500, 400)
        ws.wait_for(f"the cross (before {end})", lambda: gs.cross_at(s, 500, 400))
        s.press(gs.XK_CONTROL_L, gs.XK_Q)
        ws.wait_for(f"the cross hidden by the hotkey (before {end})", lambda: gs.no_bars(s))
        s.press(gs.XK_CONTROL_L, gs.XK_Q)
        ws.wait_for(f"the cross shown again (before {end})", lambda: gs.cross_at(s, 500, 400))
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
