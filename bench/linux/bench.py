"""Figures for the Linux program and its baseline build, each on a fresh private Xvfb per run,
measured from outside:
  - pointer move -> bar configured: XTest moves, the ConfigureNotify seen by this separate client;
  - CPU of the program and of the X server, at rest and while the pointer moves (/proc/PID/stat);
  - timer ticks per second at rest (tick_counter.so, preloaded) and main-thread wakeups;
  - start -> first bar mapped; binary size;
and, once, the CPU floors of a bare 2 ms sleep loop in C and of an empty Qt loop with a 2 ms timer.

Usage: bench.py OURS BASELINE OUT.md TICK_COUNTER.so SLEEP_FLOOR QT_FLOOR
Environment: RUNS (default 5), REST_SECONDS (10), MOVE_SECONDS (5), MOVES (400)."""
import os
import platform
import random
import resource
import select
import statistics
import struct
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tests", "e2e", "linux"))
import xsession as xs  # noqa: E402
from Xlib import X  # noqa: E402
from Xlib.ext import xtest  # noqa: E402

ours, baseline, out_path, tick_counter, sleep_floor, qt_floor = (
    os.path.abspath(a) for a in sys.argv[1:7])
RUNS = int(os.environ.get("RUNS", "5"))
REST_SECONDS = float(os.environ.get("REST_SECONDS", "10"))
MOVE_SECONDS = float(os.environ.get("MOVE_SECONDS", "5"))
MOVES = int(os.environ.get("MOVES", "400"))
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


def read_ticks(path):
    with open(path, "rb") as f:
        return struct.unpack("<Q", f.read(8))[0]


def percentile(values, p):
    """Nearest rank."""
    values = sorted(values)
    return values[min(len(values) - 1, int(round(p / 100 * (len(values) - 1))))]


def next_event(d, deadline):
    """The next event from the server, or None once the deadline has passed."""
    while not d.pending_events():
        left = deadline - time.monotonic()
        if left <= 0:
            return None
        select.select([d.fileno()], [], [], left)
    return d.next_event()


def measure(program):
    """One run of every figure on a fresh X server; returns {figure: value}."""
    r = {}
    ticks_file = tempfile.NamedTemporaryFile(prefix="kreuzlicht-ticks-", delete=False)
    ticks_file.write(bytes(8))
    ticks_file.close()
    xs.PROGRAM = program
    try:
        with xs.Session() as s:
            s.env = dict(s.env, LD_PRELOAD=tick_counter, KREUZLICHT_TICKS_FILE=ticks_file.name)
            xserver = s.procs[0].pid
            s.move(900, 500)

            # Start to first bar: the first override-redirect map the server reports.
            s.root.change_attributes(event_mask=X.SubstructureNotifyMask)
            s.d.sync()
            t0 = time.monotonic()
            s.start(wait=False)
            deadline = t0 + 20
            while (e := next_event(s.d, deadline)) is not None:
                if e.type == X.MapNotify and e.override:
                    r["first_bar"] = (time.monotonic() - t0) * 1000
                    break
            s.root.change_attributes(event_mask=0)
            s.d.sync()
            xs.wait_for("the program", lambda: len(s.bars()) == 4 and s.settings_window())

            # Latency: watch the left bar, whose top edge follows the pointer's Y.
            xs.wait_for("bars", lambda: s.bars() == xs.visible_rects(
                xs.expected_bars(900, 500, 100, 80, 1080, 1920)))
            left = next(w for w in s.bar_windows() if w.get_geometry().x == 0)
            left.change_attributes(event_mask=X.StructureNotifyMask)
            s.d.sync()
            while s.d.pending_events():
                s.d.next_event()
            samples, lost = [], 0
            for i in range(MOVES):
                y = 300 + (i % 2) * 200 + (i % 7)
                want = y - 40
                t = time.perf_counter()
                xtest.fake_input(s.d, X.MotionNotify, x=900, y=y)
                s.d.flush()
                deadline = time.monotonic() + 1
                while (e := next_event(s.d, deadline)) is not None:
                    if e.type == X.ConfigureNotify and e.window == left and e.y == want:
                        samples.append((time.perf_counter() - t) * 1000)
                        break
                else:
                    lost += 1
                # A random pause: a fixed one locks the moves to the tick's phase.
                time.sleep(random.uniform(0.003, 0.0073))
            left.change_attributes(event_mask=0)
            s.d.sync()
            r["lat_p50"] = statistics.median(samples)
            r["lat_p99"] = percentile(samples, 99)
            r["lost"] = lost

            # Rest: no pointer motion.
            time.sleep(1)
            pid = s.program.pid
            c0, x0, w0, k0 = cpu_seconds(pid), cpu_seconds(xserver), wakeups(pid), read_ticks(
                ticks_file.name)
            t0 = time.monotonic()
            time.sleep(REST_SECONDS)
            c1, x1, w1, k1 = cpu_seconds(pid), cpu_seconds(xserver), wakeups(pid), read_ticks(
                ticks_file.name)
            dt = time.monotonic() - t0
            r["rest_prog"] = (c1 - c0) / dt * 100
            r["rest_x"] = (x1 - x0) / dt * 100
            r["rest_sum"] = r["rest_prog"] + r["rest_x"]
            r["ticks"] = (k1 - k0) / dt
            r["wakeups"] = (w1 - w0) / dt

            # Moving: about 250 XTest moves per second.
            c0, x0, t0 = cpu_seconds(pid), cpu_seconds(xserver), time.monotonic()
            i = 0
            while time.monotonic() - t0 < MOVE_SECONDS:
                xtest.fake_input(s.d, X.MotionNotify, x=400 + (i * 7) % 1000, y=300 + (i * 3) % 500)
                s.d.flush()
                i += 1
                time.sleep(0.004)
            c1, x1 = cpu_seconds(pid), cpu_seconds(xserver)
            dt = time.monotonic() - t0
            r["move_prog"] = (c1 - c0) / dt * 100
            r["move_x"] = (x1 - x0) / dt * 100
            r["move_sum"] = r["move_prog"] + r["move_x"]
            r["move_rate"] = i / dt
            if s.program.poll() is not None:
                xs.fail(f"{program} exited during the run:\n{s.log()}")
    finally:
        os.remove(ticks_file.name)
    return r


