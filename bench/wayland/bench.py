"""Kreuzlicht on headless sway: latency from a position report (a D-Bus PointerMoved call) to
the wl_surface.commit that carries the bars' new state, and CPU and main-thread wakeups at rest
of the program and CPU of sway; and on Hyprland's route (a socket of the tests' own answering
`cursorpos`), the program's CPU, wakeups and questions a second at rest; and while the pointer
moves, the CPU per position report of the program and of sway, and their memory, with sway's
wp_viewporter (each bar one small buffer, stretched) and without it (tests/e2e/wayland's
hide_viewporter.c preloaded into sway: buffers of each bar's own size), also on an 8K output.
Writes RESULTS.section.md beside this file.

The commit time comes from libwayland's own request log (WAYLAND_DEBUG=client stamps each
request with CLOCK_REALTIME in microseconds, modulo 2^32); the report time is taken just before
the call is sent, from the same clock. The log costs the program a little time per request,
so the figures are an upper bound. CPU is the time on a CPU of every thread of the process
(/proc/PID/task/*/schedstat, in nanoseconds).

Environment: RUNS (default 5), MOVES (200 a run), REST_SECONDS (10), KREUZLICHT_HIDE_VIEWPORTER
(the filter, built by bench/wayland/run.sh).
"""
import os
import re
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
from measure import (cpu_between, cpu_over, gather, percentile, task_ns, version,  # noqa: E402
                     write_section)
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "e2e", "wayland"))
import waysession as ws  # noqa: E402
from fake_hyprland import FakeHyprland  # noqa: E402

RUNS = int(os.environ.get("RUNS", "5"))
MOVES = int(os.environ.get("MOVES", "200"))
REST_SECONDS = float(os.environ.get("REST_SECONDS", "10"))
EIGHT_K = ((7680, 4320, 0, 0),)  # one output: width, height, x, y
# NOTE: Debian 13's libwayland names objects "wl_surface#12" and puts the queue's name before
# the arrow; sid's stamps each line with the time of day ("[10:21:21.430168]", UTC here).
COMMIT = re.compile(r"^\[\s*(\d+)\.(\d{3})\].*-> wl_surface[@#]\d+\.commit\(\)")
COMMIT_AT = re.compile(r"^\[(\d\d):(\d\d):(\d\d)\.(\d{6})\].*-> wl_surface[@#]\d+\.commit\(\)")
DAY_US = 86_400_000_000


def commits(log):
    """The commits' CLOCK_REALTIME in µs mod 2^32, as the sender stamps its reports."""
    midnight = time.clock_gettime_ns(time.CLOCK_REALTIME) // 1000 // DAY_US * DAY_US
    for line in log.splitlines():
        if m := COMMIT.match(line):
            yield int(m.group(1)) * 1000 + int(m.group(2))
        elif m := COMMIT_AT.match(line):
            h, mi, sec, us = (int(g) for g in m.groups())
            yield (midnight + ((h * 60 + mi) * 60 + sec) * 1_000_000 + us) % (1 << 32)


def latencies_ms(sent, stamps):
    """For each send time, the ms to the first stamp after it (within 1 s); all µs mod 2^32.
    Returns (latencies, how many found none)."""
    found = []
    for t in sent:
        later = [(c - t) % (1 << 32) for c in stamps if (c - t) % (1 << 32) < 1_000_000]
        if later:
            found.append(min(later) / 1000)
    return found, len(sent) - len(found)


def at_rest(pids):
    """Over REST_SECONDS without motion: the % of one core of each of pids, and the main-thread
    wakeups a second of the first."""
    return cpu_over(pids, REST_SECONDS)


def sway_run():
    """One run on sway: MOVES reports, then the rest."""
    r = {}
    with ws.Session(background="#0000ff") as s:
        s.env["WAYLAND_DEBUG"] = "client"
        s.start()
        sway = s.procs[-1]
        s.move(600, 300)
        time.sleep(1)
        sender = s.spawn([sys.executable, "-c", SENDER, str(MOVES), ws.SERVICE, ws.OBJECT],
                         stdout=-1, stderr=-1)
        out, err = sender.communicate(timeout=120)
        if sender.returncode != 0:
            ws.fail(f"the sender failed: {err.decode()}")
        sent = [int(t) for t in out.split()]
        time.sleep(0.5)
        stamps = sorted(commits(s.log()))
        latencies, r["lost"] = latencies_ms(sent, stamps)
        if not latencies:
            ws.fail(f"no report reached a commit: {s.log()[-2000:]}")
        r["lat_p50"], r["lat_p99"] = percentile(latencies, 50), percentile(latencies, 99)
        (r["rest_prog"], r["rest_sway"]), r["wakeups"] = at_rest([s.program.pid, sway.pid])
        r["commits_rest"] = len(list(commits(s.log()))) - len(stamps)
    return r


