"""On headless sway the bars are overlay layer surfaces: for a position reported over D-Bus
they stand at the cross's geometry, translucent (the bar colour blended with what is below),
above a native window that fills the output, and they follow the next report."""
import os

import waysession as ws

LIME, PURPLE = (0, 255, 0), (128, 0, 128)
ALPHA = 127  # 255 - the stored transparency 128
GAP, WIDTH = 100, 80  # the defaults


def expected(x, y, screen_w, screen_h):
    h = WIDTH // 2
    return {
        "top": (x - h, 0, WIDTH, y - GAP),
        "bottom": (x - h, y + GAP, WIDTH, screen_h - (y + GAP)),
        "left": (0, y - h, x - GAP, WIDTH),
        "right": (x + GAP, y - h, screen_w - (x + GAP), WIDTH),
    }


def check_cross(s, x, y, under):
    bar = ws.blend(LIME, under, ALPHA)
    w, h = 1280, 720
    bars = expected(x, y, w, h)

    def matches(runs, want):
        # NOTE: sway 1.7's pixman renderer may leave the last row or column of a 1x1 buffer
        # stretched by wp_viewporter unpainted; the surface itself has the full size.
        return len(runs) == len(want) and all(
            a == c and d - 1 <= b <= d for (a, b), (c, d) in zip(runs, want))

    def settled():
        shot = s.screenshot()
        rows = shot.runs(y, bar)
        cols = shot.column_runs(x, bar)
        want_rows = [(0, bars["left"][2]), (bars["right"][0], w)]
        want_cols = [(0, bars["top"][3]), (bars["bottom"][1], h)]
        return (rows, cols) if matches(rows, want_rows) and matches(cols, want_cols) else None

    rows, cols = ws.wait_for(f"the cross at ({x}, {y}) over {under}", settled)
    shot = s.screenshot()
    # The thickness, across each bar, and the colour below outside them.
    for name, (left, top, bw, bh) in bars.items():
        cx, cy = left + bw // 2, top + bh // 2
        if bw == WIDTH and not any(matches([r], [(left, left + bw)]) for r in shot.runs(cy, bar)):
            ws.fail(f"{name} bar: row {cy} has runs {shot.runs(cy, bar)}, wanted {(left, left + bw)}")
        if bh == WIDTH and not any(
                matches([r], [(top, top + bh)]) for r in shot.column_runs(cx, bar)):
            ws.fail(f"{name} bar: column {cx} has runs {shot.column_runs(cx, bar)}, "
                    f"wanted {(top, top + bh)}")
    for px, py in [(x, y), (10, 10), (w - 10, h - 10)]:
        if not ws.close(shot.pixel(px, py), under):
            ws.fail(f"pixel {(px, py)} is {shot.pixel(px, py)}, wanted what is below: {under}")


with ws.Session(background="#0000ff") as s:
    window = s.spawn([os.environ["KREUZLICHT_SOLID_WINDOW"], "800080"])
    s.procs.append(window)
    ws.wait_for("the native window", lambda: ws.close(s.screenshot().pixel(640, 360), PURPLE))
    s.start()
    s.move(600, 300)
    check_cross(s, 600, 300, PURPLE)
    s.move(900, 500)
    check_cross(s, 900, 500, PURPLE)
    # The window goes; the bars stay, now over the background.
    window.terminate()
    window.wait()
    check_cross(s, 900, 500, (0, 0, 255))
print("ok")
