"""Bars take no input and stay on top: a click where a bar is reaches the window below, and
windows that other clients map or raise later end up below the bars. A stored negative gap
makes the bars overlap across the pointer, so the pointer sits on a bar."""
import time

from Xlib import X

import xsession as xs

with xs.Session() as s:
    below = s.other_window("Darunter", (0, 0, 1920, 1080), X.ButtonPressMask)
    s.store_settings({"Abstand": "-50"})
    s.move(500, 400)
    s.start()
    xs.wait_for("bars in place", lambda: s.bars() == xs.visible_rects(
        xs.expected_bars(500, 400, -50, 80, 1080, 1920)))
    s.click(500, 400)  # on all four bars at once
    deadline = time.monotonic() + xs.TIMEOUT
    got = None
    while time.monotonic() < deadline and got is None:
        while s.d.pending_events():
            e = s.d.next_event()
            if e.type == X.ButtonPress and e.window == below:
                got = (e.root_x, e.root_y)
        time.sleep(0.02)
    if got != (500, 400):
        xs.fail(f"the window below got no click at (500, 400): {got}")

    def above(window):
        def probe():
            ids = [w.id for w in s.root.query_tree().children]  # bottom to top
            return all(ids.index(b.id) > ids.index(window.id) for b in s.bar_windows()
                       if b.get_attributes().map_state == X.IsViewable)
        return probe

    # A window mapped later, and one raised later, both end up below the bars.
    top = s.other_window("Neu", (300, 200, 600, 500))
    xs.wait_for("bars above a new window", above(top))
    below.configure(stack_mode=X.Above)
    s.d.sync()
    xs.wait_for("bars above a raised window", above(below))

    # A window that only moves leaves the bars where they are; once it is raised, it goes below
    # them again. Its first move may raise them: they do not know its place in the stack yet.
    top.configure(x=310)
    s.d.sync()
    time.sleep(0.3)
    bars = s.bar_windows()
    for b in bars:
        b.change_attributes(event_mask=X.StructureNotifyMask)
    s.d.sync()
    while s.d.pending_events():
        s.d.next_event()
    for i in range(20):
        top.configure(x=300 + i, y=200 + i)
        s.d.sync()
        time.sleep(0.02)
    time.sleep(0.3)
    ids = {b.id for b in bars}
    restacked = 0
    while s.d.pending_events():
        e = s.d.next_event()
        restacked += e.type == X.ConfigureNotify and e.window.id in ids
    if restacked:
        xs.fail(f"moves of another window re-raised the bars ({restacked} notices)")
    top.configure(stack_mode=X.Above)
    s.d.sync()
    xs.wait_for("bars above the moved window once raised", above(top))
print("ok")
