"""On a headless GNOME Shell with two monitors side by side, the program takes the GNOME route
through its extension: the cross stands where RemoteDesktop's motion put the pointer, on either
monitor, translucent over the desktop, and follows it; the right bar runs across both monitors,
the bottom bar ends at the primary monitor's bottom edge."""
import gnomesession as gs
import waysession as ws

BAR = gs.bar_color(gs.BLUE)
GAP, WIDTH, H = ws.GAP, ws.WIDTH, ws.WIDTH // 2


def cross(s, x, y):
    """None until the screenshot shows the cross at (x, y); then its row and column runs."""
    shot = s.screenshot()
    desktop = sum(w for w, _ in s.monitors)
    # The bottom bar ends at the primary's bottom edge, or where the monitor below it ends.
    bottom = min(s.monitors[0][1], next(h for w, h, left, _ in s.outputs if left <= x < left + w))
    rows, cols = shot.runs(y, BAR), shot.column_runs(x, BAR)
    want_rows = [(0, x - GAP), (x + GAP, desktop)]
    # NOTE: GNOME's top panel lies under the top bar's first rows.
    want_cols = [(y + GAP, bottom)] if y + GAP < bottom else []
    top = [r for r in cols if r[1] == y - GAP]
    if rows == want_rows and [c for c in cols if c[0] >= y] == want_cols and top and \
            ws.close(shot.pixel(x, y), gs.BLUE) and \
            shot.runs(y - GAP - 10, BAR) == [(x - H, x + H)]:
        return rows, cols
    return None


with gs.GnomeSession() as s:
    s.start()
    for x, y in [(500, 400), (1300, 300), (700, 250)]:
        s.point_at(x, y)
        ws.wait_for(f"the cross at ({x}, {y})", lambda: cross(s, x, y))
    if "Xwayland" in s.log() or "Erweiterung" in s.log():
        ws.fail(f"the GNOME route gave a notice: {s.log()}")
print("ok")
