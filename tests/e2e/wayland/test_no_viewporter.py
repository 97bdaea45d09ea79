"""On a compositor with layer-shell but no wp_viewporter (as Mir was) the bars still take the
layer-shell route, each surface with a buffer of its own size in its output's pixels: on an
output at scale 2 twice as many each way, with buffer scale 2. A screenshot of each output shows
the cross where the pointer is, each bar as thick as it should be and in the bar colour blended
with what is below, and the cross follows the next positions. Moving to and fro leaves the
program only a few buffers, all of them gone once the bars are hidden; shown again, the bars
are whole. The compositor is the stand-in of our own (capture_compositor.c --no-viewporter),
which draws the wl_shm buffers it is given; then headless sway with its wp_viewporter hidden
(hide_viewporter.c), where the screenshots are grim's, and where a new transparency applied
in the settings window redraws the bars."""
import waysession as ws
from capture_session import BACKGROUND, CaptureSession, expected_pieces

# x, y, mode width, mode height, scale, transform: a second output at scale 2 to the right.
OUTPUTS = [(0, 0, 1280, 720, 1, 0), (1280, 0, 1280, 720, 2, 0)]
BAR = ws.blend(ws.LIME, BACKGROUND, ws.ALPHA)
# The buffers a bar of each size may leave behind, and the ones shown: a generous bound
# that a buffer made for every move would pass within a few moves.
MOST_BUFFERS = 24


def check_buffers(s, x, y):
    """Every surface's buffer has its size times its output's scale, at that buffer scale."""
    want = {p: (p[3] * OUTPUTS[p[0]][4], p[4] * OUTPUTS[p[0]][4], OUTPUTS[p[0]][4])
            for p in expected_pieces(OUTPUTS, x, y)}
    got = ws.wait_for(f"the buffers of the cross at ({x}, {y})",
                      lambda: (b := s.buffers_of_shown()) == want and b)
    if got != want:
        ws.fail(f"buffers {got}, wanted {want}")


def check_pixels(s, x, y):
    """Screenshots of both outputs: along the pointer's row and column, the bar colour exactly
    where the pieces are, what is below elsewhere; across each piece, its thickness."""
    for index, output in enumerate(OUTPUTS):
        scale = output[4]
        shot = s.screenshot(index)
        pieces = [p[1:] for p in expected_pieces(OUTPUTS, x, y) if p[0] == index]
        # The coloured runs of every row and column a piece crosses, in the output's pixels.
        for left, top, w, h in pieces:
            row, column = (top + h // 2) * scale, (left + w // 2) * scale
            want_row = (left * scale, (left + w) * scale)
            want_column = (top * scale, (top + h) * scale)
            if want_row not in shot.runs(row, BAR):
                ws.fail(f"output {index} row {row}: runs {shot.runs(row, BAR)}, "
                        f"wanted one of {want_row}")
            if want_column not in shot.column_runs(column, BAR):
                ws.fail(f"output {index} column {column}: runs {shot.column_runs(column, BAR)}, "
                        f"wanted one of {want_column}")
        # Outside every piece, what is below.
        covered = {(px, py) for left, top, w, h in pieces
                   for px, py in ((left * scale, top * scale),
                                  ((left + w) * scale - 1, (top + h) * scale - 1))}
        for px, py in [(5, 5), (shot.width - 5, shot.height - 5)]:
            inside = any(left * scale <= px < (left + w) * scale and
                         top * scale <= py < (top + h) * scale for left, top, w, h in pieces)
            if not inside and not ws.close(shot.pixel(px, py), BACKGROUND):
                ws.fail(f"output {index} pixel {(px, py)} is {shot.pixel(px, py)}, "
                        f"wanted the background")
        for px, py in covered:
            if not ws.close(shot.pixel(px, py), BAR):
                ws.fail(f"output {index} corner pixel {(px, py)} of a piece is "
                        f"{shot.pixel(px, py)}, wanted {BAR}")


def check_cross(s, x, y):
    s.check_cross(x, y)
    check_buffers(s, x, y)
    check_pixels(s, x, y)


with CaptureSession(OUTPUTS, viewporter=False) as s:
    s.start()
    # The cross on the first output, its right bar running on across the second.
    s.move(600, 300)
    check_cross(s, 600, 300)
    # On the second output (scale 2), its left bar across the first.
    s.move(1500, 200)
    check_cross(s, 1500, 200)
    # To and fro: every move resizes the bars, and buffers of the old sizes go again.
    for i in range(60):
        s.move(300 + 7 * (i % 10), 200 + 5 * (i % 6))
    s.move(700, 300)
    check_cross(s, 700, 300)
    count = s.buffers()
    if count > MOST_BUFFERS:
        ws.fail(f"the program holds {count} buffers after 60 moves")
    # Hidden, the bars have no surfaces and the program no buffers left.
    r = s.run(["dbus-send", "--session", "--print-reply", f"--dest={ws.SERVICE}", ws.OBJECT,
               f"{ws.SERVICE}.Toggle"])
    if r.returncode != 0:
        ws.fail(f"Toggle was not delivered: {r.stderr}")
    ws.wait_for("the bars to go", lambda: not s.shown())
    ws.wait_for("the buffers to go", lambda: s.buffers() == 0)
    s.run(["dbus-send", "--session", "--print-reply", f"--dest={ws.SERVICE}", ws.OBJECT,
           f"{ws.SERVICE}.Toggle"])
    check_cross(s, 700, 300)
    if "Kreuzlicht:" in s.log():
        ws.fail(f"a notice was shown: {s.log()}")

# A real compositor without the viewporter: headless sway with its wp_viewporter hidden.
with ws.Session(viewporter=False) as s:
    s.env["WAYLAND_DEBUG"] = "client"  # the program's requests and events, to its log
    s.start()
    s.move(600, 300)
    ws.check_cross(s, 600, 300, BACKGROUND)
    s.move(900, 500)
    ws.check_cross(s, 900, 500, BACKGROUND)
    log = s.log()
    if "wp_viewporter" in log or "wl_shm_pool" not in log:
        ws.fail("sway offered wp_viewporter, or the bars took no buffers of their size")

# A new opacity redraws the bars: the settings window fills sway's output; its track bar goes to
# 0 (Home), and "Übernehmen" turns the translucent bars opaque.
TRACK_BAR = (144 + 72, 175 + 16)  # the settings window at sway's output origin
BUTTON_APPLY = (8 + 140, 264 + 12)
GREY = (240, 240, 240)  # the settings window's background
with ws.Session(viewporter=False) as s:
    s.start(qt="wayland")
    clicker = s.virtual_pointer()

    def click(x, y):
        clicker.stdin.write(f"{x} {y}\n")
        clicker.stdin.flush()
        if clicker.stdout.readline().strip() != "clicked":
            ws.fail(f"virtual_click did not click at {(x, y)}")

    # The notice of the missing position source keeps the window from input: it goes first.
    ws.wait_for("the notice's box",
                lambda: s.swaymsg('[title="^Kreuzlicht$"]', "kill").returncode == 0)
    s.move(600, 300)
    ws.wait_for("the translucent bars over the settings window",
                lambda: ws.bar_shown(s, ws.blend(ws.LIME, GREY, ws.ALPHA)))
    click(*TRACK_BAR)
    if s.run(["wtype", "-s", "300", "-k", "Home"]).returncode:
        ws.fail("wtype failed")
    click(*BUTTON_APPLY)
    ws.wait_for("the opaque bars", lambda: ws.bar_shown(s, ws.LIME))
print("ok")
