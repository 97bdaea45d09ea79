"""Kreuzlicht on headless GNOME Shell through its extension: latency from a pointer motion
(Mutter's RemoteDesktop NotifyPointerMotionRelative) to the program's batch for the extension
(its Apply call), both as the session bus sees them (dbus-monitor's profile stamps, one clock);
CPU at rest of the program and of gnome-shell, the shell also before the program runs (the
extension then only watches the program's bus name); main-thread wakeups of the program at
rest; CPU of both while the pointer moves, the shell's also before the program runs. Writes
RESULTS.section.md beside this file.

The latency ends when the batch is on the bus: the extension applies it before the shell's
next redraw, which follows at the monitor's refresh (60 Hz here). CPU is the time on a CPU of
every thread of the process (/proc/PID/task/*/schedstat).

The GNOME is the first argument, as in the tests (gnomesession.py): this machine's GNOME 43 by
default, gnome-48 inside the Debian 13 test root (run.sh runs both).

Environment: RUNS (default 5), MOVES (200 a run), REST_SECONDS (10), SECTION (where the
section goes, "-" for standard output alone; default RESULTS.section.md beside this file).
"""
import os
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
from measure import cpu_over, gather, percentile, version, write_section  # noqa: E402
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "e2e", "gnome"))
import gnomesession as gs  # noqa: E402
import waysession as ws  # noqa: E402

RUNS = int(os.environ.get("RUNS", "5"))
MOVES = int(os.environ.get("MOVES", "200"))
REST_SECONDS = float(os.environ.get("REST_SECONDS", "10"))


def latencies(profile):
    """For each motion in dbus-monitor's profile, the ms to the first batch after it."""
    motions, batches = [], []
    for line in profile.splitlines():
        fields = line.split("\t")
        if len(fields) < 8 or fields[0] != "mc":
            continue
        if fields[7] == "NotifyPointerMotionRelative":
            motions.append(float(fields[1]))
        elif fields[7] == "Apply" and fields[6] == gs.SHELL_INTERFACE:
            batches.append(float(fields[1]))
    result = []
    for t in motions:
        later = [b - t for b in batches if 0 <= b - t < 1]
        if later:
            result.append(min(later) * 1000)
    return result, len(motions)


def one_run():
    r = {}
    with gs.GnomeSession(monitors=((1280, 720),)) as s:
        shell = s.procs[-2]  # the shell, before gnome_remote.py
        time.sleep(5)  # past the shell's own start-up work
        (r["shell_bare"],), _ = cpu_over([shell.pid], REST_SECONDS)

        def moving():
            for i in range(MOVES):
                s.ask("move", 5 if i % 2 == 0 else -5, 0)
                time.sleep(0.02)

        s.point_at(600, 300)
        (r["move_shell_bare"],), _ = cpu_over([shell.pid], 0, moving)
        s.start()
        s.point_at(600, 300)
        ws.wait_for("the cross", lambda: gs.cross_at(s, 600, 300))
        monitor = s.spawn(["dbus-monitor", "--session", "--profile"], stdout=subprocess.PIPE,
                          text=True)
        time.sleep(1)
        (r["move_prog"], r["move_shell"]), _ = cpu_over([s.program.pid, shell.pid], 0, moving)
        time.sleep(1)
        monitor.terminate()
        profile, _ = monitor.communicate(timeout=10)
        found, sent = latencies(profile)
        if not found:
            ws.fail(f"no motion reached a batch: {profile[-2000:]}")
        r["lost"] = sent - len(found)
        r["lat_p50"], r["lat_p99"] = percentile(found, 50), percentile(found, 99)
        (r["rest_prog"], r["rest_shell"]), r["wakeups"] = cpu_over(
            [s.program.pid, shell.pid], REST_SECONDS)
    return r


ROWS = [
    ("pointer motion → batch at the shell, p50 (ms)", "lat_p50"),
    ("pointer motion → batch at the shell, p99 (ms)", "lat_p99"),
    ("CPU at rest, program (% of one core)", "rest_prog"),
    ("main-thread wakeups per second at rest, program", "wakeups"),
    ("CPU at rest, gnome-shell with the program (%)", "rest_shell"),
    ("CPU at rest, gnome-shell before the program starts (%)", "shell_bare"),
    ("CPU while the pointer moves (50 motions/s), program (%)", "move_prog"),
    ("CPU while the pointer moves (50 motions/s), gnome-shell (%)", "move_shell"),
    ("CPU while the pointer moves, gnome-shell before the program starts (%)", "move_shell_bare"),
]


def main():
    runs = gather(RUNS, one_run)
    lost = sum(r["lost"] for r in runs)
    shell = version(["gnome-shell", "--version"])  # "GNOME Shell 43.9"
    section = os.environ.get("SECTION", os.path.join(HERE, "RESULTS.section.md"))
    write_section(
        os.devnull if section == "-" else section,
        f"GNOME (headless {shell}, the program's extension)",
        f"Measured {time.strftime('%Y-%m-%d %H:%M UTC', time.gmtime())}; shared machine, "
        f"indicative. Each figure is min / median / max over {RUNS} runs, each on a fresh "
        f"headless GNOME Shell (one 1280x720 virtual monitor, software rendering). Latency: "
        f"{MOVES} relative motions per run through Mutter's RemoteDesktop, 20 ms apart, p50 "
        f"and p99 of each run ({lost} of {MOVES * RUNS} reached no batch). Rest: "
        f"{REST_SECONDS:.0f} s without motion.",
        ROWS, runs, [
            "Both ends of the latency are the session bus's own stamps (`dbus-monitor --profile`):",
            "the motion call reaching the bus, and the program's batch for the extension reaching",
            "it; the extension applies the batch before the shell's next redraw. CPU is the time",
            "on a CPU of every thread of the process (`/proc/PID/task/*/schedstat`), over the wall",
            "time; wakeups are the main thread's context switches, voluntary and involuntary.",
            "",
            "Run: `bench/gnome/run.sh` (RUNS=5, MOVES=200 by default).",
        ])


if __name__ == "__main__":
    main()
