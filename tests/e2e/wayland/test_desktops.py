"""The program on today's desktops (argv[1], one of DESKTOPS), run inside a Debian test root
(tools/test-root.sh): the pointer moved through the compositor itself, the cross where it
should be and following it where the desktop has a position source (else after reports over
D-Bus, with the notice that says so), translucent where the desktop can show it, clicks through
the bars to the window below, `kreuzlicht --toggle`, and a clean end on SIGTERM (on KWin, the
script unloaded). On GNOME the program takes the Xwayland route: its bars are X windows that
follow the pointer over X windows, translucent."""
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "linux"))
import desktops  # noqa: E402
import waysession as ws  # noqa: E402
import xsession as xs  # noqa: E402

PURPLE = (128, 0, 128)
BLUE = desktops.BLUE
BTN_LEFT = 272
NO_SOURCE = "meldet Kreuzlicht die Position des Mauszeigers nicht"
XWAYLAND = "Kreuzlicht läuft deshalb über Xwayland"

# What each desktop offers the program. source: where the pointer position comes from (None:
# nowhere but D-Bus reports); seen: how the tests see the bars (a screenshot, KWin's window
# list, the X windows of Xwayland); hotkey: "portal" where the desktop portal binds Strg+Q.
DESKTOPS = {
    "sway-1.10": dict(session=desktops.Sway, source=None, seen="screenshot", outputs=True),
    "labwc": dict(session=desktops.Labwc, source=None, seen="screenshot"),
    "mir": dict(session=desktops.Mir, source=None, seen="screenshot"),
    "kwin-6.3": dict(session=desktops.KWin6, source="the KWin script", seen="windows",
                     hotkey="portal"),
    "sway-1.12": dict(session=desktops.Sway, source="cursor capture", seen="screenshot",
                      outputs=True),
    "gnome-48": dict(session=desktops.Gnome, source="X11", seen="x11"),
}
W, H = 1280, 720
# Along the top and left edges, where bars around a made-up (0, 0) would stand.
EDGE_POINTS = [(20, 300), (600, 20)]
SETTINGS_CLIENT = (297, 298)  # the settings window's client area at 96 dpi


def lines_of(path):
    with open(path) as f:
        return f.read().splitlines()


def expected(x, y):
    return sorted(xs.visible_rects(xs.expected_bars(x, y, ws.GAP, ws.WIDTH, H, W)))


def kwin_bars(s):
    """The program's layer surfaces in KWin's window list, as sorted rectangles."""
    return sorted((w["x"], w["y"], w["width"], w["height"]) for w in s.windows()
                  if w["class"] == "kreuzlicht" and w["width"] > 0 and w["height"] > 0)


def point_to(s, desktop, x, y, under):
    """Puts the pointer at (x, y) as the desktop tells the program, and waits for the cross."""
    if desktop["source"]:
        s.move_pointer(x, y)
    else:
        s.move(x, y)
    if desktop["seen"] == "screenshot":
        ws.check_cross(s, x, y, under)
    elif desktop["seen"] == "windows":
        ws.wait_for(f"the bars at ({x}, {y}) in KWin's list", lambda: kwin_bars(s) == expected(x, y))


