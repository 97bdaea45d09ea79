"""Today's desktops, each started headless inside a Debian test root (tools/test-root.sh), for the
end-to-end tests of test_desktops.py: sway 1.10, labwc, Mir 2.20, KWin 6.3 and GNOME Shell 48 in
the Debian 13 root, sway 1.12 in the sid root.

Each session is waysession's: an unprivileged user with a private XDG_RUNTIME_DIR (0700), a
session bus of its own, and the program's settings in a private XDG_CONFIG_HOME. On top of it
each desktop gives the tests the same few things: the program started on it, the pointer moved
through the compositor itself (a wlroots virtual pointer, KWin's fake input, Mutter's remote
desktop), the bars as the desktop shows them, and clicks."""
import glob
import json
import os
import socket
import subprocess
import sys
import time

import kwinsession
import waysession as ws

HERE = os.path.dirname(os.path.abspath(__file__))
BLUE = (0, 0, 255)


class WlrootsPointer:
    """The pointer of a wlroots compositor, moved by a virtual pointer (virtual_click.c)."""

    def move_pointer(self, x, y):
        self._pointer_command(f"m {x} {y}", "moved")

    def click(self, x, y):
        self._pointer_command(f"{x} {y}", "clicked")

    def _pointer_command(self, line, answer):
        if getattr(self, "pointer", None) is None:
            self.pointer = self.virtual_pointer()
        self.pointer.stdin.write(line + "\n")
        self.pointer.stdin.flush()
        if self.pointer.stdout.readline().strip() != answer:
            ws.fail(f"the virtual pointer did not take {line!r}: {self.pointer.communicate()}")

    def virtual_pointer(self):
        width = max(x + w for w, h, x, y in self.outputs)
        height = max(y + h for w, h, x, y in self.outputs)
        pointer = self.spawn([os.environ["KREUZLICHT_VIRTUAL_CLICK"], str(width), str(height)],
                             stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE, text=True)
        self.procs.append(pointer)
        if pointer.stdout.readline().strip() != "ready":
            ws.fail(f"virtual_click did not start: {pointer.communicate()}")
        return pointer


class Sway(WlrootsPointer, ws.Session):
    """sway (1.10 in Debian 13, 1.12 in sid) on the headless backend."""

    def __init__(self, outputs=((1280, 720, 0, 0),), scales=None):
        scales = scales or [1] * len(outputs)
        lines = [f"output HEADLESS-{i} scale {scale}" for i, scale in enumerate(scales, 1)]
        super().__init__(outputs=outputs, background="#0000ff", extra_config="\n".join(lines))
        self.pointer = None

    def output_screenshot(self, index):
        """A screenshot of the output HEADLESS-index alone, in its own (scaled) pixels."""
        path = os.path.join(self.home, "output.ppm")
        r = self.run(["grim", "-t", "ppm", "-o", f"HEADLESS-{index}", path])
        if r.returncode != 0:
            ws.fail(f"grim failed: {r.stderr}")
        with open(path, "rb") as f:
            return ws.Screenshot(f.read())


class Labwc(WlrootsPointer, ws.Session):
    """labwc on the headless backend, its one output at wlroots' headless size (1280x720), a
    blue background drawn by swaybg."""

    def __init__(self):
        self.prepare("kreuzlicht-labwc-")
        self.env.update({"WLR_BACKENDS": "headless", "WLR_RENDERER": "pixman",
                         "WLR_LIBINPUT_NO_DEVICES": "1", "WLR_HEADLESS_OUTPUTS": "1"})
        config = os.path.join(self.tmp, "labwc")
        os.makedirs(config)
        with open(os.path.join(config, "rc.xml"), "w") as f:
            # Windows maximized without decorations, as a tiling compositor shows them.
            f.write('<?xml version="1.0"?>\n<labwc_config><windowRules>'
                    '<windowRule identifier="*" serverDecoration="no">'
                    '<action name="Maximize"/></windowRule></windowRules></labwc_config>\n')
        self.sway_log = open(os.path.join(self.tmp, "labwc.log"), "w")
        self.start_bus()
        self.procs.append(self.spawn(["labwc", "--config-dir", config], stdout=self.sway_log,
                                     stderr=subprocess.STDOUT))
        self.env["WAYLAND_DISPLAY"] = ws.wait_for("labwc's socket", self.find_socket)
        self.outputs = ((1280, 720, 0, 0),)
        self.pointer = None
        self.procs.append(self.spawn(["swaybg", "--color", "#0000ff"]))
        ws.wait_for("the background", lambda: ws.close(self.screenshot().pixel(640, 360), BLUE))


