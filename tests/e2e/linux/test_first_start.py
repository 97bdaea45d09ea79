"""First start on a clean system: the five defaults are stored, the bars form the cross of
the default settings around the pointer with opacity 127, follow XTest moves and warps, and
a bar whose computed size is not positive shows nothing until it is positive again."""
import time

import xsession as xs

with xs.Session() as s:
    s.move(500, 400)
    s.start()
    defaults = {"Abstand": "100", "Balkenbreite": "80", "Color": "65280", "TrackBar": "128",
                "ShortCut": "Strg+Q"}
    xs.wait_for("the defaults in the settings file", lambda: s.settings() == defaults)

    def settles_at(x, y):
        want = xs.visible_rects(xs.expected_bars(x, y, 100, 80, 1080, 1920))
        xs.wait_for(f"bars around ({x}, {y})", lambda: s.bars() == want)

    # The example of the layout: (460,0) 80x300, (460,500) 80x580, (0,360) 400x80, (600,360) 1320x80.
    settles_at(500, 400)
    if s.bars() != sorted([(460, 0, 80, 300), (460, 500, 80, 580), (0, 360, 400, 80),
                           (600, 360, 1320, 80)]):
        xs.fail(f"unexpected bars {s.bars()}")
    # Opacity 255 - 128 as the window property compositors read.
    xs.wait_for("opacity 127", lambda: s.opacities() == [127 * 0x01010101] * 4)

    for x, y in [(1200, 700), (1919, 1079), (960, 540)]:
        s.move(x, y)
        settles_at(x, y)
    # A warp produces no raw motion; the bars must find the pointer all the same, also after a
    # rest long enough for the ticks to wait for a change.
    s.warp(800, 300)
    settles_at(800, 300)
    time.sleep(1)
    s.warp(300, 800)
    settles_at(300, 800)
    # Closer to the corner than the gap: the top and left bars have no size and vanish,
    # the other two stay; moving away brings all four back.
    s.move(50, 60)
    settles_at(50, 60)
    if len(s.bars()) != 2:
        xs.fail(f"expected two bars near the corner, got {s.bars()}")
    s.move(700, 500)
    settles_at(700, 500)
    if s.program.poll() is not None:
        xs.fail("the program ended")
print("ok")
