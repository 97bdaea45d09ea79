"""On headless sway with a second output above and left of the primary one (at a negative
position, -1024, -200), the bars run to the edges of both outputs' union: the cross on the
second output has its top and left arms, and on the primary one the left bar crosses onto the
second output. Read from screenshots, whose top-left pixel is the union's top-left corner."""
import time

import waysession as ws

PRIMARY = (1280, 720, 0, 0)
SECOND = (1024, 768, -1024, -200)
LEFT, TOP = -1024, -200  # the union's top-left corner
RIGHT, BOTTOM = 1280, 720


def on_an_output(x, y):
    return any(ox <= x < ox + w and oy <= y < oy + h for w, h, ox, oy in (PRIMARY, SECOND))


def runs_of(cells):
    """[start, end) ranges of the true cells, where a one-cell gap does not split a range.
    NOTE: sway 1.7's pixman renderer may leave the last row or column of a piece unpainted."""
    result = []
    for i, hit in enumerate(cells):
        if not hit:
            continue
        if result and i - result[-1][1] <= 1:
            result[-1][1] = i + 1
        else:
            result.append([i, i + 1])
    return [tuple(r) for r in result]


def close_runs(got, want):
    # NOTE: sway 1.7's pixman renderer stretches the bars' 1x1 buffers with a 16.16 fixed-point
    # scale; its rounding leaves the last pixels of a long run unpainted (about length² / 2^16)
    # and at times the first one.
    return len(got) == len(want) and all(
        c <= a <= c + 1 and d - 1 - (d - c) ** 2 // 65536 <= b <= d
        for (a, b), (c, d) in zip(got, want))


def visible(start, end, fixed, horizontal):
    """The [start, end) range of a bar along a row or column, cut to the outputs, in the
    screenshot's pixels."""
    cells = [on_an_output(i, fixed) if horizontal else on_an_output(fixed, i)
             for i in range(start, end)]
    origin = LEFT if horizontal else TOP
    return [(a + start - origin, b + start - origin) for a, b in runs_of(cells)]


def check_cross(s, x, y):
    top, bottom, left, right = ws.expected_bars(x, y, ws.GAP, ws.WIDTH, BOTTOM, RIGHT, LEFT, TOP)
    want_row = visible(left[0], left[0] + left[2], y, True) + \
        visible(right[0], right[0] + right[2], y, True)
    want_col = visible(top[1], top[1] + top[3], x, False) + \
        visible(bottom[1], bottom[1] + bottom[3], x, False)

    seen = []

    def settled():
        shot = s.screenshot()
        if (shot.width, shot.height) != (RIGHT - LEFT, BOTTOM - TOP):
            ws.fail(f"screenshot of {shot.width}x{shot.height}, wanted the outputs' union")
        row = runs_of([ws.close(shot.pixel(i, y - TOP), ws.LIME_ON_BLUE)
                       for i in range(shot.width)])
        col = runs_of([ws.close(shot.pixel(x - LEFT, i), ws.LIME_ON_BLUE)
                       for i in range(shot.height)])
        seen[:] = [row, col]
        return close_runs(row, want_row) and close_runs(col, want_col)

    deadline = time.monotonic() + ws.TIMEOUT
    while not settled():
        if time.monotonic() > deadline:
            ws.fail(f"the cross at ({x}, {y}): wanted row {want_row}, column {want_col}; "
                    f"the screenshot has row {seen[0]}, column {seen[1]}")
        time.sleep(0.05)


with ws.Session(outputs=(PRIMARY, SECOND), rerender=True) as s:
    s.start()
    for x, y in [(-500, 100), (600, 300), (-300, -100)]:
        s.move(x, y)
        check_cross(s, x, y)
print("ok")
