"""Where Hyprland's request socket answers `cursorpos`, the program asks it for the pointer: the
cross stands at the position answered and follows the next one. An answer that is not exactly
"<x>, <y>" moves nothing, and a socket that keeps answering so gets one German notice; the
program goes on asking and follows again once the answers are good. Hyprland is played by a
socket of our own in the session's XDG_RUNTIME_DIR, on headless sway for the bars."""
import re
import time

import waysession as ws
from fake_hyprland import FakeHyprland

BLUE = (0, 0, 255)
NOTICE = "Hyprland beantwortet Kreuzlichts Fragen"
# NOTE: the positions are ones at which sway 1.7's pixman renderer stretches the bars' 1x1
# buffers to within a pixel of their size; at some widths (480, 530) it leaves 4 columns out.


with ws.Session(background="#0000ff") as s:
    hyprland = FakeHyprland(s)
    hyprland.reply = b"600, 300"
    s.start()
    ws.check_cross(s, 600, 300, BLUE)
    hyprland.reply = b"900, 500"
    ws.check_cross(s, 900, 500, BLUE)
    if "meldet Kreuzlicht die Position des Mauszeigers nicht" in s.log():
        ws.fail(f"the program found no position source: {s.log()!r}")

    # Close to a position, but not the exact form: the cross stays, and the notice comes once.
    hyprland.reply = b"700, 400 and more"
    ws.wait_for("the notice that Hyprland stopped answering", lambda: NOTICE in s.log())
    time.sleep(1)
    log = s.log()
    if log.count(NOTICE) != 1 or not re.search("unverständliche Antworten: [1-9]", log):
        ws.fail(f"wanted one notice of unintelligible answers: {log!r}")
    if s.program.poll() is not None:
        ws.fail(f"the program ended with {s.program.returncode}: {log!r}")
    ws.check_cross(s, 900, 500, BLUE)

    hyprland.reply = b"400, 400"
    ws.check_cross(s, 400, 400, BLUE)
    hyprland.listener.close()
print("ok")
