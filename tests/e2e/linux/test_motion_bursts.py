"""Bursts of XTest moves sent without waiting end with the cross exactly at the last position:
over the bare root (where the device motion itself tells the position), over a window of
another client that takes device motion and over the settings window (where only raw motion
comes and the program asks the server), from one place into another, and with a warp at the
end of a burst."""
import random

from Xlib import X
from Xlib.ext import xtest

import xsession as xs

with xs.Session() as s:
    s.move(300, 900)
    s.start()

    def settles_at(x, y):
        want = xs.visible_rects(xs.expected_bars(x, y, 100, 80, 1080, 1920))
        xs.wait_for(f"bars around ({x}, {y})", lambda: s.bars() == want)

    settles_at(300, 900)
    other = s.other_window(rect=(1300, 100, 500, 400), events=X.PointerMotionMask)
    win = s.settings_window()
    sx, sy = s.client_origin(win)
    g = win.get_geometry()
    places = {
        "root": lambda r: (r.randint(50, 250), r.randint(700, 1000)),
        "other client's window": lambda r: (r.randint(1320, 1780), r.randint(120, 480)),
        "settings window": lambda r: (sx + r.randint(10, g.width - 10),
                                      sy + r.randint(10, g.height - 10)),
    }
    print(f"settings window at {(sx, sy, g.width, g.height)}")
    if sx < 260 and sy + g.height > 700 or sx + g.width > 1300 and sy < 500:
        xs.fail("the settings window covers one of the other places")
    rng = random.Random(22)
    for round_ in range(4):
        for name, place in places.items():
            for start_name, start in places.items():
                # From somewhere in one place into another, 30 moves with no wait between.
                path = [start(rng) for _ in range(15)] + [place(rng) for _ in range(15)]
                for x, y in path:
                    xtest.fake_input(s.d, X.MotionNotify, x=x, y=y)
                s.d.flush()
                if round_ == 3:
                    # A warp right behind the moves: no raw motion reports it.
                    x, y = place(rng)
                    s.root.warp_pointer(x, y)
                    s.d.flush()
                else:
                    x, y = path[-1]
                s.d.sync()
                p = s.root.query_pointer()
                if (p.root_x, p.root_y) != (x, y):
                    xs.fail(f"the pointer is at {(p.root_x, p.root_y)}, not {(x, y)}")
                settles_at(x, y)
    other.destroy()
    if s.program.poll() is not None:
        xs.fail("the program ended")
print("ok")
