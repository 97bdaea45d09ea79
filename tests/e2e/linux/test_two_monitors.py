"""Two monitors around a 1920x1080 primary one: the bars run to the edges of the whole virtual
desktop. Side by side (1280x1200 right of the primary), the right bar reaches the right
monitor's edge and the bottom bar the higher monitor's lower edge; stacked (1600x900 below the
primary), the cross on the lower monitor has its bottom arm, and follows that monitor when it
changes. The settings window is centred on the primary monitor. With KREUZLICHT_SCREENSHOTS
naming a directory, the stacked layout's screenshot is saved there as two-monitors.png."""
import os
import subprocess

from Xlib.ext import randr
from Xlib.protocol import rq

import xsession as xs


class SetMonitor(rq.Request):
    # NOTE: python-xlib 0.33 cannot pack its own RRSetMonitor request; this sends the
    # monitor record as bytes packed by its MonitorInfo structure.
    _request = rq.Struct(rq.Card8("opcode"), rq.Opcode(43), rq.RequestLength(),
                         rq.Window("window"), rq.String8("info"))


class DeleteMonitor(rq.Request):
    _request = rq.Struct(rq.Card8("opcode"), rq.Opcode(44), rq.RequestLength(),
                         rq.Window("window"), rq.Card32("name"))


def set_monitor(d, root, **info):
    SetMonitor(display=d.display, opcode=d.display.get_extension_major(randr.extname), window=root,
               info=randr.MonitorInfo.to_binary(**info))


def set_monitors(s, monitors):
    """monitors: [(name, primary, x, y, width, height)], the first on Xvfb's only output; they
    replace the monitors of the same names."""
    # RandR 1.5 monitors live as long as the client that set them: this connection.
    # The first monitor takes over Xvfb's only output, which otherwise is a monitor of its own.
    output = s.root.xrandr_get_screen_resources().outputs[0]
    opcode = s.d.display.get_extension_major(randr.extname)
    existing = {m.name for m in s.root.xrandr_get_monitors().monitors}
    for i, (name, primary, x, y, w, h) in enumerate(monitors):
        # NOTE: the X server refuses to set a monitor whose name one has already.
        if s.d.intern_atom(name) in existing:
            DeleteMonitor(display=s.d.display, opcode=opcode, window=s.root,
                          name=s.d.intern_atom(name))
        set_monitor(s.d, s.root, name=s.d.intern_atom(name), primary=primary, automatic=0,
                    x=x, y=y, width_in_pixels=w, height_in_pixels=h,
                    width_in_millimeters=w // 4, height_in_millimeters=h // 4,
                    crtcs=[output] if i == 0 else [])
    s.d.sync()
    got = sorted((m.x, m.y, m.width_in_pixels, m.height_in_pixels, m.primary)
                 for m in s.root.xrandr_get_monitors().monitors)
    want = sorted((x, y, w, h, p) for _, p, x, y, w, h in monitors)
    if got != want:
        xs.fail(f"monitors not set: {got}")


def wallpaper(s, rect, pixel):
    """A plain window of one colour over a monitor, as a desktop's background would be."""
    x, y, w, h = rect
    win = s.root.create_window(x, y, w, h, 0, s.d.screen().root_depth, background_pixel=pixel)
    win.map()
    s.d.sync()


def check_cross(s, x, y, monitors):
    """Moves the pointer to (x, y) and waits for the cross to reach the monitors' union."""
    left = min(m[2] for m in monitors)
    top = min(m[3] for m in monitors)
    right = max(m[2] + m[4] for m in monitors)
    bottom = max(m[3] + m[5] for m in monitors)
    s.move(x, y)
    want = xs.visible_rects(xs.expected_bars(x, y, 100, 80, bottom, right, left, top))
    xs.wait_for(f"bars around ({x}, {y})", lambda: s.bars() == want)


def check_layout(width, height, monitors, pointers, changed=None, shot=None):
    """An Xvfb of width x height with those monitors; the cross at each pointer position, and
    at the last one again after the monitors changed to changed."""
    with xs.Session(width=width, height=height, compositor=shot is not None) as s:
        set_monitors(s, monitors)
        if shot:
            # Dark where no monitor is, as nobody sees that part.
            wallpaper(s, (0, 0, width, height), 0x181818)
            for (_, _, x, y, w, h), pixel in zip(monitors, (0x2f4f6f, 0x4b6478)):
                wallpaper(s, (x, y, w, h), pixel)
        s.move(*pointers[0])
        s.start()
        for x, y in pointers:
            check_cross(s, x, y, monitors)
        # The settings window is centred on the primary monitor.
        g = s.settings_window().get_geometry()
        ox, oy = s.client_origin(s.settings_window())
        if abs(ox + g.width // 2 - 960) > 2 or abs(oy + g.height // 2 - 540) > 2:
            xs.fail(f"settings window not centred on the primary monitor: {ox},{oy} "
                    f"{g.width}x{g.height}")
        if shot:
            subprocess.run(["import", "-window", "root", shot], env=s.env, check=True)
        if changed:
            set_monitors(s, changed)
            check_cross(s, *pointers[-1], changed)


# Side by side, the right monitor higher than the primary one.
check_layout(3200, 1200, [("LINKS", 1, 0, 0, 1920, 1080), ("RECHTS", 0, 1920, 0, 1280, 1200)],
             [(500, 400), (2500, 600), (1900, 1000), (2500, 1150)])
# Stacked: a smaller monitor centred below the primary one.
shots = os.environ.get("KREUZLICHT_SCREENSHOTS")
check_layout(1920, 1980, [("OBEN", 1, 0, 0, 1920, 1080), ("UNTEN", 0, 160, 1080, 1600, 900)],
             [(500, 400), (1200, 1060), (900, 1500)],
             # The lower monitor gets less high: the bottom bar follows.
             changed=[("OBEN", 1, 0, 0, 1920, 1080), ("UNTEN", 0, 160, 1080, 1600, 700)],
             shot=os.path.join(shots, "two-monitors.png") if shots else None)
print("ok")
