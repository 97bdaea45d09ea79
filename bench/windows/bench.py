"""Figures for the Windows program under Wine, the program as it ships, its baseline and the bare
Wine floor (floor.c) run side by side, each on a fresh private Xvfb (with openbox) and a fresh Wine
prefix of its own, measured from outside:
  - pointer move -> bar moved while the pointer keeps moving: XTest moves, the ConfigureNotify of
    the left bar seen by this separate client; once over the desktop (under Wine no raw input
    arrives there) and once over the program's settings window (raw input and mouse messages);
  - the first move after a rest (the pointer still for at least 1 s): the same latency;
  - CPU of the exe and of the prefix's wineserver (all their threads), at rest and while the
    pointer moves (over the desktop, and over the settings window, where the floor follows too),
    from the nanoseconds in /proc/PID/task/*/schedstat; beside them the X server and every
    process of the prefix; the exe's main-thread context switches;
  - timer ticks per second at rest and while moving, from the exe's ticks file;
  - start -> first bar mapped; exe sizes.

kreuzlicht-bench.exe runs as "Kreuzlicht", the program as it ships, and with KREUZLICHT_BASELINE=1
as the baseline (the timer ticks every 2 ms whether or not anything changed). The floor follows
only raw input, which Wine delivers only over its own windows: it takes part in the figures over
the settings window (its plain window stands where the program's settings window is) and at rest.

Usage: bench.py BENCH_EXE RELEASE_EXE OUT.md FLOOR_EXE
Environment: RUNS (default 5), REST_SECONDS (10), MOVE_SECONDS (5), MOVES (200), FIRST_MOVES (10),
IDLE_SECONDS (5)."""
import contextlib
import os
import platform
import random
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
from measure import (TickSampler, cpu_between, cpu_model, fmt, goal, median_of,  # noqa: E402
                     next_event, percentile, phase, ratio, spread_of, take_turns, task_ns,
                     version, wakeups)
sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tests", "e2e", "linux"))
import xsession as xs  # noqa: E402
from xsession import fail, wait_for  # noqa: E402
from Xlib import X  # noqa: E402

bench_exe, release_exe, out_path, floor_exe = (os.path.abspath(a) for a in sys.argv[1:5])
RUNS = int(os.environ.get("RUNS", "5"))
REST_SECONDS = float(os.environ.get("REST_SECONDS", "10"))
MOVE_SECONDS = float(os.environ.get("MOVE_SECONDS", "5"))
MOVES = int(os.environ.get("MOVES", "200"))
FIRST_MOVES = int(os.environ.get("FIRST_MOVES", "10"))
IDLE_SECONDS = float(os.environ.get("IDLE_SECONDS", "5"))
SAFETY_MS = 35  # the Win32 backend's safety period
WIDTH, HEIGHT = 1920, 1080
GAP, THICKNESS = 100, 80  # the program's defaults
SETTINGS_TITLE = "Kreuzlicht v1.0"
FLOOR_TITLE = "floor"  # floor.c's plain window
REST_AT = (500, 400)  # over the desktop, left of the centred settings window

# What each subject runs, the title of the window the pointer is moved over, and whether it
# follows the pointer over the desktop (the floor hears of motion only over Wine's windows).
VARIANTS = {
    "ours": dict(exe=bench_exe, env={}, title=SETTINGS_TITLE, desktop=True),
    "baseline": dict(exe=bench_exe, env={"KREUZLICHT_BASELINE": "1"}, title=SETTINGS_TITLE,
                     desktop=True),
    "floor": dict(exe=floor_exe, env={}, title=FLOOR_TITLE, desktop=False),
}


def bar_class(exe):
    """Wine names each X window's WM_CLASS after the exe."""
    return os.path.basename(exe).lower()


def log(message):
    print(f"[{time.strftime('%H:%M:%S')}] {message}", file=sys.stderr, flush=True)


