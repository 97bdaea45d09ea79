"""The program on a Wayland route beside the route's floor while the compositor's own pointer
moves: two sessions of the same compositor side by side, one with the program, one with the
floor (floor.py, a client that owns the program's D-Bus name and follows nothing), the same
moves given to both in turns, one each in an order shuffled every round, MOVES a run, 20 ms
apart in each session.

A move goes through the compositor itself (a wlroots virtual pointer, KWin's fake input) and
reaches the program the way its route brings it: on sway, where nothing reports the pointer
(sway 1.7 has no cursor capture), a position report over D-Bus sent once the compositor has
taken the move, as a position source would; on KWin, the program's KWin script, which KWin runs
on its own pointer's change (the floor loads the same script).

Figures, each run: while moving, the CPU of the program, of the floor and of each compositor
(/proc/PID/task/*/schedstat) and the main-thread wakeups per move of the program and the floor;
then, the program started again with libwayland's request log (which costs it some time per
request, so it is not on while the CPU is taken), the latency from a move (KWin) or a report
(sway) to the program's next wl_surface.commit and to the floor's receipt of the report.

Usage: motion.py ROUTE...  ROUTE: sway (waysession's sway, on this host) or a desktop of
test_desktops with a layer-shell route (kwin-6.3, inside its test root). Prints a markdown
section. Environment: RUNS (3), MOVES (200)."""
import contextlib
import os
import random
import statistics
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "e2e", "wayland"))
import bench  # noqa: E402
import desktops  # noqa: E402  (the tests' sessions, first on the path)
import measure  # noqa: E402
import waysession as ws  # noqa: E402

RUNS = int(os.environ.get("RUNS", "3"))
MOVES = int(os.environ.get("MOVES", "200"))
PERIOD = 0.02  # between two moves of one session (s)
KWIN_SCRIPT = os.path.join(HERE, "..", "..", "res", "kwin", "kreuzlicht.js")
PYTHON = "/usr/bin/python3"

# Each route: its session, whether the program needs the reports from us (the latency is then
# taken from the report), and whether the floor loads the KWin script.
ROUTES = {
    "sway": dict(session=desktops.Sway, reports=True, script=False),
    "kwin-6.3": dict(session=desktops.KWin6, reports=False, script=True),
}

# Sends PointerMoved for each line "X Y" on stdin over one session-bus connection and answers
# "sent"; no reply is asked for.
REPORTER = r'''
import sys

import dbus
import dbus.lowlevel

service, path = sys.argv[1], sys.argv[2]
bus = dbus.SessionBus()
for line in sys.stdin:
    x, y = (int(n) for n in line.split())
    call = dbus.lowlevel.MethodCallMessage(service, path, service, "PointerMoved")
    call.append(dbus.Int32(x), dbus.Int32(y))
    call.set_no_reply(True)
    bus.send_message(call)
    bus.flush()
    print("sent", flush=True)
'''


def now_us():
    """CLOCK_REALTIME in µs mod 2^32, as the request log and floor.py stamp."""
    return time.clock_gettime_ns(time.CLOCK_REALTIME) // 1000 % (1 << 32)


def where(i):
    """The i-th move: the cross moves on both axes, so every bar changes its size."""
    return 400 + (i * 7) % 400, 200 + (i * 5) % 300


class Side:
    """One session of the run: the program's or the floor's."""

    def __init__(self, name, route, session):
        self.name, self.route, self.s = name, route, session
        self.compositor = session.procs[1].pid  # after the session bus
        self.reporter = None
        self.sent = []

    def start(self, request_log=False):
        s = self.s
        if self.name == "program":
            if s.program is not None:
                s.program.terminate()
                s.program.wait(10)
                s.log_file.close()
            if request_log:
                s.env["WAYLAND_DEBUG"] = "client"
            s.start()
            self.pid = s.program.pid
        else:
            self.stamps = os.path.join(s.home, "floor.stamps")
            ready = os.path.join(s.home, "floor.ready")
            argv = [PYTHON, os.path.join(HERE, "floor.py"), ready]
            if self.route["script"]:
                script = os.path.join(s.home, "kreuzlicht.js")
                with open(KWIN_SCRIPT) as src, open(script, "w") as dst:
                    dst.write(src.read())
                argv.append(script)
            self.out = open(self.stamps, "w")
            os.chmod(self.stamps, 0o666)
            self.floor = s.spawn(argv, stdout=self.out, stderr=self.out)
            s.procs.append(self.floor)
            ws.wait_for("the floor", lambda: os.path.exists(ready) or self.floor.poll())
            if self.floor.poll() is not None:
                ws.fail(f"the floor ended: {open(self.stamps).read()}")
            self.pid = self.floor.pid
        if self.route["reports"] and self.reporter is None:
            self.reporter = s.spawn([PYTHON, "-c", REPORTER, ws.SERVICE, ws.OBJECT],
                                    stdin=-1, stdout=-1, text=True)
            s.procs.append(self.reporter)

    def move(self, i):
        """Moves the compositor's pointer; returns the time of the move or, on a route whose
        reports come from us, of the report sent once the compositor took it."""
        x, y = where(i)
        t = now_us()
        self.s.move_pointer(x, y)
        if self.reporter is not None:
            t = now_us()
            self.reporter.stdin.write(f"{x} {y}\n")
            self.reporter.stdin.flush()
            if self.reporter.stdout.readline().strip() != "sent":
                ws.fail("the report was not sent")
        return t

    def arrivals(self):
        """When the moves reached the program (its commits) or the floor (the reports)."""
        if self.name == "program":
            return sorted(bench.commits(self.s.log()))
        with open(self.stamps) as f:
            return sorted(int(n) for n in f.read().split() if n.isdigit())


