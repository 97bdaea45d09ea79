"""Clicks go through the bars: with a negative gap every bar crosses the pointer, and a click
there, through RemoteDesktop's pointer, reaches the native window below, at the point clicked."""
import os

import gnomesession as gs
import waysession as ws

PURPLE = (128, 0, 128)


def window_place(s):
    """The native window's top left corner once it shows, else None."""
    shot = s.screenshot()
    for y in range(40, shot.height, 4):
        runs = [r for r in shot.runs(y, PURPLE) if r[1] - r[0] > 100]
        if runs:
            top = y
            while top > 0 and ws.close(shot.pixel(runs[0][0], top - 1), PURPLE):
                top -= 1
            return runs[0][0], top
    return None


with gs.GnomeSession(monitors=((1024, 768),)) as s:
    window_out = os.path.join(s.tmp, "window.txt")
    with open(window_out, "w") as f:
        window = s.spawn([os.environ["KREUZLICHT_SOLID_WINDOW"], "800080"], stdout=f)
    s.procs.append(window)
    # The window's clicks need its wl_pointer (see GnomeSession's first pointer motion).
    ws.wait_for("the native window's pointer", lambda: "pointer" in ws.lines_of(window_out))
    left, top = ws.wait_for("the native window", lambda: window_place(s))
    s.store_settings({"Abstand": "-100"})
    s.start()
    want = []
    for dx, dy in [(320, 240), (200, 100), (450, 380)]:
        x, y = left + dx, top + dy
        # Off the bars, towards the window's middle.
        beside = (x + (120 if dx < 320 else -120), y + (120 if dy < 240 else -120))
        s.point_at(x, y)
        ws.wait_for(f"the bars over the pointer at ({x}, {y})",
                    lambda: not ws.close(s.screenshot().pixel(x, y), PURPLE) and
                    ws.close(s.screenshot().pixel(*beside), PURPLE))
        s.click()
        want.append(f"press {gs.BTN_LEFT} {dx} {dy}")
    ws.check_presses(window_out, want)
print("ok")
