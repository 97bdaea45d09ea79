"""What the Linux program opens to the rest of the session, used the way a careless or hostile
process or user would: the instance socket, second starts, the runtime directory, the display,
the compositor and the D-Bus service. In every case the program answers in time, ends when
asked, and no other process or user can freeze it or steer it.

    test_hostile_input.py [NAME...]   runs the cases whose names contain one of the words

Cases marked "root" need another user (root makes files of `nobody`); without root they are
left out, and say so."""
import os
import select
import signal
import socket
import subprocess
import sys
import time

import waysession as ws  # puts the X11 tests' directory on the path
import xsession as xs  # noqa: E402

NOBODY = 65534
NOT_ANSWERING = "antwortet aber nicht"
SECOND_START_DEADLINE = 30  # seconds; the program's own deadline is 5 s


def second_start(env, timeout=SECOND_START_DEADLINE):
    """Starts the program once more; fails when it does not end in time."""
    try:
        return subprocess.run([xs.PROGRAM], env=env, capture_output=True, timeout=timeout)
    except subprocess.TimeoutExpired:
        xs.fail("a second start did not end")


def expect_answered(env, what):
    r = second_start(env)
    if r.returncode != 0:
        xs.fail(f"{what}: second start ended with {r.returncode}, {r.stderr.decode()!r}")


def sockets_in(directory):
    return [os.path.join(directory, n) for n in os.listdir(directory) if n.endswith(".socket")]


def instance_socket(s):
    return xs.wait_for("the instance socket", lambda: sockets_in(s.env["XDG_RUNTIME_DIR"]))[0]


def follows(s, x, y):
    want = xs.visible_rects(xs.expected_bars(x, y, 100, 80, 1080, 1920))
    s.move(x, y)
    xs.wait_for(f"the bars at ({x}, {y})", lambda: xs.visible_rects(s.bars()) == want)


def as_nobody():
    os.setgroups([])
    os.setgid(NOBODY)
    os.setuid(NOBODY)


# --- 1: the instance socket --------------------------------------------------------------------

def silent_clients():
    """Clients that connect and say nothing, or too much, or garbage, cost the program nothing:
    the bars follow the pointer (none was toggled) and a second start is answered."""
    with xs.Session() as s:
        s.start()
        path = instance_socket(s)
        held = []
        # Half or misspelt toggles toggle nothing: the bars still follow.
        for data in [b""] * 20 + [b"sh", b"garbage\n", b"show" * 4000, b"toggl", b"toggle!\n",
                                  b"toggle" * 4000]:
            c = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            c.setblocking(False)
            try:
                c.connect(path)
                c.send(data)
            except (BlockingIOError, OSError):
                pass  # a full backlog, or already dropped
            held.append(c)
        follows(s, 700, 500)
        expect_answered(s.env, "silent clients")
        follows(s, 900, 300)
        for c in held:
            c.close()


# --- 2: second starts that cannot be answered --------------------------------------------------

def stopped_first():
    """Seven second starts while the first copy is stopped, the last ones with its backlog
    full: each ends within the deadline, says that the running copy does not answer, and exits
    non-zero."""
    with xs.Session() as s:
        s.start()
        path = instance_socket(s)
        s.program.send_signal(signal.SIGSTOP)
        filler = []
        try:
            def start():
                return subprocess.Popen([xs.PROGRAM], env=s.env, stdout=subprocess.PIPE,
                                        stderr=subprocess.PIPE)
            starts = [start() for _ in range(5)]
            while True:  # the rest of the backlog
                c = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
                c.setblocking(False)
                filler.append(c)
                try:
                    c.connect(path)
                except BlockingIOError:
                    break
            starts += [start() for _ in range(2)]
            for i, p in enumerate(starts):
                try:
                    _, err = p.communicate(timeout=SECOND_START_DEADLINE)
                except subprocess.TimeoutExpired:
                    p.kill()
                    xs.fail(f"start {i + 1} beside a stopped copy did not end")
                if p.returncode == 0 or NOT_ANSWERING not in err.decode():
                    xs.fail(f"start {i + 1}: status {p.returncode}, {err.decode()!r}")
        finally:
            s.program.send_signal(signal.SIGCONT)
            for c in filler:
                c.close()
        expect_answered(s.env, "after the first copy went on")


