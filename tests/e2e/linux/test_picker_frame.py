"""Under a window manager the settings window's frame is known before it maps: the window, frame
included, stands centred on the screen around a client area of the layout's size, under openbox
and under a window manager that takes a while to tell the frame. The colour picker draws its
flat frame in the layout's FlatColor (11775403, i.e. RGB AB AD B3), read back from the screen at
the picker's corners."""
from Xlib import X

import slow_frame_wm
import xsession as xs

PICKER = (144, 80, 144, 90)   # the colour picker's bounds in the layout (96 dpi)
FLAT = (0xAB, 0xAD, 0xB3)

with xs.Session(wm=True) as s:
    s.start()
    window = s.settings_window()
    ox, oy = s.client_origin(window)
    left, right, top, bottom = window.get_full_property(
        s.d.intern_atom("_NET_FRAME_EXTENTS"), X.AnyPropertyType).value
    g = window.get_geometry()
    if (g.width, g.height) != (297, 298) or top == 0:
        xs.fail(f"client area {g.width}x{g.height}, frame {left, right, top, bottom}")
    centre = (ox - left + (left + g.width + right) / 2, oy - top + (top + g.height + bottom) / 2)
    if abs(centre[0] - 960) > 1 or abs(centre[1] - 540) > 1:
        xs.fail(f"the framed window is centred at {centre}, not (960, 540): client at "
                f"({ox}, {oy}), frame {left, right, top, bottom}")
    x, y, w, h = PICKER
    # The pointer far from the picker, so that no bar covers it.
    s.move(ox + x + w + 150, oy + y + h + 150)
    corners = [(ox + x, oy + y), (ox + x + w - 1, oy + y + h - 1)]
    xs.wait_for("the picker's frame in FlatColor",
                lambda: all(s.pixel(cx, cy) == FLAT for cx, cy in corners))

with xs.Session() as s:
    wm = slow_frame_wm.SlowFrameWM(s.name)
    wm.start()
    s.start()
    window = s.settings_window()
    ox, oy = s.client_origin(window)
    g = window.get_geometry()
    left, right, top, bottom = slow_frame_wm.FRAME
    outer_w, outer_h = 297 + left + right, 298 + top + bottom
    want = (960 - outer_w // 2 + left, 540 - outer_h // 2 + top)
    if (g.width, g.height) != (297, 298) or (ox, oy) != want:
        xs.fail(f"client area {g.width}x{g.height} at ({ox}, {oy}), wanted 297x298 at {want}")
    s.stop()
    wm.stop()
print("ok")
