"""A private headless sway for one Wayland end-to-end test, and a look at it from outside.

sway refuses to run as root, so as root everything here (sway, the session bus, the program
and the helpers) runs as an unprivileged user of the tests' own, created on first use. Each
session has a private XDG_RUNTIME_DIR (0700, owned by that user), its own session dbus-daemon,
its own XDG_CONFIG_HOME, and a sway on the headless backend with the pixman renderer and a
solid background drawn by swaybg. Screenshots come from grim as PPM.
"""
import os
import pwd
import shutil
import signal
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "linux"))
# Shared with the X11 tests.
from xsession import (TIMEOUT, expected_bars, fail, fail_on_sanitizer_reports,  # noqa: E402
                      wait_for, write_settings)

PROGRAM = os.environ.get("KREUZLICHT", "build/linux/kreuzlicht")
TEST_USER = "kreuzlicht-e2e"
SERVICE = "de.kreuzlicht.Kreuzlicht"
OBJECT = "/de/kreuzlicht/Kreuzlicht"


def test_user():
    """(uid, gid) to run the session as: ourselves, or as root the tests' own user."""
    if os.getuid() != 0:
        return os.getuid(), os.getgid()
    try:
        entry = pwd.getpwnam(TEST_USER)
    except KeyError:
        subprocess.run(["useradd", "--system", "--create-home", "--shell", "/usr/sbin/nologin",
                        TEST_USER], check=True)
        entry = pwd.getpwnam(TEST_USER)
    return entry.pw_uid, entry.pw_gid


def read_ppm(data):
    """(width, height, rgb bytes) of a binary PPM (P6, maxval 255)."""
    fields = []
    pos = 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos)
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    if fields[0] != b"P6" or fields[3] != b"255":
        fail(f"unexpected screenshot header {fields!r}")
    width, height = int(fields[1]), int(fields[2])
    return width, height, data[pos + 1:pos + 1 + width * height * 3]


class Screenshot:
    def __init__(self, data):
        self.width, self.height, self.rgb = read_ppm(data)

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.rgb[i:i + 3])

    def runs(self, y, color, tolerance=3):
        """The [start, end) column ranges of row y whose pixels are color."""
        return _runs(lambda x: self.pixel(x, y), self.width, color, tolerance)

    def column_runs(self, x, color, tolerance=3):
        """The [start, end) row ranges of column x whose pixels are color."""
        return _runs(lambda y: self.pixel(x, y), self.height, color, tolerance)


def _runs(pixel_at, length, color, tolerance):
    result, start = [], None
    for i in range(length + 1):
        hit = i < length and close(pixel_at(i), color, tolerance)
        if hit and start is None:
            start = i
        elif not hit and start is not None:
            result.append((start, i))
            start = None
    return result


def close(a, b, tolerance=3):
    return all(abs(p - q) <= tolerance for p, q in zip(a, b))


def blend(over, under, alpha):
    """over at opacity alpha/255 on top of under, as a compositor blends premultiplied colour."""
    return tuple(round(o * alpha / 255 + u * (255 - alpha) / 255) for o, u in zip(over, under))