# --- 3: runtime directories and display names -------------------------------------------------

def runtime_dir(kind):
    """XDG_RUNTIME_DIR unset, a file, missing, or too long for a socket address: the program
    falls back to a private directory of its own, and a second start is still answered."""
    def case():
        with xs.Session() as s:
            s.env["TMPDIR"] = os.path.join(s.tmp, "tmp")
            os.makedirs(s.env["TMPDIR"])
            if kind == "unset":
                del s.env["XDG_RUNTIME_DIR"]
            elif kind == "file":
                s.env["XDG_RUNTIME_DIR"] = os.path.join(s.tmp, "a-file")
                open(s.env["XDG_RUNTIME_DIR"], "w").close()
            elif kind == "missing":
                s.env["XDG_RUNTIME_DIR"] = os.path.join(s.tmp, "missing")
            else:
                deep = os.path.join(s.tmp, *["verzeichnis-mit-langem-namen"] * 4)
                os.makedirs(deep, mode=0o700)
                s.env["XDG_RUNTIME_DIR"] = deep
            s.start()
            expect_answered(s.env, f"runtime directory {kind}")
            if len(s.bars()) != 4:
                xs.fail(f"bars after the second start: {s.bars()}")
            private = os.path.join(s.env["TMPDIR"], f"kreuzlicht-{os.geteuid()}")
            st = os.lstat(private)
            if st.st_uid != os.geteuid() or st.st_mode & 0o777 != 0o700:
                xs.fail(f"the private directory has owner {st.st_uid}, mode {st.st_mode:o}")
    return case


def display_spellings():
    """Every spelling of one display is one display; a WAYLAND_DISPLAY left over in an X11
    session changes nothing."""
    with xs.Session() as s:
        s.start()
        n = s.name[1:]
        for spelling in [f"unix:{n}", f":{n}.0", f"localhost:{n}.0", f"/tmp/.X11-unix/X{n}"]:
            expect_answered(dict(s.env, DISPLAY=spelling), f"DISPLAY={spelling}")
        expect_answered(dict(s.env, WAYLAND_DISPLAY="wayland-9", XDG_SESSION_TYPE="x11"),
                        "WAYLAND_DISPLAY in an X11 session")
        if len(s.bars()) != 4:
            xs.fail(f"bars after the second starts: {s.bars()}")


# --- 4: trust ---------------------------------------------------------------------------------

IMPOSTOR = r"""
import fcntl, os, socket, sys
base = sys.argv[1]
lock = open(base + ".lock", "w")
fcntl.flock(lock, fcntl.LOCK_EX)
server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
server.bind(base + ".socket")
server.listen(16)
print("ready", flush=True)
while True:
    c, _ = server.accept()
    c.recv(64)
    c.sendall(b"ok\n")
    print("asked", flush=True)
    c.close()
"""


def foreign_directory():
    """root: a shared directory of another user, where that user holds the lock and answers
    every start: the program does not take its word, and runs in a directory of its own."""
    with xs.Session() as s:
        shared = os.path.join(s.tmp, "shared")
        os.mkdir(shared)
        os.chmod(shared, 0o1777)
        os.chown(shared, NOBODY, NOBODY)
        os.chmod(s.tmp, 0o755)
        impostor = subprocess.Popen(
            [sys.executable, "-c", IMPOSTOR, os.path.join(shared, f"kreuzlicht-x-{s.name[1:]}")],
            preexec_fn=as_nobody, stdout=subprocess.PIPE, text=True)
        s.procs.append(impostor)
        if impostor.stdout.readline().strip() != "ready":
            xs.fail("the impostor did not start")
        s.env["XDG_RUNTIME_DIR"] = shared
        s.env["TMPDIR"] = os.path.join(s.tmp, "tmp")
        os.makedirs(s.env["TMPDIR"])
        s.start()
        expect_answered(s.env, "beside the impostor")
        if select.select([impostor.stdout], [], [], 0.5)[0]:
            xs.fail("the program asked the other user's socket")


