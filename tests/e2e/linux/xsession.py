"""A private X server for one end-to-end test, and a look at the program from outside.

Each session has its own Xvfb (a free display number picked by Xvfb itself), its own
XDG_CONFIG_HOME and, when asked, openbox (focus, frames) and picom (translucency). The
program is the real binary; everything here reads the X server (window tree, geometry,
properties) or the settings file, and drives the pointer and keyboard with XTest.
"""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from Xlib import X, XK, display as xdisplay, protocol
from Xlib.ext import xtest

PROGRAM = os.environ.get("KREUZLICHT", "build/linux/kreuzlicht")
SETTINGS_TITLE = "Kreuzlicht v1.0"
# Generous: under load the program may take seconds to store its settings on a busy disk.
TIMEOUT = 30.0

# Centres of the settings window's controls in its layout (96 dpi), from its client area's origin.
EDIT_ABSTAND = (167 + 60, 24 + 10)   # edtAbstand
EDIT_SHORTCUT = (167 + 60, 214 + 10)
BUTTON_APPLY = (8 + 140, 264 + 12)   # "Übernehmen"


def fail(message):
    print("FAIL:", message, file=sys.stderr)
    sys.exit(1)


def fail_on_sanitizer_reports(log_path):
    """Fails when the program's output at log_path holds a report of UndefinedBehaviorSanitizer,
    which (unlike ASan's, see tools/run-sanitized.sh) always goes to stderr."""
    try:
        with open(log_path, encoding="utf-8", errors="replace") as f:
            log = f.read()
    except FileNotFoundError:
        return
    if "runtime error:" in log:
        fail(f"undefined behaviour in the program:\n{log}")