def memory_kib(pid):
    """(resident KiB, KiB of the bars' pools: the sizes of the process's memfds of that name)."""
    with open(f"/proc/{pid}/status") as f:
        rss = next(int(line.split()[1]) for line in f if line.startswith("VmRSS:"))
    pools = 0
    for fd in os.listdir(f"/proc/{pid}/fd"):
        try:
            if os.readlink(f"/proc/{pid}/fd/{fd}").startswith("/memfd:kreuzlicht-bars"):
                pools += os.stat(f"/proc/{pid}/fd/{fd}").st_size
        except FileNotFoundError:
            pass
    return rss, pools / 1024


def motion_run(name, viewporter, outputs=((1280, 720, 0, 0),)):
    """One run while the pointer moves: MOVES reports, each moving the cross on both axes (every
    bar changes its size), the CPU each took of the program and of sway (µs), then the memory
    of both; the figures' keys start with name."""
    with ws.Session(outputs=outputs, background="#0000ff", viewporter=viewporter) as s:
        s.start()
        sway = s.procs[-1]
        s.move(600, 300)
        time.sleep(1)
        before = [task_ns(p) for p in (s.program.pid, sway.pid)]
        sender = s.spawn([sys.executable, "-c", SENDER, str(MOVES), ws.SERVICE, ws.OBJECT],
                         stdout=-1, stderr=-1)
        _, err = sender.communicate(timeout=120)
        if sender.returncode != 0:
            ws.fail(f"the sender failed: {err.decode()}")
        time.sleep(0.2)  # the last report's work
        prog, comp = (cpu_between(b, task_ns(p)) / MOVES * 1e6
                      for b, p in zip(before, (s.program.pid, sway.pid)))
        (rss, pools), (sway_rss, _) = memory_kib(s.program.pid), memory_kib(sway.pid)
    return {f"{name}_prog": prog, f"{name}_sway": comp, f"{name}_rss": rss / 1024,
            f"{name}_pools": pools, f"{name}_sway_rss": sway_rss / 1024}


def hyprland_run():
    """One run on Hyprland's route: the rest, once the source has slowed down."""
    r = {}
    with ws.Session(background="#0000ff") as s:
        hyprland = FakeHyprland(s)
        hyprland.reply = b"600, 300"
        s.start()
        time.sleep(3)  # past the 2 s after the last change
        asked, start = hyprland.requests, time.monotonic()
        (r["hypr_prog"],), r["hypr_wakeups"] = at_rest([s.program.pid])
        r["hypr_questions"] = (hyprland.requests - asked) / (time.monotonic() - start)
    return r


ROWS = [
    ("position report → wl_surface.commit, p50 (ms)", "lat_p50"),
    ("position report → wl_surface.commit, p99 (ms)", "lat_p99"),
    ("CPU at rest, program (% of one core)", "rest_prog"),
    ("CPU at rest, sway (%)", "rest_sway"),
    ("main-thread wakeups per second at rest, program", "wakeups"),
    (f"commits at rest ({REST_SECONDS:.0f} s)", "commits_rest"),
    ("Hyprland's route at rest: CPU, program (%)", "hypr_prog"),
    ("Hyprland's route at rest: main-thread wakeups per second, program", "hypr_wakeups"),
    ("Hyprland's route at rest: `cursorpos` questions per second", "hypr_questions"),
    ("while moving, CPU per report, program, with wp_viewporter (µs)", "vp_prog"),
    ("while moving, CPU per report, program, without wp_viewporter (µs)", "novp_prog"),
    ("while moving, CPU per report, sway, with wp_viewporter (µs)", "vp_sway"),
    ("while moving, CPU per report, sway, without wp_viewporter (µs)", "novp_sway"),
    ("after the moves, program resident, with wp_viewporter (MiB)", "vp_rss"),
    ("after the moves, program resident, without wp_viewporter (MiB)", "novp_rss"),
    ("after the moves, the bars' pool without wp_viewporter (KiB)", "novp_pools"),
    ("after the moves, sway resident, with wp_viewporter (MiB)", "vp_sway_rss"),
    ("after the moves, sway resident, without wp_viewporter (MiB)", "novp_sway_rss"),
    ("7680 x 4320 output with wp_viewporter: CPU per report, program (µs)", "vp_8k_prog"),
    ("7680 x 4320 output without wp_viewporter: CPU per report, program (µs)", "novp_8k_prog"),
    ("7680 x 4320 output with wp_viewporter: CPU per report, sway (µs)", "vp_8k_sway"),
    ("7680 x 4320 output without wp_viewporter: CPU per report, sway (µs)", "novp_8k_sway"),
    ("7680 x 4320 output without wp_viewporter: the bars' pool (KiB)", "novp_8k_pools"),
    ("7680 x 4320 output without wp_viewporter: program resident (MiB)", "novp_8k_rss"),
    ("7680 x 4320 output with wp_viewporter: sway resident (MiB)", "vp_8k_sway_rss"),
    ("7680 x 4320 output without wp_viewporter: sway resident (MiB)", "novp_8k_sway_rss"),
]


