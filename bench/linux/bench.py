"""Figures for the Linux program, its baseline and the event-driven floor, run side by side,
each on a fresh private Xvfb of its own, measured from outside:
  - pointer move -> bar configured: XTest moves, the ConfigureNotify seen by this separate client;
  - CPU of the program (all its threads) and of the X server, at rest and while the pointer
    moves, from the nanoseconds in /proc/PID/task/*/schedstat;
  - main-thread wakeups at rest (voluntary and involuntary context switches);
  - timer ticks per second at rest and while moving, from the program's ticks file;
  - start -> first bar mapped; binary size;
and, once, what a bare 2 ms tick costs: a sleep loop in C and an empty Qt loop with a 2 ms timer.

kreuzlicht-bench runs as "Kreuzlicht", the program as it ships, and with KREUZLICHT_BASELINE=1 as
the baseline (the timer ticks every 2 ms whether or not anything changed). The floor is
bench/linux/floor.c. RELEASE_PROGRAM (kreuzlicht) is only measured for its size.

Usage: bench.py BENCH_PROGRAM RELEASE_PROGRAM FLOOR OUT.md SLEEP_FLOOR QT_FLOOR
Environment: RUNS (default 5), REST_SECONDS (10), MOVE_SECONDS (5), MOVES (200)."""
import contextlib
import os
import platform
import resource
import select
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
from measure import (TickSampler, cpu_between, cpu_model, fmt, goal, median_of,  # noqa: E402
                     next_event, percentile, phase, ratio, spread_of, take_turns, task_ns,
                     version, waits, wakeups)
sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tests", "e2e", "linux"))
import xsession as xs  # noqa: E402
from Xlib import X  # noqa: E402
from Xlib.ext import xtest  # noqa: E402

bench_program, release_program, floor_program, out_path, sleep_floor, qt_floor = (
    os.path.abspath(a) for a in sys.argv[1:7])
RUNS = int(os.environ.get("RUNS", "5"))
REST_SECONDS = float(os.environ.get("REST_SECONDS", "10"))
MOVE_SECONDS = float(os.environ.get("MOVE_SECONDS", "5"))
MOVES = int(os.environ.get("MOVES", "200"))
BAR_CLASSES = ("kreuzlicht", "kreuzlicht-floor")
# Moves this long after a program's last bar move find its 2 ms interval over: their latency
# is the program's alone, not the interval's limit on the rate.
SPACED_MS = 3
GAP, THICKNESS = 100, 80  # the program's defaults; floor.c uses the same

VARIANTS = {
    "ours": dict(argv=[bench_program], env={}, ticks=True, settings=True),
    "baseline": dict(argv=[bench_program], env={"KREUZLICHT_BASELINE": "1"}, ticks=True,
                     settings=True),
    "floor": dict(argv=[floor_program], env={}, ticks=False, settings=False),
}


def is_bar(window):
    try:
        cls = window.get_wm_class()
    except Exception:
        return False
    return bool(cls) and cls[0] in BAR_CLASSES


def bar_windows(s):
    return [w for w in s.root.query_tree().children
            if w.get_attributes().override_redirect and is_bar(w)]


def bars(s):
    rects = []
    for w in bar_windows(s):
        if w.get_attributes().map_state == X.IsViewable:
            g = w.get_geometry()
            rects.append((g.x, g.y, g.width, g.height))
    return sorted(rects)