def write_settings(path, values):
    """The settings file at path with the given {name: text}, as the program stores it."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write('Windows Registry Editor Version 5.00\n\n'
                '[HKEY_CURRENT_USER\\Software\\Kreuzlicht\\Settings]\n')
        for name, text in values.items():
            f.write(f'"{name}"="{text}"\n')


def wait_for(what, probe, timeout=TIMEOUT, interval=0.05, explain=None):
    """Polls probe() until it returns something truthy; fails with `what` on timeout, and with
    what explain() returns (a program's log, say) when given. The last look comes after the
    deadline: a test held up past it on a loaded machine still sees the state it waits for."""
    deadline = time.monotonic() + timeout
    while True:
        expired = time.monotonic() >= deadline
        last = probe()
        if last:
            return last
        if expired:
            fail(f"timed out waiting for {what} (last seen: {last!r})" +
                 (f"\n{explain()}" if explain else ""))
        time.sleep(interval)


def half(n):
    return int(n / 2)  # truncates toward zero


def expected_bars(x, y, gap, width, bottom, right, left=0, top=0):
    """The four bar rectangles (left, top, width, height) once the layout has settled, on a
    virtual desktop with those edges (for one at the origin: its height and width)."""
    h = half(width)
    return [
        (x - h, top, width, y - gap - top),
        (x - h, y + gap, width, bottom - (y + gap)),
        (left, y - h, x - gap - left, width),
        (x + gap, y - h, right - (x + gap), width),
    ]


def toggles(s, other, keys, expect_toggle):
    """Presses keys while other has the focus; the bars must toggle, or stay as they are."""
    s.focus(other)
    before = len(s.bars())
    s.key(*keys)
    if expect_toggle:
        wait_for(f"{'+'.join(keys)} to toggle", lambda: len(s.bars()) == 4 - before)
    else:
        time.sleep(0.5)
        if len(s.bars()) != before:
            fail(f"{'+'.join(keys)} toggled the bars")


def apply_text(s, win, edit, name, text):
    """Types text into the edit box at edit of the settings window win, applies it with
    "Übernehmen" and waits until the settings file holds it as name."""
    ox, oy = s.client_origin(win)
    s.click(ox + edit[0], oy + edit[1])
    s.key("Control_L", "a")
    s.type_text(text)
    s.click(ox + BUTTON_APPLY[0], oy + BUTTON_APPLY[1])
    wait_for(f"{name} {text!r} stored", lambda: (s.settings() or {}).get(name) == text)


def apply_shortcut(s, win, text):
    apply_text(s, win, EDIT_SHORTCUT, "ShortCut", text)


def visible_rects(rects):
    return sorted(r for r in rects if r[2] > 0 and r[3] > 0)


class Session:
    def __init__(self, width=1920, height=1080, wm=False, compositor=False):
        self.tmp = tempfile.mkdtemp(prefix="kreuzlicht-e2e-")
        self.config = os.path.join(self.tmp, "config")
        os.makedirs(self.config)
        self.settings_file = os.path.join(self.config, "kreuzlicht", "kreuzlicht.reg")
        self.procs = []
        self.program = None
        self.log_path = os.path.join(self.tmp, "kreuzlicht.log")
        read_fd, write_fd = os.pipe()
        xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", f"{width}x{height}x24",
             "-nolisten", "tcp"],
            pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.procs.append(xvfb)
        os.close(write_fd)
        with os.fdopen(read_fd) as f:
            number = f.readline().strip()
        if not number:
            fail("Xvfb did not start")
        self.name = ":" + number
        self.env = dict(os.environ, DISPLAY=self.name, XDG_CONFIG_HOME=self.config,
                        XDG_RUNTIME_DIR=os.path.join(self.tmp, "run"))
        os.makedirs(self.env["XDG_RUNTIME_DIR"], mode=0o700)
        self.d = xdisplay.Display(self.name)
        self.root = self.d.screen().root
        if wm:
            self.spawn(["openbox"])
            wait_for("openbox", lambda: self.root.get_full_property(
                self.d.intern_atom("_NET_SUPPORTING_WM_CHECK"), X.AnyPropertyType))
        if compositor:
            self.spawn(["picom", "--backend", "xrender", "--no-vsync"])
            time.sleep(0.5)

    def spawn(self, argv):
        p = subprocess.Popen(argv, env=self.env, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL)
        self.procs.append(p)
        return p

    # --- the program -----------------------------------------------------------------------

    def start(self, wait=True):
        log = open(self.log_path, "wb")
        self.program = subprocess.Popen([PROGRAM], env=self.env, stdout=log, stderr=log)
        if wait:
            wait_for("the settings window", self.settings_window)
            wait_for("four bars", lambda: len(self.bars()) == 4)
        return self.program

    def log(self):
        with open(self.log_path, "rb") as f:
            return f.read().decode("utf-8", "replace")

    def stop(self):
        if self.program and self.program.poll() is None:
            self.program.terminate()
            try:
                self.program.wait(5)
            except subprocess.TimeoutExpired:
                self.program.kill()
                self.program.wait()

    def close(self):
        self.stop()
        try:
            self.d.close()
        except Exception:
            pass
        for p in reversed(self.procs):
            if p.poll() is None:
                p.send_signal(signal.SIGTERM)
                try:
                    p.wait(5)
                except subprocess.TimeoutExpired:
                    p.kill()
        try:
            fail_on_sanitizer_reports(self.log_path)
        finally:
            shutil.rmtree(self.tmp, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, kind, value, traceback):
        if kind is not None:
            self.print_log()  # a failed check shows what the program said
        self.close()

    def print_log(self):
        if self.program and self.program.poll() is not None:
            print(f"--- the program ended with status {self.program.returncode}", file=sys.stderr)
        try:
            text = self.log()
        except FileNotFoundError:
            return
        if text:
            print(f"--- program output:\n{text}", file=sys.stderr)

    # --- reading windows -------------------------------------------------------------------

    def _walk(self, window):
        yield window
        for child in window.query_tree().children:
            yield from self._walk(child)

    def windows(self):
        try:
            return list(self._walk(self.root))
        except Exception:
            return []  # a window went away while we walked; the caller polls again

    def bar_windows(self):
        """The program's bars: override-redirect top-level windows of class kreuzlicht."""
        bars = []
        for w in self.root.query_tree().children:
            try:
                if not w.get_attributes().override_redirect:
                    continue
                cls = w.get_wm_class()
            except Exception:
                continue
            if cls and cls[0] == "kreuzlicht":
                bars.append(w)
        return bars

    def bars(self):
        """Mapped bars as (left, top, width, height), sorted."""
        rects = []
        for w in self.bar_windows():
            try:
                if w.get_attributes().map_state != X.IsViewable:
                    continue
                g = w.get_geometry()
            except Exception:
                continue
            rects.append((g.x, g.y, g.width, g.height))
        return sorted(rects)

    def opacities(self):
        atom = self.d.intern_atom("_NET_WM_WINDOW_OPACITY")
        values = []
        for w in self.bar_windows():
            p = w.get_full_property(atom, X.AnyPropertyType)
            values.append(p.value[0] if p else None)
        return values

    def find_titled(self, title, managed_only=False):
        for w in self.windows():
            try:
                if w.get_wm_name() != title:
                    continue
                attrs = w.get_attributes()
                if managed_only and attrs.override_redirect:
                    continue
                if attrs.map_state == X.IsViewable:
                    return w
            except Exception:
                continue
        return None

    def settings_window(self):
        return self.find_titled(SETTINGS_TITLE)

    def client_origin(self, window):
        """Where the window's client area starts on the screen, once a window manager (if
        any) has framed it and the position has stopped changing."""
        extents = self.d.intern_atom("_NET_FRAME_EXTENTS")
        if self.root.get_full_property(self.d.intern_atom("_NET_SUPPORTING_WM_CHECK"),
                                       X.AnyPropertyType):
            wait_for("the window frame",
                     lambda: window.get_full_property(extents, X.AnyPropertyType))
        last = None
        for _ in range(100):
            t = window.translate_coords(self.root, 0, 0)
            now = (-t.x, -t.y)
            if now == last:
                return now
            last = now
            time.sleep(0.1)
        return last

    def pixel(self, x, y):
        """The screen's colour at (x, y) as (r, g, b)."""
        img = self.root.get_image(x, y, 1, 1, X.ZPixmap, 0xFFFFFFFF)
        b, g, r = img.data[0], img.data[1], img.data[2]
        return r, g, b

    def store_settings(self, values):
        """Writes the settings file with the given {name: text} before the program starts."""
        write_settings(self.settings_file, values)

    def settings(self):
        """The settings file as {name: text}, or None while it does not exist."""
        try:
            with open(self.settings_file, encoding="utf-8") as f:
                text = f.read()
        except FileNotFoundError:
            return None
        values = {}
        # A long text is stored as UTF-16 bytes (hex(1)) over lines that end in a backslash.
        for line in text.replace("\\\n", "").splitlines():
            if line.startswith('"') and '"="' in line:
                name, _, value = line[1:].partition('"="')
                values[name] = value[:-1].replace('\\"', '"').replace("\\\\", "\\")
            elif line.startswith('"') and '"=hex(1):' in line:
                name, _, data = line[1:].partition('"=hex(1):')
                raw = bytes(int(b, 16) for b in data.replace(" ", "").split(","))
                values[name] = raw.decode("utf-16-le").rstrip("\0")
        return values

    # --- input -----------------------------------------------------------------------------

    def move(self, x, y):
        xtest.fake_input(self.d, X.MotionNotify, x=x, y=y)
        self.d.sync()

    def warp(self, x, y):
        self.root.warp_pointer(x, y)
        self.d.sync()

    def click(self, x, y):
        self.move(x, y)
        time.sleep(0.05)
        xtest.fake_input(self.d, X.ButtonPress, 1)
        self.d.sync()
        time.sleep(0.03)
        xtest.fake_input(self.d, X.ButtonRelease, 1)
        self.d.sync()
        time.sleep(0.2)  # focus moves on the click; keys sent at once could overtake it

    def keycode(self, name):
        code = self.d.keysym_to_keycode(XK.string_to_keysym(name))
        if not code:
            fail(f"no keycode for {name}")
        return code

    def key(self, *names):
        """Presses the keys in order and releases them in reverse (e.g. Control_L, q)."""
        codes = [self.keycode(n) for n in names]
        for kind, order in ((X.KeyPress, codes), (X.KeyRelease, list(reversed(codes)))):
            for c in order:
                xtest.fake_input(self.d, kind, c)
                self.d.sync()
                time.sleep(0.03)
        time.sleep(0.1)

    def type_text(self, text):
        subprocess.run(["xdotool", "type", "--delay", "30", "--file", "-"], input=text.encode(),
                       env=self.env, check=True)

    def send_close(self, window):
        """What a window manager sends when the user presses the close box."""
        protocols = self.d.intern_atom("WM_PROTOCOLS")
        delete = self.d.intern_atom("WM_DELETE_WINDOW")
        event = protocol.event.ClientMessage(window=window, client_type=protocols,
                                             data=(32, [delete, X.CurrentTime, 0, 0, 0]))
        window.send_event(event)
        self.d.sync()

    def other_window(self, name="Andere Anwendung", rect=(100, 100, 400, 300), events=0):
        """A plain client window of our own, mapped and (with a WM) focused."""
        x, y, w, h = rect
        win = self.root.create_window(x, y, w, h, 0, self.d.screen().root_depth,
                                      background_pixel=self.d.screen().white_pixel,
                                      event_mask=events)
        win.set_wm_name(name)
        win.map()
        self.d.sync()
        wait_for(f"window {name}", lambda: win.get_attributes().map_state == X.IsViewable)
        return win

    def focus(self, window):
        wait_for("focus", lambda: self._try_focus(window))

    def _try_focus(self, window):
        try:
            window.set_input_focus(X.RevertToParent, X.CurrentTime)
            self.d.sync()
            return self.d.get_input_focus().focus == window
        except Exception:
            return False