def in_turns(sides, record=None):
    """MOVES rounds, each side one move in an order shuffled every round, a round every PERIOD
    seconds."""
    start = time.monotonic()
    for i in range(MOVES):
        for side in random.sample(sides, len(sides)):
            t = side.move(i)
            if record is not None:
                record[side.name].append(t)
        time.sleep(max(0.0, start + (i + 1) * PERIOD - time.monotonic()))


def one_run(route_name):
    route = ROUTES[route_name]
    with contextlib.ExitStack() as stack:
        sides = [Side(name, route, stack.enter_context(route["session"]()))
                 for name in random.sample(["program", "floor"], 2)]
        for side in sides:
            side.start()
        for side in sides:
            side.move(0)
        time.sleep(1)
        r = {}
        # While moving: the CPU of both sides and both compositors, their wakeups.
        pids = [p for side in sides for p in (side.pid, side.compositor)]
        cpu0 = [measure.task_ns(p) for p in pids]
        woken0 = [measure.wakeups(side.pid) for side in sides]
        t0 = time.monotonic()
        in_turns(sides)
        time.sleep(0.2)  # the last move's work
        wall = time.monotonic() - t0
        for side, (prog, comp), w0 in zip(sides, zip(*[iter(pids)] * 2), woken0):
            for key, pid in (("client", prog), ("compositor", comp)):
                cpu = measure.cpu_between(cpu0[pids.index(pid)], measure.task_ns(pid))
                r[f"{side.name}_{key}"] = cpu / wall * 100
                r[f"{side.name}_{key}_us"] = cpu / MOVES * 1e6
            r[f"{side.name}_wakeups"] = (measure.wakeups(side.pid) - w0) / MOVES
        # Latency: the program with its request log.
        program = next(side for side in sides if side.name == "program")
        program.start(request_log=True)
        program.move(1)
        time.sleep(1)
        sent = {side.name: [] for side in sides}
        in_turns(sides, sent)
        time.sleep(0.5)
        for side in sides:
            found, lost = bench.latencies_ms(sent[side.name], side.arrivals())
            if not found:
                ws.fail(f"no move reached the {side.name} on {route_name}")
            r[f"{side.name}_p50"] = measure.percentile(found, 50)
            r[f"{side.name}_p99"] = measure.percentile(found, 99)
            r[f"{side.name}_lost"] = lost
        return r


ROWS = [
    ("{start} → bars committed (program) / report received (floor), p50 (ms)", "p50"),
    ("{start} → bars committed (program) / report received (floor), p99 (ms)", "p99"),
    ("CPU while moving, program / floor (% of one core)", "client"),
    ("CPU while moving, compositor (%)", "compositor"),
    ("CPU per move, program / floor (µs)", "client_us"),
    ("CPU per move, compositor (µs)", "compositor_us"),
    ("main-thread wakeups per move, program / floor", "wakeups"),
]

WHAT = {
    "sway": "headless sway on this host; each move a virtual-pointer motion, then a position "
            "report over D-Bus once sway took it (the latency is from the report)",
    "kwin-6.3": "KWin 6.3 (`--virtual`) in the Debian 13 test root; each move KWin's fake input, "
                "reported by the KWin script (the latency is from the move)",
}


def section(route_name, runs):
    def spread(key):
        return measure.spread_of([r[key] for r in runs])

    def med(key):
        return statistics.median(r[key] for r in runs)

    lost = {n: sum(r[f"{n}_lost"] for r in runs) for n in ("program", "floor")}
    lines = [f"**{route_name}**: {WHAT[route_name]}; lost moves (nothing within 1 s): "
             f"{lost['program']} program, {lost['floor']} floor.", "",
             "| figure | Kreuzlicht min / median / max | floor min / median / max | "
             "Kreuzlicht ÷ floor |", "|---|---|---|---|"]
    start = "report" if ROUTES[route_name]["reports"] else "move"
    for label, key in ROWS:
        lines.append(f"| {label.format(start=start)} | {spread('program_' + key)} | {spread('floor_' + key)} | "
                     f"{measure.ratio(med('program_' + key), med('floor_' + key))} |")
    return "\n".join(lines)


if __name__ == "__main__":
    for name in sys.argv[1:]:
        runs = measure.gather(RUNS, lambda: one_run(name))
        print(section(name, runs), flush=True)
        print(flush=True)