class Subject:
    """One of the three programs, on an X server of its own."""

    def __init__(self, name, session):
        self.name, self.variant, self.s = name, VARIANTS[name], session
        self.r = {}
        self.ticks = TickSampler(tempfile.mktemp(prefix="kreuzlicht-ticks-"))
        self.xserver = session.procs[0].pid
        self.left = None
        self.gaps = []  # between this program's latency moves (ms)
        self.last_move = None
        self.last_bars = None  # when this program's bar last answered a latency move
        self.spaced = []  # latencies of the moves that came SPACED_MS or more after that

    def start(self):
        """Starts the program and waits until it shows its bars around (900, 500); the time to
        the first map of a bar the server reports is the start figure."""
        s = self.s
        s.move(900, 500)
        s.root.change_attributes(event_mask=X.SubstructureNotifyMask)
        s.d.sync()
        env = dict(s.env, KREUZLICHT_TICKS_FILE=self.ticks.path, **self.variant["env"])
        with open(s.log_path, "wb") as log:
            t0 = time.monotonic()
            s.program = subprocess.Popen(self.variant["argv"], env=env, stdout=log, stderr=log)
        deadline = t0 + 20
        while (e := next_event(s.d, deadline)) is not None:
            if e.type == X.MapNotify and e.override and is_bar(e.window):
                self.r["first_bar"] = (time.monotonic() - t0) * 1000
                break
        s.root.change_attributes(event_mask=0)
        s.d.sync()
        if self.variant["settings"]:
            xs.wait_for("the settings window", s.settings_window)
        xs.wait_for("bars", lambda: bars(s) == xs.visible_rects(
            xs.expected_bars(900, 500, GAP, THICKNESS, 1080, 1920)))
        self.pid = s.program.pid

    def watch_left_bar(self, on):
        """The left bar's top edge follows the pointer's Y."""
        s = self.s
        if on:
            self.left = next(w for w in bar_windows(s) if w.get_geometry().x == 0)
        self.left.change_attributes(event_mask=X.StructureNotifyMask if on else 0)
        s.d.sync()
        while s.d.pending_events():
            s.d.next_event()

    def latency(self, i):
        """One XTest move; the time until the left bar is configured there, or None."""
        s = self.s
        y = 300 + (i % 2) * 200 + (i % 7)
        want = y - THICKNESS // 2
        t = time.perf_counter()
        if self.last_move is not None:
            self.gaps.append((t - self.last_move) * 1000)
        self.last_move = t
        xtest.fake_input(s.d, X.MotionNotify, x=900, y=y)
        s.d.flush()
        spaced = self.last_bars is None or (t - self.last_bars) * 1000 >= SPACED_MS
        deadline = time.monotonic() + 1
        while (e := next_event(s.d, deadline)) is not None:
            if e.type == X.ConfigureNotify and e.window == self.left and e.y == want:
                self.last_bars = time.perf_counter()
                ms = (self.last_bars - t) * 1000
                if spaced:
                    self.spaced.append(ms)
                return ms
        return None

    def move(self, i):
        xtest.fake_input(self.s.d, X.MotionNotify, x=400 + (i * 7) % 1000, y=300 + (i * 3) % 500)
        self.s.d.flush()

    def begin(self):
        self.ticks.start()
        self.c0, self.x0, self.w0 = task_ns(self.pid), task_ns(self.xserver), wakeups(self.pid)
        self.v0 = waits(self.pid)

    def end(self, dt, phase):
        r = self.r
        c1, x1 = task_ns(self.pid), task_ns(self.xserver)
        r[f"{phase}_prog"] = cpu_between(self.c0, c1) / dt * 100
        r[f"{phase}_x"] = cpu_between(self.x0, x1) / dt * 100
        r[f"{phase}_sum"] = r[f"{phase}_prog"] + r[f"{phase}_x"]
        r["wakeups" if phase == "rest" else f"wakeups_{phase}"] = (wakeups(self.pid) - self.w0) / dt
        r[f"waits_{phase}"] = (waits(self.pid) - self.v0) / dt
        if self.variant["ticks"] and (rate := self.ticks.rate()) is not None:
            r[f"ticks_{phase}"] = rate

    def check_alive(self):
        if self.s.program.poll() is not None:
            xs.fail(f"{self.name} exited during the run:\n{self.s.log()}")

    def close(self):
        if os.path.exists(self.ticks.path):
            os.remove(self.ticks.path)


