"""A private headless GNOME Shell (gnome-shell --headless --wayland, virtual monitors) for one
end-to-end test of the GNOME route, with the tests' own user, runtime directory and session bus
(waysession.py), a session bus of its own standing in for the system bus, the program's GNOME
Shell extension installed by `kreuzlicht --install-gnome-extension`, input through Mutter's
RemoteDesktop and screenshots through the shell (gnome_remote.py).

A test runs on the GNOME named by its first argument, one of GNOMES: this machine's GNOME 43 by
default, GNOME 48 inside the Debian 13 test root (tools/test-root.sh, see CMakeLists.txt)."""
import itertools
import json
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "wayland"))
import waysession as ws  # noqa: E402

SHELL_INTERFACE = "de.kreuzlicht.Kreuzlicht.Shell"
UUID = "kreuzlicht@kreuzlicht.de"
BLUE = (0, 0, 255)  # the sessions' desktop background
XK_ESCAPE, XK_CONTROL_L, XK_ALT_L, XK_F4, XK_Q = 0xff1b, 0xffe3, 0xffe9, 0xffc1, 0x71
BTN_LEFT = 272
# A shell takes some seconds to start, more on a busy machine.
SHELL_START = 4 * ws.TIMEOUT
# What each GNOME offers the tests. grab: the extension grabs the hotkey at once (before GNOME
# 48; from 48 on the program asks the GlobalShortcuts portal first, and the extension grabs the
# key only once the portal has failed or turned out missing).
GNOMES = {
    "gnome-43": dict(grab=True),
    "gnome-48": dict(grab=False),
}
NAME = sys.argv[1] if len(sys.argv) > 1 else "gnome-43"
GNOME = GNOMES[NAME]


