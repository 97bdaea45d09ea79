"""A window manager of the test's own that is slow to say what frame it would give: it answers
_NET_REQUEST_FRAME_EXTENTS only after DELAY, maps windows where they asked without reparenting
them, and applies their configure requests. It runs in a thread on a connection of its own."""
import select
import threading
import time

from Xlib import X, Xatom, display as xdisplay

FRAME = (5, 7, 30, 4)  # left, right, top, bottom
DELAY = 0.05


class SlowFrameWM(threading.Thread):
    def __init__(self, name):
        super().__init__(daemon=True)
        self.d = xdisplay.Display(name)
        self.root = self.d.screen().root
        self.extents = self.d.intern_atom("_NET_FRAME_EXTENTS")
        self.request = self.d.intern_atom("_NET_REQUEST_FRAME_EXTENTS")
        self.root.change_attributes(event_mask=X.SubstructureRedirectMask)
        check = self.root.create_window(0, 0, 1, 1, 0, X.CopyFromParent)
        supporting = self.d.intern_atom("_NET_SUPPORTING_WM_CHECK")
        for window in (self.root, check):
            window.change_property(supporting, Xatom.WINDOW, 32, [check.id])
        self.d.sync()
        self.due = []  # (when, window) of answers still to give
        self.stopped = False

    def set_extents(self, window):
        window.change_property(self.extents, Xatom.CARDINAL, 32, list(FRAME))

    def handle(self, event):
        if event.type == X.ClientMessage and event.client_type == self.request:
            self.due.append((time.monotonic() + DELAY, event.window))
        elif event.type == X.MapRequest:
            self.set_extents(event.window)
            event.window.map()
        elif event.type == X.ConfigureRequest:
            fields = {}
            for bit, name in ((X.CWX, "x"), (X.CWY, "y"), (X.CWWidth, "width"),
                              (X.CWHeight, "height")):
                if event.value_mask & bit:
                    fields[name] = getattr(event, name)
            event.window.configure(**fields)

    def run(self):
        while not self.stopped:
            while self.d.pending_events():
                self.handle(self.d.next_event())
            now = time.monotonic()
            for when, window in [d for d in self.due if d[0] <= now]:
                self.set_extents(window)
                self.due.remove((when, window))
            self.d.flush()
            select.select([self.d.fileno()], [], [], 0.005)

    def stop(self):
        self.stopped = True
        self.join()
