"""Stored values the controls must keep or clamp: a colour outside the picker's swatches and a
system colour come back unchanged from the picker (the next apply stores them as they were)
and colour the bars; a transparency above the track bar's range is clamped to 255."""
import os

from Xlib import X

import xsession as xs

HEADER = 'Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Kreuzlicht\\Settings]\n'

CASES = [  # stored values, bar pixel (r, g, b), values stored back by the first apply, opacity
    ({"Color": "1234567", "TrackBar": "300"}, (0x87, 0xD6, 0x12),
     {"Color": "1234567", "TrackBar": "255"}, 0),
    ({"Color": str(-2147483633)}, (0xF0, 0xF0, 0xF0),  # clBtnFace
     {"Color": str(-2147483633), "TrackBar": "128"}, 127 * 0x01010101),
]

for stored, rgb, stored_back, opacity in CASES:
    with xs.Session() as s:
        os.makedirs(os.path.dirname(s.settings_file))
        with open(s.settings_file, "w", encoding="utf-8") as f:
            f.write(HEADER + "".join(f'"{k}"="{v}"\n' for k, v in stored.items()))
        s.move(900, 600)
        s.start()
        xs.wait_for("the first apply", lambda: len(s.settings() or {}) == 5)
        got = {k: s.settings()[k] for k in stored_back}
        if got != stored_back:
            xs.fail(f"{stored}: stored back {got}, expected {stored_back}")
        xs.wait_for(f"opacity {opacity:#x}", lambda: s.opacities() == [opacity] * 4)

        def pixel():
            d = s.root.get_image(900, 100, 1, 1, X.ZPixmap, 0xFFFFFFFF).data
            return d[2], d[1], d[0]

        xs.wait_for(f"bar colour {rgb}", lambda: pixel() == rgb)
print("ok")