def measure(order):
    """One run: the three programs side by side, each on a fresh X server of its own, through
    the same stretch of the machine's load. Returns {name: {figure: value}}."""
    with contextlib.ExitStack() as stack:
        subjects = []
        for name in order:
            subject = Subject(name, stack.enter_context(xs.Session()))
            stack.callback(subject.close)
            subjects.append(subject)
        # One start at a time, so that starts do not compete.
        for subject in subjects:
            subject.start()

        # Latency: the programs take turns, one move each.
        for subject in subjects:
            subject.watch_left_bar(True)
        samples, lost = take_turns(subjects, MOVES, lambda subject, i: subject.latency(i))
        for subject in subjects:
            subject.watch_left_bar(False)
            subject.r["lat_p50"] = statistics.median(samples[subject.name])
            subject.r["lat_p99"] = percentile(samples[subject.name], 99)
            subject.r["lat_spaced_p99"] = percentile(subject.spaced, 99)
            subject.r["spaced_share"] = len(subject.spaced) / len(samples[subject.name]) * 100
            subject.r["lost"] = lost[subject.name]
            subject.r["gap_p10"] = percentile(subject.gaps, 10)
            subject.r["gap_p90"] = percentile(subject.gaps, 90)

        # Rest: no pointer motion anywhere.
        time.sleep(1.5)
        phase(subjects, "rest", REST_SECONDS)

        # Moving: about 230 XTest moves per second on each X server.
        def move_all(i):
            for subject in subjects:
                subject.move(i)
        moves, dt = phase(subjects, "move", MOVE_SECONDS, move_all, interval=0.004)
        for subject in subjects:
            subject.r["move_rate"] = moves / dt
            subject.r["wakeups_per_move"] = subject.r["wakeups_move"] / subject.r["move_rate"]
            subject.r["waits_per_move"] = subject.r["waits_move"] / subject.r["move_rate"]
            subject.check_alive()
        return {subject.name: subject.r for subject in subjects}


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


# The order of the starts and of the X servers turns from run to run.
results = {name: [] for name in VARIANTS}
started = time.monotonic()
names = list(VARIANTS)
for run in range(RUNS):
    measured = measure(names[run % len(names):] + names[:run % len(names)])
    for name in names:
        results[name].append(measured[name])
        print(f"run {run + 1}/{RUNS} {name}: " +
              ", ".join(f"{k} {v:.3f}" for k, v in measured[name].items()),
              file=sys.stderr, flush=True)
sleep_cpu, sleep_dt, _ = floor_run([sleep_floor])
sleep_rate = 5000 / sleep_dt  # sleep_floor.c sleeps 5000 times
qt_cpu, qt_dt, qt_ticks = floor_run([qt_floor])
qt_rate = int(qt_ticks) / qt_dt
size_release, size_bench, size_floor = sizes(release_program), sizes(bench_program), sizes(
    floor_program)
print(f"total {time.monotonic() - started:.0f} s", file=sys.stderr)


# (label, key, compare with the floor)

def median(name, key):
    return median_of([r[key] for r in results[name] if key in r])


def spread(name, key):
    return spread_of([r[key] for r in results[name] if key in r])

rows = [
    ("pointer move → bar configured, p50 (ms)", "lat_p50", True),
    ("pointer move → bar configured, p99 (ms)", "lat_p99", True),
    (f"the same, p99 over the moves {SPACED_MS} ms or more after the program's last bar move (ms)",
     "lat_spaced_p99", True),
    (f"share of the moves {SPACED_MS} ms or more after the program's last bar move (%)",
     "spaced_share", False),
    ("CPU at rest, program (% of one core)", "rest_prog", False),
    ("CPU at rest, X server (%)", "rest_x", False),
    ("CPU at rest, program + X server (%)", "rest_sum", False),
    ("main-thread wakeups per second at rest", "wakeups", False),
    ("CPU while the pointer moves, program (%)", "move_prog", True),
    ("CPU while the pointer moves, X server (%)", "move_x", True),
    ("CPU while the pointer moves, program + X server (%)", "move_sum", True),
    ("main-thread wakeups per second while the pointer moves", "wakeups_move", True),
    ("main-thread wakeups per XTest move", "wakeups_per_move", True),
    ("of them woken from a wait (the rest are preemptions of the running thread)",
     "waits_per_move", True),
    ("timer ticks per second at rest", "ticks_rest", False),
    ("timer ticks per second while the pointer moves", "ticks_move", False),
    ("start → first bar mapped (ms)", "first_bar", False),
]
lost = {n: sum(r["lost"] for r in results[n]) for n in results}
gap_lo = statistics.median(r["gap_p10"] for n in results for r in results[n])
gap_hi = statistics.median(r["gap_p90"] for n in results for r in results[n])
move_rate = statistics.median(r["move_rate"] for n in results for r in results[n])
cpu = cpu_model()
qt_version = version(["pkg-config", "--modversion", "Qt6Core"])


