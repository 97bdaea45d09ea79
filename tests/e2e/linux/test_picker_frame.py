"""The colour picker draws its flat frame in the layout's FlatColor (11775403, i.e. RGB
AB AD B3), read back from the screen at the picker's corners."""
import xsession as xs

PICKER = (144, 80, 144, 90)   # the colour picker's bounds in the layout (96 dpi)
FLAT = (0xAB, 0xAD, 0xB3)

with xs.Session(wm=True) as s:
    s.start()
    ox, oy = s.client_origin(s.settings_window())
    x, y, w, h = PICKER
    # The pointer far from the picker, so that no bar covers it.
    s.move(ox + x + w + 150, oy + y + h + 150)
    corners = [(ox + x, oy + y), (ox + x + w - 1, oy + y + h - 1)]
    xs.wait_for("the picker's frame in FlatColor",
                lambda: all(s.pixel(cx, cy) == FLAT for cx, cy in corners))
print("ok")
