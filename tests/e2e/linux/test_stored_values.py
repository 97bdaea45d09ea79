"""Stored values the controls must keep or clamp: a colour outside the picker's swatches and a
system colour come back unchanged from the picker (the next apply stores them as they were)
and colour the bars; a transparency above the track bar's range is clamped to 255."""
import xsession as xs

CASES = [  # stored values, bar pixel (r, g, b), values stored back by the first apply, opacity
    ({"Color": "1234567", "TrackBar": "300"}, (0x87, 0xD6, 0x12),
     {"Color": "1234567", "TrackBar": "255"}, 0),
    ({"Color": str(-2147483633)}, (0xF0, 0xF0, 0xF0),  # clBtnFace
     {"Color": str(-2147483633), "TrackBar": "128"}, 127 * 0x01010101),
]

for stored, rgb, stored_back, opacity in CASES:
    with xs.Session() as s:
        s.store_settings(stored)
        s.move(900, 600)
        s.start()
        xs.wait_for("the first apply", lambda: len(s.settings() or {}) == 5)
        got = {k: s.settings()[k] for k in stored_back}
        if got != stored_back:
            xs.fail(f"{stored}: stored back {got}, expected {stored_back}")
        xs.wait_for(f"opacity {opacity:#x}", lambda: s.opacities() == [opacity] * 4)
        xs.wait_for(f"bar colour {rgb}", lambda: s.pixel(900, 100) == rgb)
print("ok")