m = {key: {n: median(n, key) for n in results} for _, key, _ in rows}
lines = [
    "## Linux/X11",
    "",
    f"Measured {time.strftime('%Y-%m-%d %H:%M UTC', time.gmtime())} on {platform.system()} "
    f"{platform.release()}, {cpu}, {os.cpu_count()} CPUs (shared machine: figures are indicative); "
    f"Qt {qt_version}, Xvfb 1920×1080, no window manager, no compositor.",
    "",
    f"Each figure is min / median / max over {RUNS} runs. A run measures the three side by side, "
    "each on a fresh Xvfb of its own, so that the load of this shared machine falls on all three "
    "alike: they start one after the other, then take turns for the latency moves (one move each, "
    "in a shuffled order every round), rest together and are moved together. Latency: "
    f"{MOVES} XTest moves per program and run, each program's moves {fmt(gap_lo)}–{fmt(gap_hi)} ms "
    f"apart (10th–90th percentile), p50 and p99 of each run (lost moves: {lost['ours']} "
    f"Kreuzlicht, {lost['baseline']} baseline, {lost['floor']} floor). Rest: "
    f"{REST_SECONDS:.0f} s without motion. Moving: {MOVE_SECONDS:.0f} s at ~{move_rate:.0f} XTest "
    "moves/s on each X server.",
    "",
    "- **Kreuzlicht**: `kreuzlicht-bench`, the program as it ships plus a tick counter. A tick that "
    "changes nothing is followed by the next only on pointer motion (XInput2 raw motion), other X "
    "input, a display change, or after the 125 ms safety period; while anything changes, ticks "
    "come every 2 ms.",
    "- **baseline**: the same binary with `KREUZLICHT_BASELINE=1`, the design before: the timer "
    "ticks every 2 ms whether or not anything changed.",
    "- **floor**: `bench/linux/floor.c`, the least a program can do: four override-redirect "
    "windows, XInput2 raw motion on the root, one pointer query per motion event, four configures, "
    "one flush; no timer, no toolkit, no settings window.",
    "",
    "| figure | Kreuzlicht min / median / max | baseline min / median / max | "
    "floor min / median / max | baseline ÷ Kreuzlicht | Kreuzlicht ÷ floor |",
    "|---|---|---|---|---|---|",
]
for label, key, against_floor in rows:
    o, b, fl = m[key]["ours"], m[key]["baseline"], m[key]["floor"]
    lines.append(f"| {label} | {spread('ours', key)} | {spread('baseline', key)} | "
                 f"{spread('floor', key)} | {ratio(b, o)} | "
                 f"{ratio(o, fl) if against_floor else '–'} |")
lines += [
    f"| binary size, as built / stripped (KiB; Qt and xcb linked dynamically) | "
    f"{size_release[0]:.0f} / {size_release[1]:.0f} (`kreuzlicht`), {size_bench[0]:.0f} / "
    f"{size_bench[1]:.0f} (`kreuzlicht-bench`) | the same binary | "
    f"{size_floor[0]:.0f} / {size_floor[1]:.0f} | – | – |",
    "",
    "Ratios from the medians: baseline ÷ Kreuzlicht above 1× means Kreuzlicht costs less (or "
    "ticks less); Kreuzlicht ÷ floor is how far Kreuzlicht is from the floor (1× = as good). CPU "
    "is the time on a CPU of every thread of the process (`/proc/PID/task/*/schedstat`), over the "
    "wall time. Wakeups are the main thread's context switches, voluntary and involuntary; the "
    "row below them counts the voluntary ones alone, the waits the thread was woken from (an "
    "involuntary one is a preemption: another thread, mostly the X server woken by our own "
    "request, took the CPU while ours ran). Ticks "
    "come from the ticks file of `kreuzlicht-bench`, which holds the count so far and is rewritten "
    "once a second; the rate is taken between two writes, from their modification times. At rest "
    "the floor's figures are those of an idle Xvfb with one idle client.",
    "",
    "The programs take turns for the latency moves, so a program's next move can come right "
    "after the tick that answered its last one (the last subject of a round is the first of the "
    "next). Such a move waits for what is left of the 2 ms interval (to the microsecond), which "
    "limits the rate of Kreuzlicht's ticks; the floor has none. The row of the moves "
    f"{SPACED_MS} ms or more after the program's last bar move tells the latency apart from that "
    "limit: "
    f"{fmt(m['lat_spaced_p99']['ours'])} ms against the floor's "
    f"{fmt(m['lat_spaced_p99']['floor'])} ms "
    f"({m['lat_spaced_p99']['ours'] / m['lat_spaced_p99']['floor']:.2f}×).",
    "",
    "Goals, from the medians:",
    "",
    "| goal | measured | |",
    "|---|---|---|",
    goal("CPU at rest, program + X server ≤ 0.3 % of one core", m["rest_sum"]["ours"], 0.3, " %"),
    goal("main-thread wakeups at rest ≤ 25 per second", m["wakeups"]["ours"], 25, "/s"),
    goal("pointer move → bar configured, p50 ≤ 1 ms", m["lat_p50"]["ours"], 1.0, " ms"),
    goal("pointer move → bar configured, p99 ≤ 1.5 ms", m["lat_p99"]["ours"], 1.5, " ms"),
]
for key, pct in (("lat_p50", "p50"), ("lat_p99", "p99")):
    o, fl = m[key]["ours"], m[key]["floor"]
    lines.append(goal(f"latency {pct} within about 2× of the floor's ({fmt(fl)} ms)",
                      o / fl if o and fl else None, 2.0, "×"))