class Mir(WlrootsPointer, ws.Session):
    """Mir (miral-kiosk) on its virtual display platform, one 1280x720 output, every window
    fullscreen. Mir offers layer-shell, screencopy (grim) and the virtual pointer only when
    asked."""

    def __init__(self):
        self.prepare("kreuzlicht-mir-")
        self.sway_log = open(os.path.join(self.tmp, "mir.log"), "w")
        self.start_bus()
        self.procs.append(self.spawn(
            ["miral-kiosk", "--platform-display-libs", "mir:virtual", "--virtual-output",
             "1280x720", "--add-wayland-extensions",
             "zwlr_layer_shell_v1:zwlr_screencopy_manager_v1:zwlr_virtual_pointer_manager_v1"],
            stdout=self.sway_log, stderr=subprocess.STDOUT))
        self.env["WAYLAND_DISPLAY"] = ws.wait_for("Mir's socket", self.find_socket)
        self.outputs = ((1280, 720, 0, 0),)
        self.pointer = None


class KWin6(kwinsession.KWinSession):
    """KWin 6 (kwin_wayland --virtual): no screenshots here (its screenshot effect needs
    OpenGL), so the bars are read from KWin's own list of windows."""

    ARGS = ["--no-lockscreen"]  # with its global shortcuts (kglobalaccel), for the portal
    # NOTE: the portal picks its KDE backend by XDG_CURRENT_DESKTOP; KDE_FULL_SESSION together
    # with KDE_SESSION_VERSION makes KWin crash here.
    ENV = {"XDG_CURRENT_DESKTOP": "KDE"}

    def __init__(self):
        super().__init__()
        # The bus started before KWin: services it starts from now on (the portals, which
        # are Qt programs on KWin's display) are told where KWin is.
        r = self.run(["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                      "/org/freedesktop/DBus", "org.freedesktop.DBus.UpdateActivationEnvironment",
                      "dict:string:string:WAYLAND_DISPLAY,wayland-kwin,QT_QPA_PLATFORM,wayland"])
        if r.returncode != 0:
            ws.fail(f"UpdateActivationEnvironment: {r.stderr}")

    def click(self, x, y):
        self.move_pointer(x, y, click=True)

    def windows(self):
        """KWin's windows as dicts (class, caption, x, y, width, height, layer)."""
        r = self.run([sys.executable, os.path.join(HERE, "kwinwindows.py")])
        if r.returncode != 0:
            ws.fail(f"KWin's window list: {r.stderr}")
        return json.loads(r.stdout)


SYSTEM_BUS = "/run/dbus/system_bus_socket"


def answers(path):
    """Whether a server listens on the Unix socket at path."""
    with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as s:
        try:
            s.connect(path)
            return True
        except OSError:
            return False