def planted_link():
    """A link where the lock goes is not followed: its target is not created, and the program
    runs in a directory of its own."""
    with xs.Session() as s:
        s.env["TMPDIR"] = os.path.join(s.tmp, "tmp")
        os.makedirs(s.env["TMPDIR"])
        victim = os.path.join(s.tmp, "victim")
        os.symlink(victim, os.path.join(s.env["XDG_RUNTIME_DIR"], f"kreuzlicht-x-{s.name[1:]}.lock"))
        s.start()
        if os.path.lexists(victim):
            xs.fail("the program created the link's target")
        expect_answered(s.env, "beside the link")


def foreign_hyprland():
    """root: a Hyprland socket in /tmp of another user, answering positions, is never asked."""
    signature = f"kreuzlicht_e2e_foreign_{os.getpid()}"
    base = os.path.join("/tmp", "hypr", signature)
    made_hypr = not os.path.exists(os.path.dirname(base))
    os.makedirs(base, exist_ok=True)
    for d in ([os.path.dirname(base)] if made_hypr else []) + [base]:
        os.chmod(d, 0o755)  # anybody may look in
    server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    try:
        server.bind(os.path.join(base, ".socket.sock"))
        os.chmod(os.path.join(base, ".socket.sock"), 0o777)  # anybody may connect
        server.listen(16)
        server.setblocking(False)
        with ws.Session() as s:
            if os.getuid() == s.uid:
                print("  (skipped: the session runs as ourselves)")
                return
            s.env["HYPRLAND_INSTANCE_SIGNATURE"] = signature
            s.start()
            xs.wait_for("the notice of no position source",
                        lambda: "meldet Kreuzlicht die Position des Mauszeigers nicht" in s.log())
            try:
                server.accept()
                xs.fail("the program asked another user's Hyprland socket")
            except BlockingIOError:
                pass
    finally:
        server.close()
        subprocess.run(["rm", "-rf", base], check=False)
        if made_hypr:
            try:
                os.rmdir(os.path.dirname(base))
            except OSError:
                pass  # another run's socket is there too


# --- 6: the display ---------------------------------------------------------------------------

def unreachable(kind):
    """A display that is not there, or one that does not let us in: the German message, exit 1,
    nothing left in the runtime directory."""
    def case():
        with xs.Session() as s:
            env = dict(s.env)
            if kind == "missing":
                number = next(n for n in range(7977, 8077)
                              if not os.path.exists(f"/tmp/.X11-unix/X{n}"))
                env["DISPLAY"] = f":{number}"
            else:
                s.procs.append(locked_xvfb(s, env))
            try:
                r = subprocess.run([xs.PROGRAM], env=env, capture_output=True, timeout=30)
            except subprocess.TimeoutExpired:
                xs.fail(f"{kind} display: the program did not end")
            err = r.stderr.decode()
            if r.returncode != 1 or "antwortet nicht oder lässt Kreuzlicht nicht zu" not in err:
                xs.fail(f"{kind} display: status {r.returncode}, {err!r}")
            if sockets_in(env["XDG_RUNTIME_DIR"]):
                xs.fail(f"{kind} display: a socket was left behind")
    return case


def locked_xvfb(s, env):
    """An Xvfb that lets in only clients with its cookie; env gets its display, no cookie."""
    cookie = os.path.join(s.tmp, "xauth")
    # FamilyWild, no address, no display number: the server takes every cookie in its file.
    name, data = b"MIT-MAGIC-COOKIE-1", os.urandom(16)
    with open(cookie, "wb") as f:
        f.write((65535).to_bytes(2, "big"))
        for field in (b"", b"", name, data):
            f.write(len(field).to_bytes(2, "big") + field)
    read_fd, write_fd = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-auth", cookie, "-nolisten",
                             "tcp"], pass_fds=(write_fd,), stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    os.close(write_fd)
    with os.fdopen(read_fd) as f:
        env["DISPLAY"] = ":" + f.readline().strip()
    env["XAUTHORITY"] = os.path.join(s.tmp, "no-cookie")
    return xvfb