def main():
    runs = gather(RUNS, lambda: {**sway_run(), **hyprland_run(), **motion_run("vp", True),
                                 **motion_run("novp", False),
                                 **motion_run("vp_8k", True, EIGHT_K),
                                 **motion_run("novp_8k", False, EIGHT_K)})
    lost = sum(r["lost"] for r in runs)
    sway = version(["sway", "--version"]).replace(" version", "")  # "sway 1.7"
    write_section(
        os.path.join(HERE, "RESULTS.section.md"), f"Wayland (headless {sway}, pixman renderer)",
        f"Measured {time.strftime('%Y-%m-%d %H:%M UTC', time.gmtime())}; shared machine, "
        f"indicative. Each figure is min / median / max over {RUNS} runs, each on a fresh "
        f"headless sway. Latency: {MOVES} position reports per run over one D-Bus connection, "
        f"20 ms apart, p50 and p99 of each run ({lost} of {MOVES * RUNS} reached no commit). "
        f"Rest: {REST_SECONDS:.0f} s without reports after the last one; on Hyprland's route "
        f"(the program on sway, `cursorpos` answered by a socket of the tests' own) from 3 s "
        f"after the start, when the source asks at its resting pace. While moving: {MOVES} "
        f"reports 20 ms apart, each moving the cross on both axes (so every bar changes its "
        f"size), the CPU they took over their number; sway with its wp_viewporter and with it "
        f"hidden (a filter preloaded into sway), on one 1280 x 720 output and on one of "
        f"7680 x 4320.",
        ROWS, runs, [
            "Commit times from libwayland's request log (WAYLAND_DEBUG=client), which itself costs",
            "the program some time per request: an upper bound. CPU is the time on a CPU of every",
            "thread of the process (`/proc/PID/task/*/schedstat`), over the wall time; wakeups are",
            "the main thread's context switches, voluntary and involuntary.",
            "Without the viewporter each bar's surface has a buffer of its own size, cut from one",
            "shared-memory pool of the bars' colour (the memfd's size is the pool figure; the",
            "program does not keep it mapped, sway does); with it, each bar shows one buffer of",
            "3 x 3 pixels. Without it a report costs the program a little more (each bar that",
            "changes its size takes a buffer of that size: a request now, its release and destroy",
            "later) and sway about as much: what sway spends goes to drawing the damaged area,",
            "which the bars' moves make as large on both paths.",
            "",
            "Run: `bench/wayland/run.sh` (RUNS=5, MOVES=200 by default).",
        ])


# Sends PointerMoved MOVES times over one session-bus connection (dbus-send per call would
# measure its own start-up), 20 ms apart, and prints the send times as CLOCK_REALTIME µs mod
# 2^32. No reply is asked for: with no main loop here, replies would pile up unread.
SENDER = r'''
import sys
import time

import dbus
import dbus.lowlevel

moves, service, path = int(sys.argv[1]), sys.argv[2], sys.argv[3]
bus = dbus.SessionBus()
sent = []
for i in range(moves):
    call = dbus.lowlevel.MethodCallMessage(service, path, service, "PointerMoved")
    call.append(dbus.Int32(400 + (i * 7) % 400), dbus.Int32(200 + (i * 5) % 300))
    call.set_no_reply(True)
    t = time.clock_gettime_ns(time.CLOCK_REALTIME) // 1000
    bus.send_message(call)
    bus.flush()
    sent.append(t % (1 << 32))
    time.sleep(0.02)
print("\n".join(map(str, sent)))
'''

if __name__ == "__main__":
    main()