def layer_shell_desktop(name, desktop):
    with desktop["session"]() as s:
        out = os.path.join(s.tmp, "window.txt")
        with open(out, "w") as f:
            window = s.spawn([os.environ["KREUZLICHT_SOLID_WINDOW"], "800080"], stdout=f)
        s.procs.append(window)

        def covered():
            shot = s.screenshot()
            return all(ws.close(shot.pixel(x, y), PURPLE) for x, y in EDGE_POINTS + [(640, 360)])

        if desktop["seen"] == "screenshot":
            # A compositor may show a window's first frame at the size the client chose before
            # its own (maximized, fullscreen) size, or fade it in: the window covers the points
            # the checks below look at only then.
            ws.wait_for("the native window over the whole output", covered)
        else:
            ws.wait_for("the native window", lambda: any(
                w["width"] >= 640 for w in s.windows() if "solid" in w["class"]))
        s.start()
        if desktop["source"] is None:
            ws.wait_for("the notice of the missing position source", lambda: NO_SOURCE in s.log())
            if "zeigt deshalb keine Balken" not in s.log():
                ws.fail(f"the notice does not say that no bars show: {s.log()}")
            # Real motion reaches no one, and with no position ever known no bar shows (none
            # along the top and left edges, as around a made-up (0, 0)). (The motion keeps off
            # the rows and columns the cross is checked on: a headless wlroots compositor draws
            # its cursor into the picture.)
            s.move_pointer(50, 650)
            # NOTE: Mir (miral-kiosk) may hide the window as the program's windows come and
            # fade it in again (seen under load); bars at the edges would keep it from ever
            # covering them.
            ws.wait_for("the native window over the whole output again, with no bars", covered)
            deadline = time.monotonic() + 0.5
            while time.monotonic() < deadline:
                shot = s.screenshot()
                seen = [shot.pixel(x, y) for x, y in EDGE_POINTS]
                if not all(ws.close(pixel, PURPLE) for pixel in seen):
                    ws.fail(f"bars show before any position was reported: {seen} at "
                            f"{EDGE_POINTS}; the window's colour along row 300 "
                            f"{shot.runs(300, PURPLE)}, column 600 "
                            f"{shot.column_runs(600, PURPLE)}; centre {shot.pixel(640, 360)}")
        elif NO_SOURCE in s.log():
            ws.fail(f"{desktop['source']} gave no positions: {s.log()}")
        point_to(s, desktop, 600, 300, PURPLE)
        point_to(s, desktop, 900, 450, PURPLE)

        # Clicks on each bar reach the window below (a floating window of at least 640x480 in
        # the middle of the output, or the whole output).
        ws.wait_for("the window's pointer", lambda: "pointer" in lines_of(out))
        point_to(s, desktop, 640, 360, PURPLE)
        points = [(640, 200), (640, 520), (400, 360), (880, 360)]
        for x, y in points:
            s.click(x, y)
            if desktop["source"]:
                # The cross follows the pointer to the click: bring it back each time.
                point_to(s, desktop, 640, 360, PURPLE)
        want = [f"press {BTN_LEFT} {x} {y}" for x, y in points]
        got = ws.wait_for(f"the window's presses {want} (a bar caught some)",
                          lambda: [ln for ln in lines_of(out) if ln.startswith("press")]
                          if len([ln for ln in lines_of(out) if ln.startswith("press")]) >= 4
                          else None)
        if [" ".join(g.split()[:2]) for g in got] != [f"press {BTN_LEFT}"] * 4:
            ws.fail(f"the window got {got}, wanted {want}")

        toggle_and_end(s, desktop)


def bars_shown(s, desktop):
    if desktop["seen"] == "windows":
        return bool(kwin_bars(s))
    shot = s.screenshot()
    return ws.close(shot.pixel(640, 150), ws.blend(ws.LIME, PURPLE, ws.ALPHA))


KEY_LEFTCTRL, KEY_Q = 29, 16


def toggle_and_end(s, desktop):
    if desktop.get("hotkey") == "portal":
        # Strg+Q, typed through the compositor, reaches the program as the portal's shortcut.
        for want in (False, True):
            s.type_keys(KEY_LEFTCTRL, KEY_Q)
            ws.wait_for("Strg+Q to " + ("show" if want else "hide") + " the bars",
                        lambda: bars_shown(s, desktop) == want)
    kwin = desktop["source"] == "the KWin script"
    for want in (False, True):
        r = s.run([ws.PROGRAM, "--toggle"])
        if r.returncode != 0:
            ws.fail(f"--toggle: exit code {r.returncode}, stderr {r.stderr!r}")
        ws.wait_for("the bars " + ("back" if want else "gone"),
                    lambda: bars_shown(s, desktop) == want)
        if kwin:
            # Hidden bars need no reports: the script goes, and comes back with them, where
            # the pointer went meanwhile.
            ws.wait_for("the KWin script " + ("back" if want else "gone"),
                        lambda: s.script_loaded("kreuzlicht") == want)
            if not want:
                s.move_pointer(500, 400)
    if kwin:
        ws.wait_for("the bars at the pointer moved while they were hidden",
                    lambda: kwin_bars(s) == expected(500, 400))
    s.program.terminate()
    if s.program.wait(timeout=ws.TIMEOUT) != 0:
        ws.fail(f"SIGTERM: the program ended with {s.program.returncode}: {s.log()}")
    if desktop["source"] == "the KWin script" and s.script_loaded("kreuzlicht"):
        ws.fail("the program's KWin script outlived it")


