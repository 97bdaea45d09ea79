"""On a compositor with ext_image_copy_capture_v1 the pointer comes from cursor capture
sessions, one per output: a position in the pixels of an output with scale 2, turned by a
quarter, puts the bars' pieces on both outputs at the cross's geometry for the global point,
and the next position moves them. A session the compositor stops is dropped and the other
output goes on; no notice says a position source is missing. Without a session bus the capture
sessions still move the bars, and the notice says only that `kreuzlicht --toggle` does not work.
Where Hyprland's socket answers too, it is the source and no cursor session is made (Hyprland
offers the capture manager, but versions of it make no pointer session). The compositor is a stand-in of our own (capture_compositor.c) that reports the layer surfaces'
state."""
import os
import subprocess
import threading
import time

import waysession as ws
from fake_hyprland import FakeHyprland

TOP_LEFT = 1 | 4  # zwlr_layer_surface_v1 anchors: the margins are offsets from that corner
# x, y, mode width, mode height, scale, wl_output transform (1: a quarter turn)
OUTPUTS = [(0, 0, 1280, 720, 1, 0), (1280, 0, 1920, 1080, 2, 1)]


def logical(output):
    x, y, w, h, scale, transform = output
    if transform % 2:
        w, h = h, w
    return x, y, w // scale, h // scale


RECTS = [logical(o) for o in OUTPUTS]


def expected_pieces(x, y):
    """(output, left, top, width, height) of each bar's piece on each output it crosses."""
    desktop_h = max(r[1] + r[3] for r in RECTS) - min(r[1] for r in RECTS)
    desktop_w = max(r[0] + r[2] for r in RECTS) - min(r[0] for r in RECTS)
    pieces = set()
    for bl, bt, bw, bh in ws.expected_bars(x, y, ws.GAP, ws.WIDTH, desktop_h, desktop_w):
        for i, (ol, ot, ow, oh) in enumerate(RECTS):
            left, top = max(bl, ol), max(bt, ot)
            right, bottom = min(bl + bw, ol + ow), min(bt + bh, ot + oh)
            if right > left and bottom > top:
                pieces.add((i, left - ol, top - ot, right - left, bottom - top))
    return pieces


class CaptureSession(ws.Session):
    """The stand-in compositor, and a session bus when bus is True; use as a context manager."""

    def __init__(self, bus=True):
        self.prepare("kreuzlicht-capture-")
        self.sway_log = open(os.path.join(self.tmp, "compositor.log"), "w")  # close() closes it
        if bus:
            self.start_bus()
        else:
            self.env["DBUS_SESSION_BUS_ADDRESS"] = f"unix:path={self.tmp}/no-bus"
        self.compositor = self.spawn(
            [os.environ["KREUZLICHT_CAPTURE_COMPOSITOR"], "wayland-capture",
             *(",".join(map(str, o)) for o in OUTPUTS)],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=self.sway_log, text=True)
        self.procs.append(self.compositor)
        if self.compositor.stdout.readline().strip() != "ready":
            ws.fail("the stand-in compositor did not start")
        self.env["WAYLAND_DISPLAY"] = "wayland-capture"
        self.lock = threading.Lock()
        self.surfaces, self.cursors = {}, {}
        threading.Thread(target=self.read_reports, daemon=True).start()

    def read_reports(self):
        for line in self.compositor.stdout:
            words = line.split()
            with self.lock:
                if words[0] == "surface":
                    # surface ID output O size W H margin TOP RIGHT BOTTOM LEFT anchor A buffer B
                    sid, out, w, h, top, left, anchor, buffer = \
                        (int(words[i]) for i in (1, 3, 5, 6, 8, 11, 13, 15))
                    placed = (out, left, top, w, h) if anchor == TOP_LEFT else ("anchor", anchor)
                    self.surfaces[sid] = placed if buffer else None
                elif words[0] == "gone":
                    self.surfaces.pop(int(words[1]), None)
                elif words[0] in ("cursor", "cursor-gone"):
                    n = int(words[1])
                    self.cursors[n] = self.cursors.get(n, 0) + (1 if words[0] == "cursor" else -1)

    def send(self, *commands):
        for c in commands:
            self.compositor.stdin.write(c + "\n")
        self.compositor.stdin.flush()

    def shown(self):
        with self.lock:
            return {s for s in self.surfaces.values() if s}

    def sessions(self):
        with self.lock:
            return {n for n, count in self.cursors.items() if count > 0}

    def check_cross(self, x, y):
        want = expected_pieces(x, y)
        deadline = time.monotonic() + ws.TIMEOUT
        while self.shown() != want:
            if self.program.poll() is not None:
                ws.fail(f"the program ended with {self.program.returncode}: {self.log()}")
            if time.monotonic() > deadline:
                ws.fail(f"the cross around ({x}, {y}): pieces {sorted(self.shown())}, "
                        f"wanted {sorted(want)}")
            time.sleep(0.05)


with CaptureSession() as s:
    s.start()
    ws.wait_for("a cursor session on each output", lambda: s.sessions() == {0, 1})
    # Output 1 shows 1080 x 1920 pixels (turned) at scale 2: global = (1280 + px / 2, py / 2).
    s.send("enter 1", "position 401 301")
    s.check_cross(1480, 150)
    s.send("position 600 1000")
    s.check_cross(1580, 500)
    # Its capture session stops: the program drops that cursor session and lives on.
    s.send("stop 1")
    ws.wait_for("the stopped session to go", lambda: s.sessions() == {0})
    s.send("enter 0", "position 300 200")
    s.check_cross(300, 200)
    if "Kreuzlicht:" in s.log():
        ws.fail(f"a notice was shown: {s.log()}")

with CaptureSession(bus=False) as s:
    s.start(service=False)
    ws.wait_for("a cursor session on each output", lambda: s.sessions() == {0, 1})
    s.send("enter 1", "position 401 301")
    s.check_cross(1480, 150)
    notice = ws.wait_for("the notice of the missing service",
                         lambda: "D-Bus-Dienst" in s.log() and s.log())
    if "kreuzlicht --toggle" not in notice or "Position des Mauszeigers" in notice:
        ws.fail(f"the notice should name only --toggle as lost: {notice}")

with CaptureSession() as s:
    hyprland = FakeHyprland(s)
    hyprland.reply = b"300, 200"
    s.start()
    s.check_cross(300, 200)
    if s.sessions():
        ws.fail(f"cursor sessions were made beside Hyprland's socket: {s.sessions()}")
print("ok")
