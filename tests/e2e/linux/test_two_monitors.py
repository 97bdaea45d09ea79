"""Two monitors side by side (1920x1080 primary, 1280x1200 to its right): the right bar runs
to the end of the virtual desktop, the bottom bar stops at the primary monitor's height."""
from Xlib.ext import randr
from Xlib.protocol import rq

import xsession as xs


class SetMonitor(rq.Request):
    # NOTE: python-xlib 0.33 cannot pack its own RRSetMonitor request; this sends the
    # monitor record as bytes packed by its MonitorInfo structure.
    _request = rq.Struct(rq.Card8("opcode"), rq.Opcode(43), rq.RequestLength(),
                         rq.Window("window"), rq.String8("info"))


def set_monitor(d, root, **info):
    SetMonitor(display=d.display, opcode=d.display.get_extension_major(randr.extname), window=root,
               info=randr.MonitorInfo.to_binary(**info))

with xs.Session(width=3200, height=1200) as s:
    # RandR 1.5 monitors live as long as the client that set them: this connection.
    # The left monitor takes over Xvfb's only output, which otherwise is a monitor of its own.
    output = s.root.xrandr_get_screen_resources().outputs[0]
    for name, primary, x, w, h, outputs in (("LINKS", 1, 0, 1920, 1080, [output]),
                                            ("RECHTS", 0, 1920, 1280, 1200, [])):
        set_monitor(s.d, s.root, name=s.d.intern_atom(name), primary=primary, automatic=0,
                    x=x, y=0, width_in_pixels=w, height_in_pixels=h,
                    width_in_millimeters=w // 4, height_in_millimeters=h // 4, crtcs=outputs)
    s.d.sync()
    got = sorted((m.x, m.width_in_pixels, m.height_in_pixels, m.primary)
                 for m in s.root.xrandr_get_monitors().monitors)
    if got != [(0, 1920, 1080, 1), (1920, 1280, 1200, 0)]:
        xs.fail(f"monitors not set: {got}")
    s.move(500, 400)
    s.start()
    for x, y in [(500, 400), (2500, 600), (1900, 1000)]:
        s.move(x, y)
        want = xs.visible_rects(xs.expected_bars(x, y, 100, 80, 1080, 3200))
        xs.wait_for(f"bars around ({x}, {y})", lambda: s.bars() == want)
    # The settings window is centred on the primary monitor.
    g = s.settings_window().get_geometry()
    ox, oy = s.client_origin(s.settings_window())
    if abs(ox + g.width // 2 - 960) > 2 or abs(oy + g.height // 2 - 540) > 2:
        xs.fail(f"settings window not centred on the primary monitor: {ox},{oy} {g.width}x{g.height}")
print("ok")