def two_outputs(desktop):
    """A second output right of the first, at scale 2 (640x360 in the layout): the cross at
    (1600, 200) stands on it in its own pixels, bars twice as thick, and its horizontal bar
    reaches across the first output."""
    with desktop["session"](outputs=((1280, 720, 0, 0), (1280, 720, 1280, 0)),
                            scales=[1, 2]) as s:
        s.outputs = ((1280, 720, 0, 0), (640, 360, 1280, 0))  # the layout, in logical pixels
        s.start()
        x, y = 1600, 200
        if desktop["source"]:
            s.move_pointer(x, y)
        else:
            s.move(x, y)
        bar = ws.blend(ws.LIME, BLUE, ws.ALPHA)
        # On the scaled output: local (320, 200) is pixel (640, 400); gap 100 and width 80 are
        # 200 and 160 of its pixels.
        want_cols = [(0, 2 * (y - ws.GAP)), (2 * (y + ws.GAP), 720)]
        want_rows = [(0, 2 * (320 - ws.GAP)), (2 * (320 + ws.GAP), 1280)]

        def on_second():
            shot = s.output_screenshot(2)
            return (shot.column_runs(640, bar) == want_cols and shot.runs(400, bar) == want_rows
                    and shot.runs(400 - 80, bar) == want_rows
                    and not shot.runs(400 - 81, bar) and not shot.runs(400 + 80, bar))

        ws.wait_for("the cross on the scaled output, in its pixels", on_second)
        first = s.output_screenshot(1)
        if first.runs(y, bar) != [(0, 1280)] or first.column_runs(640, bar) != \
                [(y - ws.WIDTH // 2, y + ws.WIDTH // 2)]:
            ws.fail(f"the horizontal bar on the first output: row {first.runs(y, bar)}, "
                    f"column {first.column_runs(640, bar)}")


class XView:
    """The X windows of Mutter's Xwayland, read as xsession reads Xvfb's."""

    bar_windows = xs.Session.bar_windows
    bars = xs.Session.bars

    def __init__(self, display):
        self.d = xs.xdisplay.Display(display)
        self.root = self.d.screen().root

    def settings_window(self):
        for w in self.root.query_tree().children:
            try:
                for child in [w] + list(w.query_tree().children):
                    if child.get_wm_name() == xs.SETTINGS_TITLE:
                        g = child.get_geometry()
                        pos = child.translate_coords(self.root, 0, 0)
                        return (-pos.x, -pos.y, g.width, g.height)
            except Exception:
                continue
        return None

    def settings_client_size(self):
        """The size of the settings window's own X window (inside the frame Mutter adds)."""
        for w in self.root.query_tree().children:
            try:
                for child in list(w.query_tree().children) + [w]:
                    if child.get_wm_name() == xs.SETTINGS_TITLE:
                        g = child.get_geometry()
                        return (g.width, g.height)
            except Exception:
                continue
        return None


def start_on_gnome(s):
    """Starts the program on GNOME's Xwayland (as without the extension); its X windows."""
    x_env = ws.wait_for("Mutter's Xwayland", s.x_display, 60)
    s.env.update(x_env)
    s.start(qt="xcb", service=False)
    ws.wait_for("the Xwayland notice", lambda: XWAYLAND in s.log(), 60)
    os.environ["XAUTHORITY"] = x_env["XAUTHORITY"]
    view = XView(x_env["DISPLAY"])
    ws.wait_for("four bars on X11", lambda: len(view.bars()) == 4)
    return view


def cross_over_settings(s, view, third):
    """Puts GNOME's pointer a third (or two) into the settings window, an X window; the point,
    once the cross stands there."""
    misses = []

    def pointer_over_x(x, y):
        """Puts GNOME's pointer at (x, y); whether Xwayland sees it there."""
        s.move_pointer(x, y)
        pointer = view.root.query_pointer()
        if (pointer.root_x, pointer.root_y) == (x, y):
            return True
        # NOTE: GNOME Shell starts in its overview, where X windows get no pointer, and may
        # open it again as the first windows map. Escape closes it (and closes the notice's
        # box or does nothing to the settings window when it is closed already); the
        # session sends none before the shell has started (see desktops.Gnome).
        misses.append((x, y))
        if len(misses) % 6 == 1:
            s.leave_overview()
        return False

    def cross_follows():
        left, top, width, height = ws.wait_for("the settings window", view.settings_window)
        x, y = left + third * width // 3, top + third * height // 3
        return pointer_over_x(x, y) and view.bars() == expected(x, y) and (x, y)

    return ws.wait_for("the X bars at the pointer over the settings window", cross_follows,
                       120, interval=0.5)


def gnome_desktop(desktop):
    with desktop["session"]() as s:
        view = start_on_gnome(s)
        shown = time.monotonic()
        # Over an X window (the settings window) the cross follows GNOME's pointer.
        for third in (1, 2):
            x, y = cross_over_settings(s, view, third)
        # Strg+Q, grabbed on X11, works while an X window has the focus (the settings window,
        # clicked where the pointer is); after the hide and the show the bars are still
        # translucent.
        s.click(x, y)
        for want in ([], expected(x, y)):
            s.type_keys(KEY_LEFTCTRL, KEY_Q)
            ws.wait_for("Strg+Q to " + ("show" if want else "hide") + " the bars",
                        lambda: view.bars() == want)
        # Translucent: a bar's pixel is the bar colour blended with what is below it.
        bx, by = x, max(0, y - ws.GAP - 20)

        def translucent():
            pixel = s.screenshot().pixel(bx, by)
            return not ws.close(pixel, ws.LIME, 10) and pixel[1] >= 100

        ws.wait_for(f"the bar at {(bx, by)} in the lime bar colour blended", translucent)
        if "nicht durchscheinend" in s.log() or "fangen" in s.log():
            ws.fail(f"the notice claims opaque bars that catch clicks: {s.log()}")
        # A click on a bar over a native (Wayland) window reaches that window.
        out = os.path.join(s.tmp, "window.txt")
        with open(out, "w") as f:
            s.procs.append(s.spawn([os.environ["KREUZLICHT_SOLID_WINDOW"], "800080"], stdout=f))
        ws.wait_for("the native window", lambda: ws.close(s.screenshot().pixel(640, 360), PURPLE)
                    or ws.close(s.screenshot().pixel(640, 360), ws.blend(ws.LIME, PURPLE, ws.ALPHA)))
        s.click(bx, by)
        ws.wait_for("the native window's press through the bar",
                    lambda: any(ln.startswith("press") for ln in lines_of(out)))
        # The settings window keeps the size it was laid out for: Mutter may give a window the
        # size it was created with, most of a second after its map.
        time.sleep(max(0.0, shown + 2 - time.monotonic()))
        if view.settings_client_size() != SETTINGS_CLIENT:
            ws.fail(f"the settings window is {view.settings_client_size()}, "
                    f"wanted {SETTINGS_CLIENT}")
        s.program.terminate()
        if s.program.wait(timeout=ws.TIMEOUT) != 0:
            ws.fail(f"SIGTERM: the program ended with {s.program.returncode}: {s.log()}")


if __name__ == "__main__":
    name = sys.argv[1]
    desktop = DESKTOPS[name]
    started = time.monotonic()
    if desktop["seen"] == "x11":
        gnome_desktop(desktop)
    else:
        layer_shell_desktop(name, desktop)
    if desktop.get("outputs"):
        two_outputs(desktop)
    print(f"ok ({name}, {time.monotonic() - started:.0f} s)")
