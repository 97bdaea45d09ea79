"""`kreuzlicht --toggle` hides the bars of the running program and shows them again (exit 0);
with no program running it says so in German and exits 1. An unknown option gets the German
usage text and exit 2, and starts nothing."""
import time

import waysession as ws


def toggle(s):
    r = s.run([ws.PROGRAM, "--toggle"])
    if r.returncode != 0:
        ws.fail(f"--toggle: exit code {r.returncode}, stderr {r.stderr!r}")


with ws.Session(background="#0000ff") as s:
    r = s.run([ws.PROGRAM, "--toggle"])
    if r.returncode != 1 or "Es läuft kein Kreuzlicht" not in r.stderr:
        ws.fail(f"--toggle without a program: exit code {r.returncode}, stderr {r.stderr!r}")
    r = s.run([ws.PROGRAM, "--zeige"])
    if r.returncode != 2 or "unbekannte Option „--zeige“" not in r.stderr or "Aufruf:" not in r.stderr:
        ws.fail(f"unknown option: exit code {r.returncode}, stderr {r.stderr!r}")

    s.start()
    s.move(600, 300)
    ws.wait_for("the top bar", lambda: ws.bar_shown(s))
    toggle(s)
    ws.wait_for("the bars to go", lambda: not ws.bar_shown(s))
    # Hidden bars stay hidden while the pointer moves.
    s.move(610, 310)
    time.sleep(0.3)
    if ws.bar_shown(s):
        ws.fail("a pointer report showed the hidden bars")
    toggle(s)
    ws.wait_for("the bars to come back", lambda: ws.bar_shown(s))
print("ok")