class WineSession(xs.Session):
    """The X session of the end-to-end tests (a private Xvfb with openbox) and a fresh Wine
    prefix whose wineserver stays up."""

    def __init__(self, exe):
        super().__init__(WIDTH, HEIGHT, wm=True)
        self.exe, self.bar_class = exe, bar_class(exe)
        xvfb, openbox = self.procs
        self.xserver, self.wm = xvfb.pid, openbox.pid
        self.prefix = os.path.join(self.tmp, "prefix")
        os.makedirs(self.prefix)
        self.env.update(WINEPREFIX=self.prefix, WINEDEBUG="-all",
                        WINEDLLOVERRIDES="mscoree,mshtml=")
        self.booting = None

    def boot(self):
        """Starts wineboot; finish_boot() waits for it (so that both prefixes boot at once)."""
        # The server forks into the background: it must not hold a pipe of ours open.
        subprocess.run(["wineserver", "-p"], env=self.env, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.booting = subprocess.Popen(["wineboot", "-i"], env=self.env,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def finish_boot(self):
        if self.booting.wait(120) != 0:
            fail("wineboot failed")
        # A crash must end the program, not wait on a dialog.
        self.wine(["wine", "reg", "add", r"HKCU\Software\Wine\WineDbg", "/v", "ShowCrashDialog",
                   "/t", "REG_DWORD", "/d", "0", "/f"])
        self.server = self.wineserver_pid()
        if self.server is None:
            fail(f"no wineserver for {self.prefix}")

    def wine(self, argv):
        """Runs a Wine tool and returns its output. Through a file, not a pipe: a process Wine
        starts on the way (its services) would hold a pipe open after the tool has ended."""
        with tempfile.TemporaryFile(dir=self.tmp) as out:
            subprocess.run(argv, env=self.env, check=True, stdout=out,
                           stderr=subprocess.DEVNULL, timeout=60)
            out.seek(0)
            return out.read().decode("utf-8", "replace")

    def wineserver_pid(self):
        """The wineserver's working directory is named after the prefix's device and inode."""
        st = os.stat(self.prefix)
        name = "server-%x-%x" % (st.st_dev, st.st_ino)
        for pid in os.listdir("/proc"):
            if not pid.isdigit():
                continue
            try:
                if (open(f"/proc/{pid}/comm").read().startswith("wineserver")
                        and os.readlink(f"/proc/{pid}/cwd").endswith("/" + name)):
                    return int(pid)
            except OSError:
                pass
        return None

    def prefix_pids(self):
        """Every process that runs in this prefix (the exe, Wine's services, explorer, ...)."""
        want = f"WINEPREFIX={self.prefix}".encode()
        pids = []
        for pid in os.listdir("/proc"):
            if not pid.isdigit():
                continue
            try:
                with open(f"/proc/{pid}/environ", "rb") as f:
                    if want in f.read().split(b"\0"):
                        pids.append(int(pid))
            except OSError:
                pass
        return pids

    def warm_up(self):
        """Starts the exe once, unmeasured, and returns at once; finish_warm_up() closes it.
        NOTE: the first starts in a freshly booted prefix took 3-11 s instead of well under one."""
        self.warming = subprocess.Popen(["wine", self.exe], env=self.env, cwd=self.tmp,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def finish_warm_up(self):
        wait_for("the warm-up start's bars", lambda: len(self.windows_of(self.bar_class)) >= 4,
                 timeout=60)
        # Closed as a window is (WM_CLOSE): a killed program made the next start slow.
        subprocess.run(["wine", "taskkill", "/im", os.path.basename(self.exe)], env=self.env,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=30)
        try:
            self.warming.wait(20)
        except subprocess.TimeoutExpired:
            log("the warm-up start did not close; killing it")
            self.warming.kill()
            self.warming.wait()
        wait_for("the warm-up start's windows to go", lambda: not self.windows_of(self.bar_class),
                 timeout=10)

    def windows_of(self, wm_class):
        """Mapped top-level windows of that class larger than 1x1 (Wine's helper windows are
        1x1), at the root or inside a window manager's frame: [(window, x, y, w, h, name)]."""
        found = []
        try:
            tops = self.root.query_tree().children
        except Exception:
            return found
        for top in tops:
            try:
                candidates = [top] + list(top.query_tree().children)
            except Exception:
                continue
            for w in candidates:
                try:
                    cls = w.get_wm_class()
                    if not cls or cls[0].lower() != wm_class:
                        continue
                    if w.get_attributes().map_state != X.IsViewable:
                        continue
                    g = w.get_geometry()
                    if g.width <= 1 or g.height <= 1:
                        continue
                    at = w.translate_coords(self.root, 0, 0)
                    name = w.get_wm_name() or ""
                except Exception:
                    continue
                found.append((w, -at.x, -at.y, g.width, g.height, name))
        return found

    def close(self):
        with contextlib.suppress(Exception):
            subprocess.run(["wineserver", "-k"], env=self.env, timeout=20,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        super().close()


class Subject:
    """The exe as one of the variants, in a Wine session of its own."""

    def __init__(self, name, session):
        self.name, self.s = name, session
        self.variant = VARIANTS[name]
        self.bar_class, self.title = session.bar_class, self.variant["title"]
        self.r = {}
        self.ticks = TickSampler(os.path.join(session.tmp, "ticks"))
        self.left = None
        self.gaps = []  # between this program's latency moves (ms)
        self.last_move = None

    def bars(self):
        return [b for b in self.s.windows_of(self.bar_class) if b[5] != self.title]

    def left_bar_at(self, x, y):
        """The left bar is where it belongs for a pointer at (x, y)."""
        want = (0, y - THICKNESS // 2, x - GAP, THICKNESS)
        return next((b[0] for b in self.bars() if tuple(b[1:5]) == want), None)

    def start(self, args=()):
        """Starts the exe and waits until its bars stand around REST_AT; the time to the first map
        of a bar the server reports is the start figure."""
        s = self.s
        s.move(*REST_AT)
        s.root.change_attributes(event_mask=X.SubstructureNotifyMask)
        s.d.sync()
        # The exe opens the ticks file by a Windows path: Z: is the host's root.
        ticks_path = s.wine(["winepath", "-w", self.ticks.path]).strip()
        env = dict(s.env, KREUZLICHT_TICKS_FILE=ticks_path, **self.variant["env"])
        with open(os.path.join(s.tmp, "program.log"), "wb") as out:
            t0 = time.monotonic()
            s.program = subprocess.Popen(["wine", s.exe, *args], env=env, stdout=out, stderr=out,
                                         cwd=s.tmp)
        # Under Wine the wine process becomes the exe (its pid is the Windows process's).
        self.pid = s.program.pid
        deadline = t0 + 60
        while (e := next_event(s.d, deadline)) is not None:
            if e.type != X.MapNotify:
                continue
            try:
                cls = e.window.get_wm_class()
                g = e.window.get_geometry()
            except Exception:
                continue
            if cls and cls[0].lower() == self.bar_class and g.width > 1 and g.height > 1:
                self.r["first_bar"] = (time.monotonic() - t0) * 1000
                break
        s.root.change_attributes(event_mask=0)
        s.d.sync()
        settings = wait_for("the settings window", lambda: next(
            (b for b in s.windows_of(self.bar_class) if b[5] == self.title), None), timeout=30)
        wait_for("the bars around the pointer", lambda: self.left_bar_at(*REST_AT), timeout=30)
        # The pointer over the settings window, clear of its edges.
        _, x, y, w, h, _ = settings
        self.settings = (x, y, w, h)
        self.over_settings = (x + w // 2, y + h // 2)
        if w < 100 or h < 200 or x < GAP + 10:
            fail(f"the settings window is not where the latency moves need it: {settings[1:5]}")
        if self.name != "floor":
            wait_for("the ticks file", lambda: os.path.exists(self.ticks.path), timeout=5)

    def watch_left_bar(self, at):
        """The left bar's top edge follows the pointer's Y; None stops watching."""
        s = self.s
        if at is not None:
            s.move(*at)
            self.left = wait_for("the left bar", lambda: self.left_bar_at(*at), timeout=5)
        self.left.change_attributes(event_mask=X.StructureNotifyMask if at is not None else 0)
        s.d.sync()
        while s.d.pending_events():
            s.d.next_event()

    def latency(self, x, y):
        """One XTest move to (x, y); the time until the left bar is configured there, or None."""
        s = self.s
        want = y - THICKNESS // 2
        t = time.perf_counter()
        if self.last_move is not None:
            self.gaps.append((t - self.last_move) * 1000)
        self.last_move = t
        s.move(x, y)
        deadline = time.monotonic() + 1
        while (e := next_event(s.d, deadline)) is not None:
            if e.type == X.ConfigureNotify and e.window == self.left and e.y == want:
                return (time.perf_counter() - t) * 1000
        return None

    def phase_pids(self):
        return {"exe": [self.pid], "srv": [self.s.server], "x": [self.s.xserver],
                "all": sorted(set(self.s.prefix_pids() +
                                  [self.s.server, self.s.xserver, self.s.wm]))}

    def begin(self, pids=None):
        self.ticks.start()
        self.pids = pids or self.phase_pids()
        self.t0 = {k: {p: task_ns(p) for p in v} for k, v in self.pids.items()}
        if "exe" in self.pids:
            self.w0 = wakeups(self.pid)

    def end(self, dt, phase):
        for k, v in self.pids.items():
            cpu = sum(cpu_between(self.t0[k][p], task_ns(p)) for p in v)
            self.r[f"{phase}_{k}"] = cpu / dt * 100
        if "exe" in self.pids:
            self.r[f"{phase}_wakeups"] = (wakeups(self.pid) - self.w0) / dt
        if f"{phase}_exe" in self.r:
            self.r[f"{phase}_sum"] = self.r[f"{phase}_exe"] + self.r[f"{phase}_srv"]
        if (rate := self.ticks.rate()) is not None:
            self.r[f"ticks_{phase}"] = rate

    def check_alive(self):
        if self.s.program.poll() is not None:
            fail(f"{self.name} exited during the run")


def latency_round(subjects, where, key):
    """MOVES moves per program while the pointer keeps moving; the programs take turns, one move
    each, in an order shuffled every round."""
    for subject in subjects:
        subject.last_move = None
        subject.watch_left_bar(where(subject))

    def sample(subject, i):
        x, y = where(subject)
        return subject.latency(x, y + (60 if i % 2 == 0 else 0) + i % 7)
    samples, lost = take_turns(subjects, MOVES, sample)
    for subject in subjects:
        subject.watch_left_bar(None)
        got = samples[subject.name]
        if got:
            subject.r[f"{key}_p50"] = statistics.median(got)
            subject.r[f"{key}_p99"] = percentile(got, 99)
        subject.r[f"{key}_lost"] = lost[subject.name]


def first_moves(subjects):
    """FIRST_MOVES moves per program, each after the pointer has been still for 1-1.5 s."""
    for subject in subjects:
        subject.watch_left_bar(REST_AT)
    x, y = REST_AT
    samples, lost = take_turns(
        subjects, FIRST_MOVES, lambda subject, i: subject.latency(x, y + (30 if i % 2 == 0 else 0)),
        before_round=lambda: time.sleep(random.uniform(1.0, 1.5)), between=None)
    for subject in subjects:
        subject.watch_left_bar(None)
        got = samples[subject.name]
        if got:
            subject.r["first_p50"] = statistics.median(got)
            subject.r["first_max"] = max(got)
        subject.r["first_lost"] = lost[subject.name]


def move_over_window(subject, i):
    """One XTest move of a path over the subject's settings window (the floor's plain window),
    clear of its edges."""
    x, y, w, h = subject.settings
    subject.s.move(x + 40 + (i * 7) % (w - 80), y + 40 + (i * 3) % (h - 80))


def measure(order):
    """One run: the three side by side, each on a fresh Xvfb and Wine prefix of its own, through
    the same stretch of the machine's load. Returns {name: {figure: value}}."""
    with contextlib.ExitStack() as stack:
        subjects = []
        for name in order:
            session = WineSession(VARIANTS[name]["exe"])
            stack.callback(session.close)
            subjects.append(Subject(name, session))
        # Those that follow the pointer over the desktop too.
        programs = [subject for subject in subjects if subject.variant["desktop"]]
        for subject in subjects:
            subject.s.boot()
        for subject in subjects:
            subject.s.finish_boot()
        for subject in subjects:
            subject.s.warm_up()
        for subject in subjects:
            subject.s.finish_warm_up()

        # The wineserver and X server with no program yet: Wine's services only.
        time.sleep(2)
        for subject in subjects:
            subject.begin({"srv": [subject.s.server], "x": [subject.s.xserver]})
        t0 = time.monotonic()
        time.sleep(IDLE_SECONDS)
        dt = time.monotonic() - t0
        for subject in subjects:
            subject.end(dt, "idle")

        # One start at a time, so that starts do not compete; the floor last, its plain window
        # where the program's settings window came up.
        for subject in programs:
            subject.start()
        for subject in subjects:
            if subject not in programs:
                subject.start([str(n) for n in programs[0].settings])

        latency_round(programs, lambda subject: (REST_AT[0], REST_AT[1] - 100), "lat")
        latency_round(subjects, lambda subject: (subject.over_settings[0],
                                                 subject.over_settings[1] - 60), "latw")

        # Rest: no pointer motion anywhere, the pointer over the desktop.
        for subject in subjects:
            subject.s.move(*REST_AT)
        time.sleep(1.5)
        phase(subjects, "rest", REST_SECONDS)

        first_moves(programs)

        # Moving: about 200 XTest moves per second on each X server, over the desktop left of
        # the settings window, then over the settings window.
        def move_all(i):
            for subject in programs:
                subject.s.move(150 + (i * 7) % 550, 150 + (i * 3) % 800)
        moves, dt = phase(programs, "move", MOVE_SECONDS, move_all, interval=0.004)
        for subject in programs:
            subject.r["move_rate"] = moves / dt
        for subject in subjects:
            move_over_window(subject, 0)
        time.sleep(1.5)

        def move_all_over_windows(i):
            for subject in subjects:
                move_over_window(subject, i)
        moves, dt = phase(subjects, "movew", MOVE_SECONDS, move_all_over_windows, interval=0.004)
        for subject in subjects:
            subject.r["movew_rate"] = moves / dt
            subject.r["movew_per_move"] = subject.r["movew_wakeups"] / subject.r["movew_rate"]
            subject.r["gap_p10"] = percentile(subject.gaps, 10)
            subject.r["gap_p90"] = percentile(subject.gaps, 90)
            subject.check_alive()
        return {subject.name: subject.r for subject in subjects}


# The order of the starts and of the X servers turns from run to run.
results = {name: [] for name in VARIANTS}
started = time.monotonic()
names = list(VARIANTS)
for run in range(RUNS):
    measured = measure(names[run % len(names):] + names[:run % len(names)])
    for name in names:
        results[name].append(measured[name])
        log(f"run {run + 1}/{RUNS} {name}: " +
            ", ".join(f"{k} {v:.3f}" for k, v in measured[name].items()))
log(f"total {time.monotonic() - started:.0f} s")


def values(name, key):
    return [r[key] for r in results[name] if key in r]


def median(name, key):
    return median_of([r[key] for r in results[name] if key in r])


def spread(name, key):
    return spread_of([r[key] for r in results[name] if key in r])

# (label, key, read against the floor)
rows = [
    ("CPU at rest, exe (% of one core)", "rest_exe", False),
    ("CPU at rest, wineserver (%)", "rest_srv", False),
    ("CPU at rest, exe + wineserver (%)", "rest_sum", False),
    ("CPU at rest, X server (%)", "rest_x", False),
    ("CPU at rest, every process of the prefix + wineserver + X server (%)", "rest_all", False),
    ("main-thread context switches per second at rest, exe", "rest_wakeups", False),
    ("CPU while the pointer moves over the desktop, exe (%)", "move_exe", False),
    ("CPU while the pointer moves over the desktop, wineserver (%)", "move_srv", False),
    ("CPU while the pointer moves over the desktop, exe + wineserver (%)", "move_sum", False),
    ("CPU while the pointer moves over the desktop, X server (%)", "move_x", False),
    ("CPU while the pointer moves over the desktop, every process of the prefix + wineserver + "
     "X server (%)", "move_all", False),
    ("CPU while the pointer moves over the settings window, exe (%)", "movew_exe", True),
    ("CPU while the pointer moves over the settings window, wineserver (%)", "movew_srv", True),
    ("CPU while the pointer moves over the settings window, exe + wineserver (%)", "movew_sum",
     True),
    ("CPU while the pointer moves over the settings window, X server (%)", "movew_x", True),
    ("CPU while the pointer moves over the settings window, every process of the prefix + "
     "wineserver + X server (%)", "movew_all", True),
    ("main-thread context switches per second while the pointer moves over the settings window, "
     "exe", "movew_wakeups", True),
    ("main-thread context switches per XTest move over the settings window, exe",
     "movew_per_move", True),
    ("pointer move → bar moved, pointer over the desktop, p50 (ms)", "lat_p50", False),
    ("pointer move → bar moved, pointer over the desktop, p99 (ms)", "lat_p99", False),
    ("pointer move → bar moved, pointer over the settings window, p50 (ms)", "latw_p50", True),
    ("pointer move → bar moved, pointer over the settings window, p99 (ms)", "latw_p99", True),
    ("first move after ≥ 1 s at rest → bar moved, median of a run (ms)", "first_p50", False),
    ("first move after ≥ 1 s at rest → bar moved, slowest of a run (ms)", "first_max", False),
    ("timer ticks per second at rest", "ticks_rest", False),
    ("timer ticks per second while the pointer moves over the desktop", "ticks_move", False),
    ("timer ticks per second while the pointer moves over the settings window", "ticks_movew",
     False),
    ("start → first bar mapped (ms)", "first_bar", False),
]
m = {key: {n: median(n, key) for n in results} for _, key, _ in rows}
lost = {n: {k: int(sum(values(n, f"{k}_lost"))) for k in ("lat", "latw", "first")}
        for n in results}
lost["floor"] = int(sum(values("floor", "latw_lost")))
gap_lo = statistics.median(r["gap_p10"] for n in results for r in results[n])
gap_hi = statistics.median(r["gap_p90"] for n in results for r in results[n])
move_rate = statistics.median(v for n in results for v in values(n, "move_rate"))
movew_rate = statistics.median(v for n in results for v in values(n, "movew_rate"))
idle_srv = statistics.median(v for n in results for v in values(n, "idle_srv"))
idle_x = statistics.median(v for n in results for v in values(n, "idle_x"))
cpu = cpu_model()
load = os.getloadavg()
wine_version = version(["wine", "--version"])
size_bench, size_release = os.path.getsize(bench_exe), os.path.getsize(release_exe)
size_floor = os.path.getsize(floor_exe)


def plus(a, b):
    return a + b if a is not None and b is not None else None


def halved(a):
    return a / 2 if a is not None else None


lines = [
    "## Windows (kreuzlicht-bench.exe under Wine)",
    "",
    f"Measured {time.strftime('%Y-%m-%d %H:%M UTC', time.gmtime())} on {platform.system()} "
    f"{platform.release()}, {cpu}, {os.cpu_count()} CPUs (shared machine: figures are "
    f"indicative; load average {load[0]:.1f} / {load[1]:.1f} / {load[2]:.1f} over 1 / 5 / 15 "
    f"min at the end); {wine_version}, Xvfb {WIDTH}×{HEIGHT} with openbox, no compositor.",
    "",
    f"Each figure is min / median / max over {RUNS} runs. A run measures the three side by side, "
    "each on a fresh Xvfb and a fresh Wine prefix of its own (`wineboot -i`, the wineserver kept "
    "up with `wineserver -p`), so that the load of this shared machine falls on all alike: they "
    "start one after the other (the floor last), then take turns for the latency moves (one move "
    "each, in a shuffled order every round), rest together and are moved together. The floor "
    "hears of motion only over Wine's own windows, so it takes no part over the desktop. Latency "
    f"while the pointer keeps moving: {MOVES} XTest moves per program, place and run, each "
    "program's moves "
    f"{fmt(gap_lo)}–{fmt(gap_hi)} ms apart (10th–90th percentile), p50 and p99 of each run; "
    "once over the desktop, once over the program's settings window. First move after rest: "
    f"{FIRST_MOVES} moves per run over the desktop, each after 1–1.5 s without motion. Rest: "
    f"{REST_SECONDS:.0f} s without motion, the pointer over the desktop. Moving: "
    f"{MOVE_SECONDS:.0f} s at ~{move_rate:.0f} XTest moves/s on each X server over the desktop, "
    f"then {MOVE_SECONDS:.0f} s at ~{movew_rate:.0f} moves/s over the settings window (the "
    "floor's plain window), on a path clear of its edges. "
    f"Lost moves (no bar move within 1 s), all runs: Kreuzlicht {lost['ours']['lat']} / "
    f"{lost['ours']['latw']} / {lost['ours']['first']}, baseline {lost['baseline']['lat']} / "
    f"{lost['baseline']['latw']} / {lost['baseline']['first']} (desktop / settings window / "
    f"first move), floor {lost['floor']} (settings window).",
    "",
    "- **Kreuzlicht**: `kreuzlicht-bench.exe`, the program as it ships plus a tick counter. A "
    "tick that changes nothing is followed by the next only on pointer motion (`WM_INPUT` raw "
    "input), any other dispatched message, a display change, or after the 35 ms safety period "
    "(a `SetTimer`; no high-resolution timer armed at rest); while anything changes, ticks come "
    "every 2 ms from a high-resolution waitable timer. The bars go to the window system in one "
    "`DeferWindowPos` batch per tick.",
    "- **baseline**: the same exe with `KREUZLICHT_BASELINE=1`, the design before: the timer "
    "ticks every 2 ms whether or not anything changed.",
    "- **floor**: `kreuzlicht-floor.exe` (`bench/windows/floor.c`, built by the same mingw-w64 "
    "toolchain), the least a Windows program can do: four layered topmost popups of the same "
    "look, raw mouse input (`RIDEV_INPUTSINK`), and on each `WM_INPUT` one `GetCursorPos` and one "
    "`DeferWindowPos` batch of the four bars; no timer, no settings, no painting of its own. A "
    "plain window stands where the program's settings window is.",
    "",
    "| figure | Kreuzlicht min / median / max | baseline min / median / max | "
    "floor min / median / max | baseline ÷ Kreuzlicht | Kreuzlicht ÷ floor |",
    "|---|---|---|---|---|---|",
]
for label, key, against_floor in rows:
    lines.append(f"| {label} | {spread('ours', key)} | {spread('baseline', key)} | "
                 f"{spread('floor', key)} | {ratio(m[key]['baseline'], m[key]['ours'])} | "
                 f"{ratio(m[key]['ours'], m[key]['floor']) if against_floor else '–'} |")
lines += [
    f"| exe size (KiB) | {size_release / 1024:.0f} (`Kreuzlicht.exe`), {size_bench / 1024:.0f} "
    f"(`kreuzlicht-bench.exe`) | the same exe | {size_floor / 1024:.0f} | – | – |",
    "",
    "Ratios from the medians: baseline ÷ Kreuzlicht above 1× means Kreuzlicht costs less, is "
    "faster or ticks less; Kreuzlicht ÷ floor is how far Kreuzlicht is from the floor (1× = as "
    "good), taken where the floor follows the pointer. Main-thread context switches are those of "
    "the exe's first thread, which runs the event loop; under Wine each call into the wineserver "
    "blocks it once, so they count the server's round trips as well as the loop's waits. CPU "
    "is the time on a CPU of every thread of the process (`/proc/PID/task/*/schedstat`), over the "
    "wall time; the exe is the process `wine` became, the wineserver the one of the prefix. "
    "\"Every process of the prefix\" adds Wine's services and `explorer.exe` (the processes whose "
    "`WINEPREFIX` is the prefix), openbox and the X server. Before the start, with no program "
    f"running, the wineserver used {fmt(idle_srv)} % and the X server {fmt(idle_x)} % (median "
    f"over the prefixes of every run, {IDLE_SECONDS:.0f} s each): that much of the rest figures "
    "is Wine's own. Ticks come from the ticks file of the exe (`KREUZLICHT_TICKS_FILE`, a `Z:` path from "
    "`winepath -w`), which holds the count so far and is rewritten once a second; the rate is "
    "taken between two writes, from their modification times. Start is from the fork of `wine` "
    "to the first map of a bar, with the prefix booted, its wineserver up and one unmeasured start "
    "and close of the exe behind it; in a prefix booted a minute before, starts of either "
    "variant took seconds, not the ~0.4 s of a long-used prefix.",
    "",
    "Goals, from the medians:",
    "",
    "| goal | measured | |",
    "|---|---|---|",
    goal("CPU at rest, exe + wineserver ≤ 1.5 % (the design before: 16 %; the old `SetTimer` "
         "build: 4.75 %)", m["rest_sum"]["ours"], 1.5, " %"),
]
for key, place in (("lat", "over the desktop"), ("latw", "over the settings window")):
    for pct in ("p50", "p99"):
        b = m[f"{key}_{pct}"]["baseline"]
        lines.append(goal(f"latency while the pointer keeps moving, {place}, {pct} ≤ the "
                          f"baseline's ({fmt(b) if b is not None else '–'} ms)",
                          m[f"{key}_{pct}"]["ours"], b, " ms"))
limit = plus(SAFETY_MS, m["first_p50"]["baseline"])
lines.append(goal(f"first move after rest, slowest of a run ≤ the safety period ({SAFETY_MS} ms) "
                  f"+ the baseline's median first move ({fmt(limit) if limit else '–'} ms)",
                  m["first_max"]["ours"], limit, " ms"))
for key, what in (("move_sum", "exe + wineserver"), ("move_exe", "exe alone")):
    half = halved(m[key]["baseline"])
    lines.append(goal(f"CPU while the pointer moves over the desktop, {what} ≤ half the "
                      f"baseline's ({fmt(half) if half else '–'} %)", m[key]["ours"], half, " %"))
notes = []
lat_o, lat_b = m["lat_p50"]["ours"], m["lat_p50"]["baseline"]
if lat_o is not None and lat_b is not None and lat_o > lat_b:
    notes.append(
        f"Over the desktop Kreuzlicht's p50 is {fmt(lat_o)} ms against the baseline's "
        f"{fmt(lat_b)} ms: there Wine delivers no raw input, so once a tick has found nothing new "
        f"the next one comes with the safety period ({SAFETY_MS} ms) and a move waits for it. Over "
        "the settings window, where `WM_INPUT` and mouse messages do arrive, the same program "
        f"answers in {fmt(m['latw_p50']['ours'])} ms (baseline {fmt(m['latw_p50']['baseline'])} ms).")
first_o, first_b = m["first_max"]["ours"], m["first_p50"]["baseline"]
if first_o is not None and first_b is not None and first_o > SAFETY_MS + first_b:
    notes.append(
        f"After a rest the bars follow the first move in {fmt(m['first_p50']['ours'])} ms "
        f"(median of a run), the slowest in {fmt(first_o)} ms, over the safety period plus the "
        f"baseline's median first move ({fmt(SAFETY_MS + first_b)} ms). Over the desktop that "
        "move reaches the program only through the safety tick, which under Wine comes every "
        f"{fmt(1000 / m['ticks_rest']['ours']) if m['ticks_rest']['ours'] else '–'} ms at rest "
        "(the rest tick rate above), and then takes as long to move the bars as any tick; the "
        "baseline, which ticks every 2 ms, has a slowest first move of "
        f"{fmt(m['first_max']['baseline'])} ms on the same machine.")
per_tick = {}
for n in results:
    cpu_move, ticks_move = m["move_exe"][n], m["ticks_move"][n]
    if cpu_move is not None and ticks_move:
        per_tick[n] = cpu_move * 10 / ticks_move  # ms of CPU per tick
if len(per_tick) == 2 and per_tick["baseline"] > 2:
    notes.append(
        f"While the pointer moves over the desktop the exe ticks {fmt(m['ticks_move']['ours'])} "
        f"times a second (baseline {fmt(m['ticks_move']['baseline'])}) against "
        f"~{move_rate:.0f} XTest moves a second, and uses {fmt(per_tick['ours'])} ms of CPU per "
        f"tick (baseline {fmt(per_tick['baseline'])} ms): a tick that moves the bars costs "
        "more than the 2 ms between ticks under Wine, so neither program keeps up with every move "
        "and the CPU goes to moving and resizing the four bars, which both do alike. Idle ticks "
        "save the ticks that find nothing new; they cannot halve that work.")
if notes:
    lines += ["", "Reading the misses:", ""] + [f"- {n}" for n in notes]


def against_floor(key, unit=""):
    """"X unit (Y× the floor's Z unit)" from the medians."""
    o, f = m[key]["ours"], m[key]["floor"]
    return (f"{fmt(o) if o is not None else '–'}{unit} ({ratio(o, f)} the floor's "
            f"{fmt(f) if f else '–'}{unit})")


lines += [
    "",
    "Beside the floor, no target yet: while the pointer moves over the settings window, "
    f"Kreuzlicht's exe uses {against_floor('movew_exe', ' %')} of a core, the wineserver "
    f"{against_floor('movew_srv', ' %')} and the X server {against_floor('movew_x', ' %')}; "
    f"its main thread switches {against_floor('movew_per_move')} times per move, and the bars "
    f"follow a move in {against_floor('latw_p50', ' ms')} (p50) and "
    f"{against_floor('latw_p99', ' ms')} (p99). "
    "The floor's own share is what Wine's input path and four layered windows moved by one "
    "batch cost under this Wine and Xvfb: a program that moves its bars on every move cannot "
    "follow for less here.",
]
exe_o, exe_f = m["movew_exe"]["ours"], m["movew_exe"]["floor"]
if exe_o is not None and exe_f and exe_o < exe_f:
    lines[-1] += (
        " Here Kreuzlicht costs less than the floor: the floor moves its bars on every "
        f"`WM_INPUT` (~{movew_rate:.0f} a second, as the pointer moves), Kreuzlicht once a tick "
        f"({fmt(m['ticks_movew']['ours'])} ticks a second over the settings window); under Wine "
        "the cost is in moving the bars, not in hearing of the motion.")
lines += [
    "",
    "What these figures cannot show about Windows itself:",
    "",
    "- Under Wine every waitable timer is a high-resolution one: the 2 ms ticks cost what they "
    "cost here whether or not `CREATE_WAITABLE_TIMER_HIGH_RESOLUTION` is honoured, and nothing "
    "here shows what arming it does to the system clock rate (and so to the whole machine's "
    "power) on Windows.",
    "- Under Wine `WM_INPUT` arrives only while the pointer is over one of Wine's own windows. "
    "Over the desktop the program learns of motion only from its safety period (and from the 2 ms "
    "ticks while it is still busy), so the desktop rows show the slowest path; on Windows raw "
    "input reports every motion, which the settings-window rows come closer to.",
    "- `GetCursorPos` answers from the wineserver's cached position for about 100 ms after input "
    "Wine itself received (over its own windows), and asks the X server otherwise; on Windows it "
    "is always the system's own position. The X server and Wine's X11 driver stand between the "
    "window system and the bars here: the latency is Wine's and Xvfb's as much as the program's.",
    "- Rest CPU on Windows has no wineserver; the exe's own row is the nearer figure.",
    "",
    "Run: `bench/windows/run.sh` (RUNS=5 by default).",
    "",
]
text = "\n".join(lines)
with open(out_path, "w", encoding="utf-8") as f:
    f.write(text)
print(text)
