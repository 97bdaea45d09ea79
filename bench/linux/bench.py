"""Figures for the Linux program on a private Xvfb, measured from outside:
pointer move -> bar configured (XTest move, ConfigureNotify seen by this separate client),
CPU at rest of the program and the X server, timer wakeups per second, binary size and the
time from start to the first bar on screen. Writes a Markdown section to argv[2]."""
import os
import random
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tests", "e2e", "linux"))
import xsession as xs  # noqa: E402
from Xlib import X  # noqa: E402
from Xlib.ext import xtest  # noqa: E402

program = os.path.abspath(sys.argv[1])
out_path = sys.argv[2]
os.environ["KREUZLICHT"] = program
xs.PROGRAM = program
HZ = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / HZ


def wakeups(pid):
    with open(f"/proc/{pid}/task/{pid}/status") as f:
        for line in f:
            if line.startswith("voluntary_ctxt_switches"):
                return int(line.split()[1])
    return 0


def percentile(values, p):
    values = sorted(values)
    return values[min(len(values) - 1, int(round(p / 100 * (len(values) - 1))))]


with xs.Session() as s:
    xserver = s.procs[0].pid
    # Start to first bar: the first override-redirect map the server reports.
    s.root.change_attributes(event_mask=X.SubstructureNotifyMask)
    s.d.sync()
    t0 = time.monotonic()
    s.start(wait=False)
    first_bar = None
    while first_bar is None and time.monotonic() - t0 < 20:
        while s.d.pending_events():
            e = s.d.next_event()
            if e.type == X.MapNotify and e.override:
                first_bar = time.monotonic() - t0
                break
        time.sleep(0.001)
    xs.wait_for("the program", lambda: len(s.bars()) == 4 and s.settings_window())
    s.root.change_attributes(event_mask=0)

    # Latency: watch the left bar, whose top edge follows the pointer's Y.
    s.move(900, 500)
    xs.wait_for("bars", lambda: s.bars() == xs.visible_rects(
        xs.expected_bars(900, 500, 100, 80, 1080, 1920)))
    left = next(w for w in s.bar_windows() if w.get_geometry().x == 0)
    left.change_attributes(event_mask=X.StructureNotifyMask)
    s.d.sync()
    while s.d.pending_events():
        s.d.next_event()
    samples = []
    for i in range(400):
        y = 300 + (i % 2) * 200 + (i % 7)
        want = y - 40
        t = time.perf_counter()
        xtest.fake_input(s.d, X.MotionNotify, x=900, y=y)
        s.d.flush()
        got = None
        while got != want:
            e = s.d.next_event()
            if e.type == X.ConfigureNotify and e.window == left:
                got = e.y
        samples.append((time.perf_counter() - t) * 1000)
        # A random pause: a fixed one locks the moves to the tick's phase.
        time.sleep(random.uniform(0.003, 0.0073))
    left.change_attributes(event_mask=0)
    s.d.sync()

    # Rest: no pointer motion for 10 s.
    time.sleep(1)
    pid = s.program.pid
    c0, x0, w0, t0 = cpu_seconds(pid), cpu_seconds(xserver), wakeups(pid), time.monotonic()
    time.sleep(10)
    c1, x1, w1, t1 = cpu_seconds(pid), cpu_seconds(xserver), wakeups(pid), time.monotonic()
    rest_prog = (c1 - c0) / (t1 - t0) * 100
    rest_x = (x1 - x0) / (t1 - t0) * 100
    ticks = (w1 - w0) / (t1 - t0)

    # Moving: 250 XTest moves per second for 5 s.
    c0, x0, t0 = cpu_seconds(pid), cpu_seconds(xserver), time.monotonic()
    i = 0
    while time.monotonic() - t0 < 5:
        xtest.fake_input(s.d, X.MotionNotify, x=400 + (i * 7) % 1000, y=300 + (i * 3) % 500)
        s.d.flush()
        i += 1
        time.sleep(0.004)
    c1, x1, t1 = cpu_seconds(pid), cpu_seconds(xserver), time.monotonic()
    move_prog = (c1 - c0) / (t1 - t0) * 100
    move_x = (x1 - x0) / (t1 - t0) * 100

floor = None
if len(sys.argv) > 3:
    import resource
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    t0 = time.monotonic()
    subprocess.run([sys.argv[3]], check=True)
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    floor = ((after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)) / (
        time.monotonic() - t0) * 100

size = os.path.getsize(program)
stripped_path = os.path.join(os.path.dirname(out_path), ".kreuzlicht.stripped")
subprocess.run(["strip", "-o", stripped_path, program], check=True)
stripped = os.path.getsize(stripped_path)
os.remove(stripped_path)
lines = [
    "## Linux/X11 (Xvfb, no compositor)",
    "",
    f"Measured {time.strftime('%Y-%m-%d %H:%M UTC', time.gmtime())} on {os.cpu_count()} CPUs; "
    "machine shared, figures are indicative.",
    "",
    "| figure | value | goal |",
    "|---|---|---|",
    f"| pointer move → bar configured, p50 / p99 / max ({len(samples)} XTest moves, "
    f"min {min(samples):.2f}) | "
    f"{statistics.median(samples):.2f} / {percentile(samples, 99):.2f} / {max(samples):.2f} ms | p99 ≤ 3 ms |",
    f"| CPU at rest, program + X server | {rest_prog:.2f} % + {rest_x:.2f} % = "
    f"{rest_prog + rest_x:.2f} % of one core | ≤ 1 % |",
    f"| CPU while the pointer moves (~250 moves/s), program + X server | "
    f"{move_prog:.1f} % + {move_x:.1f} % | – |",
    (f"| reference: empty Qt loop with the same 2 ms timer (bench/linux/qt_timer_floor.cpp) | "
     f"{floor:.2f} % of one core | – |" if floor is not None else "| reference | not run | – |"),
    f"| timer ticks per second at rest (main-thread wakeups, incl. 20/s warp poll) | {ticks:.0f} | ~500 |",
    f"| binary size, as built / stripped (Qt and xcb linked dynamically) | "
    f"{size / 1024:.0f} / {stripped / 1024:.0f} KiB | – |",
    f"| start → first bar mapped | {first_bar * 1000:.0f} ms | – |" if first_bar else
    "| start → first bar mapped | not seen | – |",
    "",
]
with open(out_path, "w", encoding="utf-8") as f:
    f.write("\n".join(lines))
print("\n".join(lines))