class Gnome(ws.Session):
    """GNOME Shell 48 headless on one virtual monitor, Xwayland on demand. The program runs
    there on X11 (Mutter has no layer-shell); the pointer moves through Mutter's remote desktop
    session (gnome_pointer.py), screenshots come from GNOME Shell itself (gnomeshot.py)."""

    def __init__(self, width=1280, height=720):
        self.prepare("kreuzlicht-gnome-")
        self.env.update({"XDG_CURRENT_DESKTOP": "GNOME", "XDG_SESSION_DESKTOP": "gnome",
                         "GSETTINGS_BACKEND": "memory"})
        # Mutter puts Xwayland's socket there and, as the session's user, cannot make it.
        os.makedirs("/tmp/.X11-unix", exist_ok=True)
        os.chmod("/tmp/.X11-unix", 0o1777)
        self.sway_log = open(os.path.join(self.tmp, "gnome-shell.log"), "w")
        # GNOME Shell does not start without a system bus; the test root's /run is its own.
        # An earlier session of this run (a benchmark's) may have left its bus's socket.
        if os.getuid() == 0 and not answers(SYSTEM_BUS):
            os.makedirs("/run/dbus", exist_ok=True)
            if os.path.exists(SYSTEM_BUS):
                os.remove(SYSTEM_BUS)
            self.procs.append(subprocess.Popen(["dbus-daemon", "--system", "--nofork",
                                                "--nopidfile"]))
            ws.wait_for("the system bus", lambda: answers(SYSTEM_BUS))
        self.start_bus()
        self.procs.append(self.spawn(
            ["gnome-shell", "--headless", "--wayland", "--virtual-monitor", f"{width}x{height}"],
            stdout=self.sway_log, stderr=subprocess.STDOUT))
        self.env["WAYLAND_DISPLAY"] = ws.wait_for("Mutter's socket", self.find_socket, 60)
        for name in ("org.gnome.Shell", "org.gnome.Mutter.RemoteDesktop"):
            ws.wait_for(f"{name} on the bus", lambda: self.has_owner(name), 60)
        # NOTE: an Escape before GNOME Shell has logged its start may cut its opening short:
        # the shell then never ends its start, and from then on no X window gets the pointer
        # (on 48, in about one run of four when the Escape came that early).
        deadline = time.monotonic() + 120
        while not self.shell_started():
            if time.monotonic() > deadline:
                ws.fail(f"GNOME Shell did not log its start in 120 s: {self.shell_log()[-3000:]}")
            time.sleep(0.1)
        self.outputs = ((width, height, 0, 0),)
        self.pointer = None

    def shell_log(self):
        with open(self.sway_log.name, encoding="utf-8", errors="replace") as f:
            return f.read()

    def shell_started(self):
        """Whether GNOME Shell has logged its start, which it does once its opening is over."""
        return "GNOME Shell started at" in self.shell_log()

    def leave_overview(self):
        """Closes the overview, where GNOME Shell starts (Escape, as a user would)."""
        self._pointer_command("esc", "pressed")

    def find_socket(self):
        name = super().find_socket()
        return name if name and name != "wayland-0-lock" else None

    def x_display(self):
        """Mutter's Xwayland: DISPLAY and XAUTHORITY for X clients, once it listens."""
        sockets = glob.glob("/tmp/.X11-unix/X*")
        auth = glob.glob(os.path.join(self.runtime, ".mutter-Xwaylandauth.*"))
        if not sockets or not auth:
            return None
        return {"DISPLAY": ":" + min(sockets)[len("/tmp/.X11-unix/X"):], "XAUTHORITY": auth[0]}

    def move_pointer(self, x, y):
        self._pointer_command(f"{x} {y}", "moved")

    def click(self, x, y):
        self._pointer_command(f"c {x} {y}", "clicked")

    def type_keys(self, *codes):
        """Presses the keys of these evdev codes in turn, then releases them."""
        self._pointer_command("k " + " ".join(str(c) for c in codes), "pressed")

    def _pointer_command(self, line, answer):
        if self.pointer is None:
            width, height = self.outputs[0][:2]
            self.pointer = self.spawn([sys.executable, os.path.join(HERE, "gnome_pointer.py"),
                                       str(width), str(height)],
                                      stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                      stderr=subprocess.PIPE, text=True)
            self.procs.append(self.pointer)
            if self.pointer.stdout.readline().strip() != "ready":
                ws.fail(f"gnome_pointer did not start: {self.pointer.communicate()}")
        self.pointer.stdin.write(line + "\n")
        self.pointer.stdin.flush()
        if self.pointer.stdout.readline().strip() != answer:
            ws.fail(f"gnome_pointer did not take {line!r}: {self.pointer.communicate()}")

    def screenshot(self):
        path = os.path.join(self.home, "shot.ppm")
        r = self.run([sys.executable, os.path.join(HERE, "gnomeshot.py"), path])
        if r.returncode != 0:
            ws.fail(f"GNOME Shell's screenshot failed: {r.stderr}")
        with open(path, "rb") as f:
            return ws.Screenshot(f.read())

