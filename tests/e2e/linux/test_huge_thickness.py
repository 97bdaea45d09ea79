"""A stored thickness far beyond what X holds: every bar shows exactly its part of the screen,
cut to X's coordinate range, not moved."""
import xsession as xs

with xs.Session() as s:
    s.store_settings({"Balkenbreite": "66000"})
    s.move(500, 400)
    s.start()
    # Thickness 66 000 around (500, 400) with the gap of 100: each bar covers the screen across
    # its whole width or height; X holds the part from the root's corner on.
    want = sorted([(0, 0, 32767, 300), (0, 500, 32767, 580), (0, 0, 400, 32767),
                   (600, 0, 1320, 32767)])
    xs.wait_for("the bars cut to X's range", lambda: s.bars() == want)
print("ok")
