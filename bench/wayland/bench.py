"""Kreuzlicht on headless sway: latency from a position report (a D-Bus PointerMoved call) to
the wl_surface.commit that carries the bars' new state, and CPU at rest of the program and of
sway; and on Hyprland's route (a socket of the tests' own answering `cursorpos`), the program's
CPU and questions a second at rest. Writes RESULTS.section.md beside this file.

The commit time comes from libwayland's own request log (WAYLAND_DEBUG=client stamps each
request with CLOCK_REALTIME in microseconds, modulo 2^32); the report time is taken just before
the call is sent, from the same clock. The log costs the program a little time per request,
so the figures are an upper bound.
"""
import os
import re
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "e2e", "wayland"))
import waysession as ws  # noqa: E402
from fake_hyprland import FakeHyprland  # noqa: E402

MOVES = int(os.environ.get("MOVES", "200"))
REST_SECONDS = float(os.environ.get("REST_SECONDS", "10"))
COMMIT = re.compile(r"^\[\s*(\d+)\.(\d{3})\]\s+-> wl_surface@\d+\.commit\(\)")


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def commits(log):
    for line in log.splitlines():
        m = COMMIT.match(line)
        if m:
            yield int(m.group(1)) * 1000 + int(m.group(2))


def hyprland_at_rest():
    """(program CPU %, questions a second) once the Hyprland source has slowed down at rest."""
    with ws.Session(background="#0000ff") as s:
        hyprland = FakeHyprland(s)
        hyprland.reply = b"600, 300"
        s.start()
        time.sleep(3)  # past the 2 s after the last change
        cpu, asked = cpu_seconds(s.program.pid), hyprland.requests
        start = time.monotonic()
        time.sleep(REST_SECONDS)
        wall = time.monotonic() - start
        return ((cpu_seconds(s.program.pid) - cpu) / wall * 100,
                (hyprland.requests - asked) / wall)


def main():
    with ws.Session(background="#0000ff") as s:
        s.env["WAYLAND_DEBUG"] = "client"
        s.start()
        sway = s.procs[-1]
        s.move(600, 300)
        time.sleep(1)
        # A persistent sender keeps the call cost out of the figures: one dbus-send per move
        # would measure its own start-up.
        sender = s.spawn([sys.executable, "-c", SENDER, str(MOVES)], stdout=-1, stderr=-1)
        out, err = sender.communicate(timeout=120)
        if sender.returncode != 0:
            ws.fail(f"the sender failed: {err.decode()}")
        sent = [int(t) for t in out.split()]
        time.sleep(0.5)
        stamps = sorted(commits(s.log()))
        latencies = []
        for t in sent:
            later = [c for c in stamps if 0 <= (c - t) % (1 << 32) < 1_000_000]
            if later:
                latencies.append(min((c - t) % (1 << 32) for c in later) / 1000)
        # At rest: no reports, no commits.
        before = (cpu_seconds(s.program.pid), cpu_seconds(sway.pid))
        start = time.monotonic()
        time.sleep(REST_SECONDS)
        wall = time.monotonic() - start
        after = (cpu_seconds(s.program.pid), cpu_seconds(sway.pid))
        rest = [(a - b) / wall * 100 for a, b in zip(after, before)]
        commits_at_rest = len(list(commits(s.log()))) - len(stamps)
    hyprland_cpu, hyprland_rate = hyprland_at_rest()
    latencies.sort()
    p = lambda q: latencies[min(len(latencies) - 1, int(q * len(latencies)))]  # noqa: E731
    lines = [
        "## Wayland (headless sway 1.7, pixman renderer)",
        "",
        f"{len(latencies)} of {len(sent)} position reports over D-Bus reached a commit.",
        "",
        "| | value |",
        "|---|---:|",
        f"| position report → wl_surface.commit, p50 / p99 | {p(0.5):.2f} / {p(0.99):.2f} ms |",
        f"| CPU at rest, program | {rest[0]:.2f} % |",
        f"| CPU at rest, sway | {rest[1]:.2f} % |",
        f"| commits at rest ({REST_SECONDS:.0f} s) | {commits_at_rest} |",
        f"| Hyprland's route at rest: CPU, program | {hyprland_cpu:.2f} % |",
        f"| Hyprland's route at rest: `cursorpos` questions | {hyprland_rate:.1f}/s |",
        "",
        "Commit times from libwayland's request log (WAYLAND_DEBUG=client), which itself costs",
        "the program some time per request: an upper bound. Shared machine, indicative.",
        "",
    ]
    with open(os.path.join(HERE, "RESULTS.section.md"), "w") as f:
        f.write("\n".join(lines))
    print("\n".join(lines))


# Sends PointerMoved MOVES times over one session-bus connection (dbus-send per call would
# measure its start-up), 20 ms apart, and prints the send times as CLOCK_REALTIME µs mod 2^32.
SENDER = r'''
import socket, struct, os, sys, time
moves = int(sys.argv[1])
addr = os.environ["DBUS_SESSION_BUS_ADDRESS"]
path = addr.split("path=", 1)[1].split(",", 1)[0]
s = socket.socket(socket.AF_UNIX)
s.connect(path)
s.sendall(b"\0AUTH EXTERNAL " + str(os.getuid()).encode().hex().encode() + b"\r\n")
assert s.recv(4096).startswith(b"OK")
s.sendall(b"BEGIN\r\n")
serial = 0
def pad(b, n):
    return b + b"\0" * (-len(b) % n)
def string(v):
    e = v.encode()
    return struct.pack("<I", len(e)) + e + b"\0"
def message(dest, path, iface, member, sig, body):
    global serial
    serial += 1
    fields = b""
    for code, typ, val in ((1, b"o", path), (2, b"s", iface), (3, b"s", member), (6, b"s", dest)):
        fields = pad(fields, 8) + bytes([code, 1]) + typ + b"\0" + string(val)
    if sig:
        fields = pad(fields, 8) + bytes([8, 1]) + b"g\0" + bytes([len(sig)]) + sig.encode() + b"\0"
    head = b"l\1\0\1" + struct.pack("<III", len(body), serial, len(fields)) + fields
    return pad(head, 8) + body
s.sendall(message("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                  "Hello", "", b""))
time.sleep(0.2)
s.setblocking(False)
out = []
for i in range(moves):
    x, y = 400 + (i * 7) % 400, 200 + (i * 5) % 300
    body = struct.pack("<ii", x, y)
    msg = message("de.kreuzlicht.Kreuzlicht", "/de/kreuzlicht/Kreuzlicht",
                  "de.kreuzlicht.Kreuzlicht", "PointerMoved", "ii", body)
    t = time.clock_gettime_ns(time.CLOCK_REALTIME) // 1000
    s.sendall(msg)
    out.append(t % (1 << 32))
    time.sleep(0.02)
    try:
        while s.recv(65536):
            pass
    except BlockingIOError:
        pass
print("\n".join(map(str, out)))
'''

if __name__ == "__main__":
    main()
