"""Soak: the pointer moves all the time for SOAK_SECONDS; the program's memory, file
descriptors and X resources at the start and at the end must not grow.

Prints "name | value" rows for bench/run.sh and writes nothing else.
Usage: soak_linux.py PROGRAM [SECONDS]
"""
import math
import os
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "e2e", "linux"))
os.environ["KREUZLICHT"] = os.path.abspath(sys.argv[1])

import xsession  # noqa: E402
from Xlib.ext import res  # noqa: E402


def rss_kib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def open_fds(pid):
    return len(os.listdir(f"/proc/{pid}/fd"))


def x_resources(session, bar):
    """All X resources the program's connection holds, counted by the server."""
    for client in session.d.res_query_clients().clients:
        if client.resource_base == bar.id & ~client.resource_mask:
            counts = session.d.res_query_client_resources(client.resource_base).types
            return sum(c.count for c in counts)
    return 0


def sample(session, pid):
    bar = session.bar_windows()[0]
    return rss_kib(pid), open_fds(pid), x_resources(session, bar)


def main():
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else float(os.environ.get("SOAK_SECONDS", 600))
    with xsession.Session() as s:
        s.start()
        pid = s.program.pid
        time.sleep(1.0)
        start = sample(s, pid)
        peak = list(start)
        moves = 0
        t0 = time.monotonic()
        next_sample = t0 + 10
        while time.monotonic() - t0 < seconds:
            a = moves / 50.0
            s.move(int(960 + 700 * math.cos(a)), int(540 + 400 * math.sin(1.3 * a)))
            moves += 1
            time.sleep(0.004)
            if time.monotonic() >= next_sample:
                now = sample(s, pid)
                peak = [max(p, n) for p, n in zip(peak, now)]
                next_sample += 10
        time.sleep(1.0)
        end = sample(s, pid)
        alive = s.program.poll() is None
    print(f"soak length (s) | {seconds:.0f}")
    print(f"pointer moves during the soak | {moves}")
    print(f"RSS at start (KiB) | {start[0]}")
    print(f"RSS at end (KiB) | {end[0]}")
    print(f"RSS peak (KiB) | {peak[0]}")
    print(f"open file descriptors at start | {start[1]}")
    print(f"open file descriptors at end | {end[1]}")
    print(f"X resources at start | {start[2]}")
    print(f"X resources at end | {end[2]}")
    print(f"program still running at the end (1 = yes) | {1 if alive else 0}")


if __name__ == "__main__":
    main()
