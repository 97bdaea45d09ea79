"""A session on the stand-in compositor of our own (capture_compositor.c): the outputs given, a
session bus or none, and the layer surfaces' state as the compositor reports it after each
commit; screenshots of one output and the count of the program's wl_buffers on request."""
import os
import subprocess
import threading
import time

import waysession as ws

TOP_LEFT = 1 | 4  # zwlr_layer_surface_v1 anchors: the margins are offsets from that corner
BACKGROUND = (0, 0, 255)  # what a screenshot shows where no surface is


def logical(output):
    """(x, y, width, height) in the global space of an output (x, y, mode width, mode height,
    scale, wl_output transform)."""
    x, y, w, h, scale, transform = output
    if transform % 2:
        w, h = h, w
    return x, y, w // scale, h // scale


def expected_pieces(outputs, x, y):
    """(output, left, top, width, height) of each bar's piece on each output it crosses."""
    rects = [logical(o) for o in outputs]
    desktop_h = max(r[1] + r[3] for r in rects) - min(r[1] for r in rects)
    desktop_w = max(r[0] + r[2] for r in rects) - min(r[0] for r in rects)
    pieces = set()
    for bl, bt, bw, bh in ws.expected_bars(x, y, ws.GAP, ws.WIDTH, desktop_h, desktop_w):
        for i, (ol, ot, ow, oh) in enumerate(rects):
            left, top = max(bl, ol), max(bt, ot)
            right, bottom = min(bl + bw, ol + ow), min(bt + bh, ot + oh)
            if right > left and bottom > top:
                pieces.add((i, left - ol, top - ot, right - left, bottom - top))
    return pieces


class CaptureSession(ws.Session):
    """The stand-in compositor, and a session bus when bus is True; use as a context manager.
    outputs: [(x, y, mode width, mode height, scale, transform)]."""

    def __init__(self, outputs, bus=True, viewporter=True):
        self.prepare("kreuzlicht-capture-")
        self.outputs = outputs
        self.sway_log = open(os.path.join(self.tmp, "compositor.log"), "w")  # close() closes it
        if bus:
            self.start_bus()
        else:
            self.env["DBUS_SESSION_BUS_ADDRESS"] = f"unix:path={self.tmp}/no-bus"
        options = [] if viewporter else ["--no-viewporter"]
        self.compositor = self.spawn(
            [os.environ["KREUZLICHT_CAPTURE_COMPOSITOR"], *options, "wayland-capture",
             *(",".join(map(str, o)) for o in outputs)],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=self.sway_log, text=True)
        self.procs.append(self.compositor)
        if self.compositor.stdout.readline().strip() != "ready":
            ws.fail("the stand-in compositor did not start")
        self.env["WAYLAND_DISPLAY"] = "wayland-capture"
        self.lock = threading.Lock()
        self.surfaces, self.cursors, self.answers = {}, {}, []
        threading.Thread(target=self.read_reports, daemon=True).start()

    def read_reports(self):
        for line in self.compositor.stdout:
            words = line.split()
            with self.lock:
                if words[0] == "surface":
                    # surface ID output O size W H margin TOP RIGHT BOTTOM LEFT anchor A
                    # buffer B pixels PW PH scale S
                    sid, out, w, h, top, left, anchor, buffer, pw, ph, scale = \
                        (int(words[i]) for i in (1, 3, 5, 6, 8, 11, 13, 15, 17, 18, 20))
                    placed = (out, left, top, w, h) if anchor == TOP_LEFT else ("anchor", anchor)
                    self.surfaces[sid] = (placed, (pw, ph, scale)) if buffer else None
                elif words[0] == "gone":
                    self.surfaces.pop(int(words[1]), None)
                elif words[0] in ("cursor", "cursor-gone"):
                    n = int(words[1])
                    self.cursors[n] = self.cursors.get(n, 0) + (1 if words[0] == "cursor" else -1)
                elif words[0] in ("shot", "buffers"):
                    self.answers.append(words)

    def send(self, *commands):
        for c in commands:
            self.compositor.stdin.write(c + "\n")
        self.compositor.stdin.flush()

    def ask(self, command, answer):
        """Sends command and waits for the compositor's line that starts with answer."""
        with self.lock:
            self.answers.clear()
        self.send(command)

        def answered():
            with self.lock:
                return next((a for a in self.answers if a[0] == answer), None)

        return ws.wait_for(f"the compositor's answer to {command!r}", answered)

    def shown(self):
        """The places of the surfaces that show a buffer."""
        with self.lock:
            return {s[0] for s in self.surfaces.values() if s}

    def buffers_of_shown(self):
        """{place: (buffer width, buffer height, buffer scale)} of the surfaces shown."""
        with self.lock:
            return dict(s for s in self.surfaces.values() if s)

    def sessions(self):
        with self.lock:
            return {n for n, count in self.cursors.items() if count > 0}

    def check_cross(self, x, y):
        want = expected_pieces(self.outputs, x, y)
        deadline = time.monotonic() + ws.TIMEOUT
        while self.shown() != want:
            if self.program.poll() is not None:
                ws.fail(f"the program ended with {self.program.returncode}: {self.log()}")
            if time.monotonic() > deadline:
                ws.fail(f"the cross around ({x}, {y}): pieces {sorted(self.shown())}, "
                        f"wanted {sorted(want)}")
            time.sleep(0.05)

    def screenshot(self, output=0):
        """What the output shows, in its pixels."""
        path = os.path.join(self.home, f"shot-{output}.ppm")  # the compositor writes it
        self.ask(f"screenshot {output} {path}", "shot")
        with open(path, "rb") as f:
            return ws.Screenshot(f.read())

    def buffers(self):
        """How many wl_buffers the program has."""
        return int(self.ask("count", "buffers")[1])