class Session:
    """sway + session bus; use as a context manager. outputs: [(width, height, x, y)]."""

    def prepare(self, prefix):
        """The test user's private directories and the environment of everything it runs."""
        self.uid, self.gid = test_user()
        self.tmp = tempfile.mkdtemp(prefix=prefix)
        os.chmod(self.tmp, 0o755)
        self.runtime = os.path.join(self.tmp, "runtime")
        self.config = os.path.join(self.tmp, "config")
        self.home = os.path.join(self.tmp, "home")
        for d in (self.runtime, self.config, self.home):
            os.makedirs(d)
            os.chown(d, self.uid, self.gid)
        os.chmod(self.runtime, 0o700)
        self.procs = []
        self.program = None
        self.log_path = os.path.join(self.tmp, "kreuzlicht.log")
        self.env = {
            "PATH": "/usr/local/bin:/usr/bin:/bin",
            "HOME": self.home,
            "XDG_RUNTIME_DIR": self.runtime,
            "XDG_CONFIG_HOME": self.config,
            "XDG_SESSION_TYPE": "wayland",
            "LANG": "C.UTF-8",
        }
        # A sanitized build's options (where its reports go, its suppressions) reach the
        # program and the helpers too.
        for name in ("ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"):
            if name in os.environ:
                self.env[name] = os.environ[name]

    def __init__(self, outputs=((1280, 720, 0, 0),), background="#0000ff", extra_config="",
                 rerender=False, viewporter=True):
        self.prepare("kreuzlicht-wl-")
        self.env.update({
            "WLR_BACKENDS": "headless",
            "WLR_RENDERER": "pixman",
            "WLR_LIBINPUT_NO_DEVICES": "1",
            "WLR_HEADLESS_OUTPUTS": str(len(outputs)),
        })
        lines = ["xwayland disable", "default_border none", "focus_follows_mouse no"]
        for i, (w, h, x, y) in enumerate(outputs, 1):
            lines.append(f"output HEADLESS-{i} mode {w}x{h} position {x} {y} scale 1 "
                         f"bg {background} solid_color")
        lines.append(extra_config)
        sway_config = os.path.join(self.tmp, "sway.conf")
        with open(sway_config, "w") as f:
            f.write("\n".join(lines) + "\n")
        self.sway_log = open(os.path.join(self.tmp, "sway.log"), "w")
        self.start_bus()
        # NOTE: sway 1.7 misses the damage of a layer surface that moves or goes on a second
        # output: its old pixels stay in later frames and screenshots. rerender draws every
        # frame whole.
        debug = ["-D", "damage=rerender"] if rerender else []
        # viewporter False: sway without wp_viewporter (hide_viewporter.c preloaded).
        sway_env = self.env if viewporter else dict(
            self.env, LD_PRELOAD=os.environ["KREUZLICHT_HIDE_VIEWPORTER"])
        self.procs.append(self.spawn(["sway", *debug, "--config", sway_config], env=sway_env,
                                     stdout=self.sway_log, stderr=subprocess.STDOUT))
        socket = wait_for("the sway socket", self.find_socket)
        self.env["WAYLAND_DISPLAY"] = socket
        self.env["SWAYSOCK"] = wait_for("sway's IPC socket", self.find_ipc)
        self.outputs = outputs

    def find_socket(self):
        for name in os.listdir(self.runtime):
            if name.startswith("wayland-") and not name.endswith(".lock"):
                return name
        return None

    def find_ipc(self):
        for name in os.listdir(self.runtime):
            if name.startswith("sway-ipc.") and name.endswith(".sock"):
                return os.path.join(self.runtime, name)
        return None

    def start_bus(self):
        read_fd, write_fd = os.pipe()
        bus = self.spawn(["dbus-daemon", "--session", "--nofork", "--nopidfile",
                          f"--print-address={write_fd}"], pass_fds=(write_fd,))
        os.close(write_fd)
        with os.fdopen(read_fd) as f:
            address = f.readline().strip()
        if not address:
            fail("the session bus did not start")
        self.procs.append(bus)
        self.env["DBUS_SESSION_BUS_ADDRESS"] = address

    def spawn(self, argv, env=None, **kwargs):
        """Starts argv as the session's user in the session's environment."""
        uid, gid = self.uid, self.gid

        def drop():
            if os.getuid() == 0:
                os.setgroups([])
                os.setgid(gid)
                os.setuid(uid)

        kwargs.setdefault("stdout", subprocess.DEVNULL)
        kwargs.setdefault("stderr", subprocess.DEVNULL)
        return subprocess.Popen(argv, env=env or self.env, preexec_fn=drop, cwd=self.tmp,
                                **kwargs)

    def run(self, argv, env=None, timeout=TIMEOUT):
        p = self.spawn(argv, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        try:
            out, err = p.communicate(timeout=timeout)
        except subprocess.TimeoutExpired:
            p.kill()
            p.communicate()
            fail(f"{argv} did not end within {timeout} s")
        return subprocess.CompletedProcess(argv, p.returncode, out.decode(), err.decode())

    def swaymsg(self, *args):
        return self.run(["swaymsg", *args])

    def store_settings(self, values):
        """The settings file with the given {name: text}, for the program to find at start."""
        path = os.path.join(self.config, "kreuzlicht", "kreuzlicht.reg")
        write_settings(path, values)
        for p in (os.path.dirname(path), path):
            os.chown(p, self.uid, self.gid)

    def start(self, *args, qt="offscreen", service=True):
        """Starts the program; its stderr goes to a log (see log()). Waits for its D-Bus service
        unless service is False."""
        env = dict(self.env, QT_QPA_PLATFORM=qt)
        self.log_file = open(self.log_path, "w")
        os.chmod(self.log_path, 0o666)
        self.program = self.spawn([os.path.abspath(PROGRAM), *args], env=env,
                                  stdout=self.log_file, stderr=subprocess.STDOUT)
        if service:
            wait_for("the program's D-Bus service", self.service_up)

    def service_up(self):
        if self.program.poll() is not None:
            fail(f"the program ended with {self.program.returncode}: {self.log()}")
        return self.has_owner(SERVICE)

    def has_owner(self, name):
        """Whether name is owned on the session's bus."""
        r = self.run(["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                      "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner",
                      f"string:{name}"])
        return "boolean true" in r.stdout

    def log(self):
        with open(self.log_path, encoding="utf-8", errors="replace") as f:
            return f.read()

    def move(self, x, y):
        """Reports a pointer position to the program, as a position source does."""
        r = self.run(["dbus-send", "--session", "--print-reply", f"--dest={SERVICE}", OBJECT,
                      f"{SERVICE}.PointerMoved", f"int32:{x}", f"int32:{y}"])
        if r.returncode != 0:
            fail(f"PointerMoved was not delivered: {r.stderr}")

    def virtual_pointer(self):
        """A virtual pointer on sway's seat (virtual_click.c) across the first output, once it
        is ready; each line "x y" written to it is a click there. Start it well before its
        clicks (see virtual_click.c)."""
        width, height = self.outputs[0][:2]
        clicker = self.spawn([os.environ["KREUZLICHT_VIRTUAL_CLICK"], str(width), str(height)],
                             stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE, text=True)
        self.procs.append(clicker)
        if clicker.stdout.readline().strip() != "ready":
            fail(f"virtual_click did not start: {clicker.communicate()}")
        return clicker

    def screenshot(self):
        path = os.path.join(self.home, "shot.ppm")
        r = self.run(["grim", "-t", "ppm", path])
        if r.returncode != 0:
            fail(f"grim failed: {r.stderr}")
        with open(path, "rb") as f:
            return Screenshot(f.read())

    def close(self):
        for p in [self.program] + self.procs[::-1]:
            if p is None or p.poll() is not None:
                continue
            p.send_signal(signal.SIGTERM)
            try:
                p.wait(timeout=5)
            except subprocess.TimeoutExpired:
                p.kill()
                p.wait()
        self.sway_log.close()
        try:
            fail_on_sanitizer_reports(self.log_path)
        finally:
            if os.environ.get("KREUZLICHT_KEEP_SESSION"):
                print("session kept in", self.tmp)
            else:
                shutil.rmtree(self.tmp, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
        return False


def lines_of(path):
    with open(path) as f:
        return f.read().splitlines()


def check_presses(window_out, want):
    """Waits until the native window (solid_window.c, its stdout in window_out) has reported
    as many presses as want, then checks they are want."""
    def presses():
        got = [line for line in lines_of(window_out) if line.startswith("press")]
        return got if len(got) >= len(want) else None

    got = wait_for(f"the window's presses {want} (a bar caught some)", presses)
    if got != want:
        fail(f"the window got presses {got}, wanted {want}")


# The cross of the default look, as a screenshot shows it.
LIME = (0, 255, 0)  # the default bar colour
ALPHA = 127  # 255 - the stored transparency 128
GAP, WIDTH = 100, 80  # the defaults
LIME_ON_BLUE = blend(LIME, (0, 0, 255), ALPHA)  # a bar over the sessions' background


def bar_shown(s, color=LIME_ON_BLUE):
    """Whether the top bar of the cross at (600, 300) shows, in color."""
    return close(s.screenshot().pixel(600, 100), color)


def check_cross(s, x, y, under):
    """Waits until the cross of the default bars stands at (x, y) on a 1280x720 output, over
    under, then checks each bar's thickness and what is below outside them."""
    bar = blend(LIME, under, ALPHA)
    w, h = 1280, 720
    bars = dict(zip(("top", "bottom", "left", "right"), expected_bars(x, y, GAP, WIDTH, h, w)))

    def matches(runs, want):
        # NOTE: sway 1.7's pixman renderer may leave the last row or column of a 1x1 buffer
        # stretched by wp_viewporter unpainted; the surface itself has the full size.
        return len(runs) == len(want) and all(
            a == c and d - 1 <= b <= d for (a, b), (c, d) in zip(runs, want))

    def settled():
        shot = s.screenshot()
        rows = shot.runs(y, bar)
        cols = shot.column_runs(x, bar)
        want_rows = [(0, bars["left"][2]), (bars["right"][0], w)]
        want_cols = [(0, bars["top"][3]), (bars["bottom"][1], h)]
        return (rows, cols) if matches(rows, want_rows) and matches(cols, want_cols) else None

    rows, cols = wait_for(f"the cross at ({x}, {y}) over {under}", settled)
    shot = s.screenshot()
    # The thickness, across each bar, and the colour below outside them.
    for name, (left, top, bw, bh) in bars.items():
        cx, cy = left + bw // 2, top + bh // 2
        if bw == WIDTH and not any(matches([r], [(left, left + bw)]) for r in shot.runs(cy, bar)):
            fail(f"{name} bar: row {cy} has runs {shot.runs(cy, bar)}, wanted {(left, left + bw)}")
        if bh == WIDTH and not any(
                matches([r], [(top, top + bh)]) for r in shot.column_runs(cx, bar)):
            fail(f"{name} bar: column {cx} has runs {shot.column_runs(cx, bar)}, "
                 f"wanted {(top, top + bh)}")
    for px, py in [(x, y), (10, 10), (w - 10, h - 10)]:
        if not close(shot.pixel(px, py), under):
            fail(f"pixel {(px, py)} is {shot.pixel(px, py)}, wanted what is below: {under}")
