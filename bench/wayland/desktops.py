"""Kreuzlicht on today's desktops, inside a Debian test root (see desktops.sh): for each
desktop named on the command line, RUNS runs of MOVES position reports over D-Bus, the latency
from each report to the wl_surface.commit that carries it (p50 and p99, as bench.py measures it
on Debian 12's sway), and then REST_SECONDS without reports, the CPU of the program and of the
compositor. GNOME (the Xwayland route) instead gets MOVES pointer moves, each timed to the bar's
move on X. Prints one markdown table row per desktop: medians over the runs."""
import os
import statistics
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "e2e", "wayland"))
import bench  # noqa: E402
import measure  # noqa: E402  (on the path through bench)
import test_desktops  # noqa: E402
import waysession as ws  # noqa: E402

RUNS = int(os.environ.get("RUNS", "3"))


def run(desktop):
    session = test_desktops.DESKTOPS[desktop]["session"]()
    with session as s:
        s.env["WAYLAND_DEBUG"] = "client"
        s.start()
        compositor = s.procs[1]  # after the session bus
        s.move(600, 300)
        time.sleep(1)
        sender = s.spawn([sys.executable, "-c", bench.SENDER, str(bench.MOVES), ws.SERVICE,
                          ws.OBJECT], stdout=-1, stderr=-1)
        out, err = sender.communicate(timeout=120)
        if sender.returncode != 0:
            ws.fail(f"the sender failed: {err.decode()}")
        time.sleep(0.5)
        stamps = sorted(bench.commits(s.log()))
        latencies, _ = bench.latencies_ms([int(n) for n in out.split()], stamps)
        if not latencies:
            ws.fail(f"no report reached a commit on {desktop}")
        (program, comp), _ = bench.at_rest([s.program.pid, compositor.pid])
        return (bench.percentile(latencies, 50), bench.percentile(latencies, 99), program, comp)


def processes(name):
    """The pids of this run's processes named name (the run has a pid namespace of its own)."""
    pids = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{pid}/comm") as f:
                if f.read().strip() == name:
                    pids.append(int(pid))
        except FileNotFoundError:
            pass
    return pids


def gnome_run(desktop):
    """On GNOME the program takes the Xwayland route: MOVES pointer moves through Mutter's
    remote desktop over the settings window, each timed to the ConfigureNotify of the left bar
    at the new height (as the X11 benchmark times XTest moves), then the rest."""
    from Xlib import X

    with test_desktops.DESKTOPS[desktop]["session"]() as s:
        view = test_desktops.start_on_gnome(s)
        x, y = test_desktops.cross_over_settings(s, view, 1)
        left = next(w for w in view.bar_windows() if w.get_geometry().x == 0)
        left.change_attributes(event_mask=X.StructureNotifyMask)
        view.d.sync()
        while view.d.pending_events():
            view.d.next_event()
        latencies = []
        for i in range(bench.MOVES):
            to_y = y + (i % 2) * 40 + i % 7
            t = time.perf_counter()
            s.move_pointer(x, to_y)
            deadline = time.monotonic() + 1
            while (e := measure.next_event(view.d, deadline)) is not None:
                if e.type == X.ConfigureNotify and e.window == left and \
                        e.y == to_y - ws.WIDTH // 2:
                    latencies.append((time.perf_counter() - t) * 1000)
                    break
        if len(latencies) < bench.MOVES // 2:
            ws.fail(f"only {len(latencies)} of {bench.MOVES} moves reached the bars")
        shell, xwayland = processes("gnome-shell"), processes("Xwayland")
        (program, *compositor), _ = bench.at_rest([s.program.pid] + shell + xwayland)
        return (bench.percentile(latencies, 50), bench.percentile(latencies, 99), program,
                sum(compositor))


if __name__ == "__main__":
    for desktop in sys.argv[1:]:
        one_run = gnome_run if test_desktops.DESKTOPS[desktop]["seen"] == "x11" else run
        runs = [one_run(desktop) for _ in range(RUNS)]
        p50, p99, program, comp = (statistics.median(r[i] for r in runs) for i in range(4))
        print(f"| {desktop} | {p50:.2f} / {p99:.2f} ms | {program:.2f} % | {comp:.2f} % |",
              flush=True)