class GnomeSession(ws.Session):
    """gnome-shell + buses; use as a context manager. monitors: [(width, height)], placed side
    by side from the left, the first one primary. extension: "enabled", "disabled" (installed,
    then switched off) or "missing"."""

    def __init__(self, monitors=((1024, 768), (800, 600)), extension="enabled", x11=False,
                 desktop_file=False, portal=True):
        self.prepare("kreuzlicht-gnome-")
        self.env.update({
            "XDG_CURRENT_DESKTOP": "GNOME",
            "XDG_DATA_HOME": os.path.join(self.home, "data"),
        })
        if not portal:
            self.hide_portal()
        self.start_bus()
        self.start_system_bus()
        self.monitors = monitors
        self.pointer = None  # where point_at put it
        self.outputs = tuple((w, h, sum(m[0] for m in monitors[:i]), 0)
                             for i, (w, h) in enumerate(monitors))
        for schema, key, value in [("org.gnome.shell", "disable-user-extensions", "false"),
                           ("org.gnome.desktop.background", "picture-options", "'none'"),
                           ("org.gnome.desktop.background", "primary-color", "'#0000ff'"),
                           ("org.gnome.desktop.background", "color-shading-type", "'solid'"),
                           ("org.gnome.desktop.interface", "enable-animations", "false"),
                           # point_at passes the top left corner, which opens the overview.
                           ("org.gnome.desktop.interface", "enable-hot-corners", "false")]:
            self.gsettings("set", schema, key, value)
        if extension != "missing":
            r = self.run([os.path.abspath(ws.PROGRAM), "--install-gnome-extension"])
            if r.returncode != 0 or "eingeschaltet" not in r.stdout:
                ws.fail(f"--install-gnome-extension: {r.returncode} {r.stdout} {r.stderr}")
            self.check_form()
        if desktop_file:
            self.install_desktop_file()
        if extension == "disabled":
            r = self.run(["gnome-extensions", "disable", UUID])
            if r.returncode != 0:
                ws.fail(f"gnome-extensions disable: {r.stderr}")
        self.sway_log = open(os.path.join(self.tmp, "shell.log"), "w")  # Session.close closes it
        if x11:
            # Mutter puts Xwayland's socket there and, as the session's user, cannot make it
            # (a test root's /tmp starts empty).
            os.makedirs("/tmp/.X11-unix", exist_ok=True)
            os.chmod("/tmp/.X11-unix", 0o1777)
        argv = ["gnome-shell", "--headless", "--wayland", "--wayland-display", "wayland-gnome"]
        if not x11:
            argv.append("--no-x11")
        for w, h in monitors:
            argv += ["--virtual-monitor", f"{w}x{h}"]
        self.procs.append(self.spawn_shell(argv))
        self.env["WAYLAND_DISPLAY"] = "wayland-gnome"
        for name in ("org.gnome.Shell", "org.gnome.Mutter.RemoteDesktop"):
            ws.wait_for(f"{name} on the session bus", lambda: self.has_owner(name),
                        timeout=SHELL_START)
        # NOTE: a session manager hands the display to the services the bus starts (the
        # portal and its dialogs); without it they find none.
        r = self.run(["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                      "/org/freedesktop/DBus", "org.freedesktop.DBus.UpdateActivationEnvironment",
                      "dict:string:string:WAYLAND_DISPLAY,wayland-gnome"])
        if r.returncode != 0:
            ws.fail(f"UpdateActivationEnvironment: {r.stderr}")
        if x11:
            self.env["DISPLAY"] = ws.wait_for("the shell's X display", self.x_display,
                                              timeout=SHELL_START)
            self.env["XAUTHORITY"] = ws.wait_for("Xwayland's authority", self.x_authority,
                                                 timeout=SHELL_START)
        if extension == "enabled":
            ws.wait_for("the extension in the shell", self.extension_answers,
                        timeout=SHELL_START)
        self.remote = self.spawn([sys.executable, os.path.join(os.path.dirname(__file__),
                                                               "gnome_remote.py")],
                                 stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                 stderr=self.sway_log, text=True)
        self.procs.append(self.remote)
        if self.remote.stdout.readline().strip() != "ready":
            ws.fail(f"gnome_remote.py did not start: {self.shell_log()}")
        # NOTE: RemoteDesktop adds its virtual pointer at the first pointer event, and only then
        # does the seat offer a pointer; a window that binds it after the pointer came to rest
        # over it hears no enter until the next motion, and no button before that.
        ws.wait_for("the shell's start-up to end", self.started_up, timeout=SHELL_START)
        self.point_at(0, 0)
        ws.wait_for("the desktop", self.leave_overview, timeout=SHELL_START)

    def hide_portal(self):
        """A session without the desktop portal: the user's own service file of its name, which
        the bus prefers to the system's, starts nothing."""
        with open(os.path.join(self.data_folder("dbus-1", "services"),
                               "org.freedesktop.portal.Desktop.service"), "w",
                  encoding="utf-8") as f:
            f.write("[D-BUS Service]\nName=org.freedesktop.portal.Desktop\nExec=/bin/false\n")

    def install_desktop_file(self):
        """The program's desktop file, as its package installs it, here for this user with the
        program's path (NOTE: the portal takes the program's app id only where a desktop file
        of that name names a program that exists)."""
        source = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..",
                              "res", f"{ws.SERVICE}.desktop")
        with open(source, encoding="utf-8") as f:
            text = f.read().replace("\nExec=kreuzlicht\n",
                                    f"\nExec={os.path.abspath(ws.PROGRAM)}\n")
        with open(os.path.join(self.data_folder("applications"), f"{ws.SERVICE}.desktop"), "w",
                  encoding="utf-8") as f:
            f.write(text)

    def data_folder(self, *parts):
        """The folder below the user's XDG_DATA_HOME, made for the session's user."""
        for path in itertools.accumulate(parts, os.path.join, initial=self.env["XDG_DATA_HOME"]):
            os.makedirs(path, exist_ok=True)
            os.chown(path, self.uid, self.gid)
        return path

    def check_form(self):
        """The installed extension is the form this GNOME loads (43 and 44 the script form, 45
        and later the ES module): its metadata lists the shell's major version."""
        shell = self.run(["gnome-shell", "--version"]).stdout.split()[-1].split(".")[0]
        path = os.path.join(self.env["XDG_DATA_HOME"], "gnome-shell", "extensions", UUID,
                            "metadata.json")
        with open(path, encoding="utf-8") as f:
            versions = json.load(f)["shell-version"]
        if shell not in versions:
            ws.fail(f"GNOME {shell} got the extension's form for {versions}")

    def started_up(self):
        """NOTE: GNOME Shell ends its start-up when the overview's opening animation has run;
        only then does it lift the invisible pane that takes all pointer input, show the
        backgrounds of the monitors but the primary and let its key bindings work. An Escape
        that closes the overview before that opening has begun leaves the shell in its
        start-up for good (seen on 48 in about every second run). It logs this line then."""
        return "GNOME Shell started at" in self.shell_log()

    def leave_overview(self):
        """NOTE: GNOME Shell starts in the overview, where Escape is heard only once its
        opening has ended; the desktop shows the background on every monitor, the overview
        does not."""
        self.press(XK_ESCAPE)
        shot = self.screenshot()
        # The primary's side and bottom edge, and each other monitor's bottom.
        points = [(5, 400), (500, 740)] + [(left + w // 2, h - 10)
                                           for w, h, left, _ in self.outputs[1:]]
        return all(ws.close(shot.pixel(x, y), BLUE) for x, y in points)

    def start_system_bus(self):
        """NOTE: the shell gives up without a system bus; a private one lacks every service it
        asks there (logind, UPower, ...), which it takes as absent."""
        path = os.path.join(self.runtime, "system_bus")
        self.procs.append(self.spawn(["dbus-daemon", "--session", "--nofork", "--nopidfile",
                                      f"--address=unix:path={path}"]))
        ws.wait_for("the stand-in system bus", lambda: os.path.exists(path))
        self.env["DBUS_SYSTEM_BUS_ADDRESS"] = f"unix:path={path}"

    def spawn_shell(self, argv):
        """NOTE: the shell takes /run/systemd/seats as a sign of logind and then wants a logind
        session; as root it runs in a mount namespace of its own that hides /run/systemd."""
        if os.getuid() != 0:
            return self.spawn(argv, stdout=self.sway_log, stderr=subprocess.STDOUT)
        wrapped = ["unshare", "--mount", "--propagation", "private", "--", "sh", "-c",
                   'u=$0 g=$1; shift; '
                   '{ [ ! -d /run/systemd ] || mount -t tmpfs none /run/systemd; } && '
                   'exec setpriv --reuid "$u" --regid "$g" --clear-groups -- "$@"',
                   str(self.uid), str(self.gid), *argv]
        return subprocess.Popen(wrapped, env=self.env, cwd=self.tmp, stdout=self.sway_log,
                                stderr=subprocess.STDOUT)

    def gsettings(self, *args):
        r = self.run(["gsettings", *args])
        if r.returncode != 0:
            ws.fail(f"gsettings {args}: {r.stderr}")
        return r.stdout.strip()

    def x_display(self):
        m = re.search(r"Using public X11 display (:\d+)", self.shell_log())
        return m.group(1) if m else None

    def x_authority(self):
        """NOTE: Mutter's Xwayland admits only clients with the cookie in this file."""
        names = [n for n in os.listdir(self.runtime) if n.startswith(".mutter-Xwaylandauth.")]
        return os.path.join(self.runtime, names[0]) if names else None

    def shell_log(self):
        with open(os.path.join(self.tmp, "shell.log"), encoding="utf-8", errors="replace") as f:
            return f.read()

    def extension_answers(self):
        r = self.run(["dbus-send", "--session", "--print-reply", "--dest=org.gnome.Shell",
                      "/de/kreuzlicht/Kreuzlicht", "org.freedesktop.DBus.Properties.Get",
                      f"string:{SHELL_INTERFACE}", "string:Protocol"])
        return r.returncode == 0

    def ask(self, *words):
        self.remote.stdin.write(" ".join(str(w) for w in words) + "\n")
        self.remote.stdin.flush()
        answer = self.remote.stdout.readline().strip()
        if answer != "ok":
            ws.fail(f"gnome_remote {words}: {answer!r}")

    def point_at(self, x, y):
        """Moves the pointer to (x, y) on a monitor. The first time from the primary's top left
        corner, where any motion far up and left leaves a pointer on the primary; then by the
        distance from where it went last (NOTE: Mutter keeps a pointer on its monitor when the
        motion would leave every monitor)."""
        if self.pointer is None:
            self.ask("move", -100000, -100000)
            self.pointer = (0, 0)
        self.ask("move", x - self.pointer[0], y - self.pointer[1])
        self.pointer = (x, y)

    def click(self):
        self.ask("button", BTN_LEFT, 1)
        self.ask("button", BTN_LEFT, 0)

    def press(self, *keysyms):
        """Presses the keys in order, then releases them the other way round."""
        for k in keysyms:
            self.ask("key", k, 1)
        for k in reversed(keysyms):
            self.ask("key", k, 0)

    def screenshot(self):
        png = os.path.join(self.home, "shot.png")
        self.ask("shot", png)
        ppm = os.path.join(self.tmp, "shot.ppm")
        try:
            from PIL import Image  # the test root has PIL, this machine ImageMagick
            with Image.open(png) as image:
                image.convert("RGB").save(ppm, "PPM")
        except ImportError:
            subprocess.run(["/usr/bin/convert", png, "-depth", "8", f"ppm:{ppm}"], check=True)
        with open(ppm, "rb") as f:
            return ws.Screenshot(f.read())

    def start(self, *args, qt="offscreen", service=True):
        super().start(*args, qt=qt, service=service)


def bar_color(under):
    return ws.blend(ws.LIME, under, ws.ALPHA)


def no_bars(s):
    """Whether the screenshot shows no run of 30 pixels of a default bar over the background
    in any eighth row (a bar is 80 pixels thick, or runs from an edge to the cross; the
    settings window's teal swatch is smaller)."""
    shot = s.screenshot()
    bar = bar_color(BLUE)
    return not any(b - a >= 30 for y in range(0, shot.height, 8) for a, b in shot.runs(y, bar))


def cross_at(s, x, y):
    """None until the screenshot shows the cross at (x, y); then its row and column runs."""
    gap, half, bar = ws.GAP, ws.WIDTH // 2, bar_color(BLUE)
    shot = s.screenshot()
    desktop = sum(w for w, _ in s.monitors)
    # The bottom bar ends at the primary's bottom edge, or where the monitor below it ends.
    bottom = min(s.monitors[0][1], next(h for w, h, left, _ in s.outputs if left <= x < left + w))
    rows, cols = shot.runs(y, bar), shot.column_runs(x, bar)
    want_rows = [(0, x - gap), (x + gap, desktop)]
    # NOTE: GNOME's top panel lies under the top bar's first rows.
    want_cols = [(y + gap, bottom)] if y + gap < bottom else []
    top = [r for r in cols if r[1] == y - gap]
    if rows == want_rows and [c for c in cols if c[0] >= y] == want_cols and top and \
            ws.close(shot.pixel(x, y), BLUE) and \
            shot.runs(y - gap - 10, bar) == [(x - half, x + half)]:
        return rows, cols
    return None