def floor_run(argv):
    """One run of a reference loop: (CPU in % of one core over its wall time, its wall time,
    what it printed)."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    t0 = time.monotonic()
    out = subprocess.run(argv, check=True, capture_output=True, text=True).stdout
    dt = time.monotonic() - t0
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = ((after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)) / dt * 100
    return cpu, dt, out.strip()


def sizes(program):
    stripped = tempfile.mktemp(prefix="kreuzlicht-stripped-")
    subprocess.run(["strip", "-o", stripped, program], check=True)
    try:
        return os.path.getsize(program) / 1024, os.path.getsize(stripped) / 1024
    finally:
        os.remove(stripped)


def version(argv):
    try:
        p = subprocess.run(argv, capture_output=True, text=True, timeout=10)
        return (p.stdout + p.stderr).strip().splitlines()[0]
    except Exception:
        return "unknown"


# Runs alternate between the two builds, so that a noisy stretch of the machine hits both.
results = {"ours": [], "baseline": []}
started = time.monotonic()
for run in range(RUNS):
    for name, program in (("ours", ours), ("baseline", baseline)):
        r = measure(program)
        results[name].append(r)
        print(f"run {run + 1}/{RUNS} {name}: " + ", ".join(f"{k} {v:.2f}" for k, v in r.items()),
              file=sys.stderr, flush=True)
sleep_cpu, sleep_dt, _ = floor_run([sleep_floor])
sleep_rate = 5000 / sleep_dt  # sleep_floor.c sleeps 5000 times
qt_cpu, qt_dt, qt_ticks = floor_run([qt_floor])
qt_rate = int(qt_ticks) / qt_dt
qt_default_cpu, qt_default_dt, qt_default_ticks = floor_run([qt_floor, "default"])
qt_default_rate = int(qt_default_ticks) / qt_default_dt
size_ours, size_base = sizes(ours), sizes(baseline)
print(f"total {time.monotonic() - started:.0f} s", file=sys.stderr)


def fmt(v):
    return f"{v:.0f}" if abs(v) >= 100 else f"{v:.3g}" if abs(v) >= 1 else f"{v:.2f}"


def spread(name, key):
    vals = [r[key] for r in results[name] if key in r]
    if not vals:
        return None, "not seen"
    med = statistics.median(vals)
    return med, f"{fmt(min(vals))} / {fmt(med)} / {fmt(max(vals))}"


def ratio(ours_med, base_med, higher_is_better):
    better, worse = (ours_med, base_med) if higher_is_better else (base_med, ours_med)
    if better is None or worse is None or worse <= 0:
        return "–"
    return f"{better / worse:.2f}×"


rows = [
    ("pointer move → bar configured, p50 (ms)", "lat_p50", False),
    ("pointer move → bar configured, p99 (ms)", "lat_p99", False),
    ("CPU at rest, program (% of one core)", "rest_prog", False),
    ("CPU at rest, X server (%)", "rest_x", False),
    ("CPU at rest, program + X server (%)", "rest_sum", False),
    ("CPU while the pointer moves, program (%)", "move_prog", False),
    ("CPU while the pointer moves, X server (%)", "move_x", False),
    ("CPU while the pointer moves, program + X server (%)", "move_sum", False),
    ("timer ticks per second at rest (goal 500)", "ticks", True),
    ("main-thread wakeups per second at rest", "wakeups", False),
    ("start → first bar mapped (ms)", "first_bar", False),
]
lost = {n: sum(r["lost"] for r in results[n]) for n in results}
move_rate = statistics.median(r["move_rate"] for r in results["ours"] + results["baseline"])
cpu = "unknown CPU"
with open("/proc/cpuinfo") as f:
    for line in f:
        if line.startswith("model name"):
            cpu = line.split(":", 1)[1].strip()
            break
qt_version = version(["pkg-config", "--modversion", "Qt6Core"])
lines = [
    "## Linux/X11",
    "",
    f"Measured {time.strftime('%Y-%m-%d %H:%M UTC', time.gmtime())} on {platform.system()} "
    f"{platform.release()}, {cpu}, {os.cpu_count()} CPUs (shared machine: figures are indicative); "
    f"Qt {qt_version}, Xvfb 1920×1080, no window manager, no compositor.",
    "",
    f"Each figure is min / median / max over {RUNS} runs per build, each run on a fresh Xvfb; runs "
    f"alternate between the builds. Latency: {MOVES} XTest moves per run, p50 and p99 of each run "
    f"(lost moves: {lost['ours']} ours, {lost['baseline']} baseline). Rest: {REST_SECONDS:.0f} s "
    f"without motion. Moving: {MOVE_SECONDS:.0f} s at ~{move_rate:.0f} XTest moves/s. "
    "The **baseline** is the same program built with `-DKREUZLICHT_X11_BASELINE=ON`: a plain "
    "`QTimer` (default timer type) and one `xcb_query_pointer` round trip per tick, no XInput2.",
    "",
    "| figure | Kreuzlicht min / median / max | baseline min / median / max | "
    "ratio (× better, from medians) |",
    "|---|---|---|---|",
]
for label, key, higher in rows:
    om, otext = spread("ours", key)
    bm, btext = spread("baseline", key)
    lines.append(f"| {label} | {otext} | {btext} | {ratio(om, bm, higher)} |")
lines += [
    f"| binary size, as built / stripped (KiB; Qt and xcb linked dynamically) | "
    f"{size_ours[0]:.0f} / {size_ours[1]:.0f} | {size_base[0]:.0f} / {size_base[1]:.0f} | "
    f"{ratio(size_ours[1], size_base[1], False)} |",
    "",
    "Ratio: baseline ÷ Kreuzlicht for costs (time, CPU, wakeups, size), Kreuzlicht ÷ baseline for "
    "ticks per second; above 1× Kreuzlicht is better. Ticks are counted by "
    "`bench/linux/tick_counter.c`, preloaded into both builds: it counts the program's calls of "
    "`QTimer::start(int)`, one per tick. Wakeups are the main thread's voluntary context switches; "
    "they include Kreuzlicht's 20/s warp poll and, in the baseline, the wait for each round trip's "
    "reply.",
    "",
    "What the 2 ms tick costs by itself on this machine (one run each, 10 s). A loop that waits "
    "2 ms from now cannot reach 500 wakeups a second: each wakeup comes late by the kernel's timer "
    "slack and the scheduling delay, and the layout tick restarts its timer at its end, so the same "
    "holds for the program.",
    "",
    "| reference | CPU (% of one core) | wakeups per second |",
    "|---|---|---|",
    f"| bare 500 Hz loop in C, `clock_nanosleep` 2 ms (`bench/linux/sleep_floor.c`) | "
    f"{sleep_cpu:.2f} | {sleep_rate:.0f} |",
    f"| empty Qt loop, precise 2 ms `QTimer` stopped and restarted each tick "
    f"(`bench/linux/qt_timer_floor.cpp`) | {qt_cpu:.2f} | {qt_rate:.0f} ticks |",
    f"| the same with the default timer type (`qt_timer_floor default`) | {qt_default_cpu:.2f} | "
    f"{qt_default_rate:.0f} ticks |",
    "",
    "Run: `bench/linux/run.sh` (RUNS=5 by default).",
    "",
]
with open(out_path, "w", encoding="utf-8") as f:
    f.write("\n".join(lines))
print("\n".join(lines))
