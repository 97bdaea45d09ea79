"""Clicks go through the bars: a virtual pointer on sway's seat clicks the middle of each of the
four bars, and the native window below gets every press, at the point clicked."""
import os

import waysession as ws

PURPLE = (128, 0, 128)
BAR = ws.blend((0, 255, 0), PURPLE, 127)
BTN_LEFT = 272
# The cross at (600, 300) with the default gap 100 and width 80 on 1280x720: the middle of
# the top, bottom, left and right bar.
POINTS = [(600, 100), (600, 560), (250, 300), (990, 300)]


with ws.Session(background="#0000ff") as s:
    window_out = os.path.join(s.tmp, "window.txt")
    with open(window_out, "w") as f:
        window = s.spawn([os.environ["KREUZLICHT_SOLID_WINDOW"], "800080"], stdout=f)
    s.procs.append(window)
    ws.wait_for("the native window", lambda: ws.close(s.screenshot().pixel(640, 360), PURPLE))
    s.start()
    s.move(600, 300)
    ws.wait_for("the four bars",
                lambda: all(ws.close(s.screenshot().pixel(x, y), BAR) for x, y in POINTS))

    clicker = s.virtual_pointer()
    ws.wait_for("the window's pointer", lambda: "pointer" in ws.lines_of(window_out))
    out, err = clicker.communicate("".join(f"{x} {y}\n" for x, y in POINTS), timeout=ws.TIMEOUT)
    if clicker.returncode != 0 or out.split() != ["clicked"] * len(POINTS):
        ws.fail(f"virtual_click: exit code {clicker.returncode}, stdout {out!r}, stderr {err!r}")

    ws.check_presses(window_out, [f"press {BTN_LEFT} {x} {y}" for x, y in POINTS])
print("ok")