for key, what in (("move_sum", "program + X server"), ("move_prog", "program alone")):
    half = m[key]["baseline"] / 2 if m[key]["baseline"] else None
    lines.append(goal(f"CPU while the pointer moves, {what} ≤ half the baseline's "
                      f"({fmt(half) if half else '–'} %)", m[key]["ours"], half or 0, " %"))
for key, what, limit in (("move_prog", "CPU while the pointer moves, program", 3.0),
                         ("move_x", "CPU while the pointer moves, X server", 1.2),
                         ("lat_p50", "pointer move → bar configured, p50", 1.3),
                         ("lat_p99", "pointer move → bar configured, p99", 2.0),
                         ("wakeups_per_move", "main-thread wakeups per XTest move", 1.5)):
    o, fl = m[key]["ours"], m[key]["floor"]
    lines.append(goal(f"{what} ≤ {limit:g}× the floor's ({fmt(fl) if fl else '–'})",
                      o / fl if o and fl else None, limit, "×"))
lines += [
    goal("main-thread wakeups per XTest move ≤ 1.5, waits and preemptions",
         m["wakeups_per_move"]["ours"], 1.5, ""),
    goal("main-thread wakeups per XTest move ≤ 1.5, waits only (a preemption wakes nothing: "
         "the thread was running)", m["waits_per_move"]["ours"], 1.5, ""),
]
ticks_per_move = (m["ticks_move"]["ours"] / move_rate
                  if m["ticks_move"]["ours"] and move_rate else None)
lines += [
    "",
    "While the pointer moves, most of the X server's share is the input itself: with the floor, "
    f"which does the least a follower can, the X server uses {fmt(m['move_x']['floor'])} % and "
    f"the floor {fmt(m['move_prog']['floor'])} %. Kreuzlicht ticks "
    f"{fmt(ticks_per_move) if ticks_per_move else '–'} times per XTest move: a move that finds "
    "the timer at rest runs a tick at once; where that tick showed a reported move and nothing "
    "else changed, the timer rests again right after it, otherwise the tick 2 ms later, which "
    "finds nothing new, lets it rest.",
    "",
    "What a 2 ms tick costs by itself on this machine (one run each, 10 s), the price the "
    "baseline pays at rest:",
    "",
    "| reference | CPU (% of one core) | wakeups per second |",
    "|---|---|---|",
    f"| bare 500 Hz loop in C, `clock_nanosleep` 2 ms (`bench/linux/sleep_floor.c`) | "
    f"{sleep_cpu:.2f} | {sleep_rate:.0f} |",
    f"| empty Qt loop, precise 2 ms `QTimer` stopped and restarted each tick "
    f"(`bench/linux/qt_timer_floor.cpp`) | {qt_cpu:.2f} | {qt_rate:.0f} ticks |",
    "",
    "Run: `bench/linux/run.sh` (RUNS=5 by default).",
    "",
]
# The record of which change bought what, kept by hand beside the driver.
steps = os.path.join(os.path.dirname(__file__), "moving_steps.md")
if os.path.exists(steps):
    with open(steps, encoding="utf-8") as f:
        lines[-2:-2] = [f.read().rstrip("\n"), ""]
with open(out_path, "w", encoding="utf-8") as f:
    f.write("\n".join(lines))
print("\n".join(lines))