# --- 7, 8: the Wayland connection -------------------------------------------------------------

def compositor_dies():
    """The compositor ends under the program (its settings window on another Qt platform): the
    program ends too, with the German message and exit code 1."""
    with ws.Session() as s:
        s.start()
        sway = next(p for p in s.procs if p.args[0] == "sway")
        sway.send_signal(signal.SIGKILL)
        try:
            code = s.program.wait(xs.TIMEOUT)
        except subprocess.TimeoutExpired:
            xs.fail(f"the program outlived its compositor: {s.log()!r}")
        if code != 1 or "Wayland-Compositor ist abgebrochen" not in s.log():
            xs.fail(f"status {code}, {s.log()!r}")


BURST = r"""
import dbus, dbus.lowlevel
bus = dbus.SessionBus()
for _ in range(600):
    m = dbus.lowlevel.MethodCallMessage("de.kreuzlicht.Kreuzlicht", "/de/kreuzlicht/Kreuzlicht",
                                        "de.kreuzlicht.Kreuzlicht", "Toggle")
    m.set_no_reply(True)
    bus.send_message(m)
bus.flush()
"""


def toggle_burst():
    """600 Toggle calls in a burst (a held key bound to `kreuzlicht --toggle`): the program
    stays, shows what an even number of toggles leaves, and the next toggle hides the bars."""
    with ws.Session() as s:
        s.start()
        s.move(600, 300)
        ws.wait_for("the top bar", lambda: ws.bar_shown(s))
        # Stopped while the calls come in, the program finds them all waiting at once.
        s.program.send_signal(signal.SIGSTOP)
        try:
            r = s.run([sys.executable, "-c", BURST])
        finally:
            s.program.send_signal(signal.SIGCONT)
        if r.returncode != 0:
            xs.fail(f"the burst was not sent: {r.stderr}")
        s.move(610, 310)  # answered only once the burst is through
        time.sleep(0.5)
        if s.program.poll() is not None:
            xs.fail(f"the program ended with {s.program.returncode}: {s.log()!r}")
        ws.wait_for("the bars after an even burst", lambda: ws.bar_shown(s))
        r = s.run([xs.PROGRAM, "--toggle"])
        if r.returncode != 0:
            xs.fail(f"--toggle after the burst: {r.returncode}, {r.stderr!r}")
        ws.wait_for("the bars to go", lambda: not ws.bar_shown(s))


CASES = [
    ("silent and garbage clients on the instance socket", silent_clients, False),
    ("seven second starts beside a stopped copy", stopped_first, False),
    ("XDG_RUNTIME_DIR unset", runtime_dir("unset"), False),
    ("XDG_RUNTIME_DIR a file", runtime_dir("file"), False),
    ("XDG_RUNTIME_DIR missing", runtime_dir("missing"), False),
    ("XDG_RUNTIME_DIR too long for a socket", runtime_dir("long"), False),
    ("spellings of one display", display_spellings, False),
    ("a runtime directory of another user", foreign_directory, True),
    ("a link where the lock goes", planted_link, False),
    ("a Hyprland socket of another user", foreign_hyprland, True),
    ("a display that is not there", unreachable("missing"), False),
    ("a display that does not let us in", unreachable("locked"), False),
    ("the compositor dies", compositor_dies, False),
    ("a burst of 600 toggles", toggle_burst, False),
]

wanted = sys.argv[1:]
for name, case, needs_root in CASES:
    if wanted and not any(w in name for w in wanted):
        continue
    if needs_root and os.geteuid() != 0:
        print(f"{name}: skipped (needs root for another user)")
        continue
    started = time.monotonic()
    case()
    print(f"{name}: ok ({time.monotonic() - started:.1f} s)")
print("ok")
