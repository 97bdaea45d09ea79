"""A private headless KWin (kwin_wayland --virtual) for the end-to-end tests of the KDE route:
the same user, runtime directory and session bus as the sway sessions of waysession.py, KWin's
pointer moved through its fake input, screenshots through its ScreenShot2 D-Bus interface."""
import os
import shutil
import subprocess
import sys

import waysession as ws


class KWinSession(ws.Session):
    """kwin_wayland --virtual + session bus; use as a context manager."""

    # KWin 5.27's options; KWin 6 knows no --no-kactivities.
    ARGS = ["--no-lockscreen", "--no-global-shortcuts", "--no-kactivities"]
    ENV = {}  # more of the session's environment, for the bus's activations too

    def __init__(self, width=1280, height=720):
        self.prepare("kreuzlicht-kwin-")
        self.env.update({
            # NOTE: KWin offers fake input and screenshots only to the clients its desktop
            # files allow; these switch the checks off for the whole private session.
            "KWIN_WAYLAND_NO_PERMISSION_CHECKS": "1",
            "KWIN_SCREENSHOT_NO_PERMISSION_CHECKS": "1",
            **self.ENV,
        })
        # NOTE: Debian's /usr/bin/kwin_wayland carries the file capability cap_sys_resource,
        # which an unprivileged user in a container without it may not exec (EPERM). A copy
        # has none; its name must still end in kwin_wayland, or KWin's own Qt platform plugin
        # refuses to load.
        kwin = os.path.join(self.tmp, "kwin_wayland")
        shutil.copy(shutil.which("kwin_wayland") or "/usr/bin/kwin_wayland", kwin)
        self.sway_log = open(os.path.join(self.tmp, "kwin.log"), "w")  # Session.close closes it
        self.start_bus()
        self.procs.append(self.spawn(
            [kwin, "--virtual", "--width", str(width), "--height", str(height), *self.ARGS,
             "--socket", "wayland-kwin"], stdout=self.sway_log, stderr=subprocess.STDOUT))
        self.env["WAYLAND_DISPLAY"] = "wayland-kwin"
        ws.wait_for("KWin's Wayland socket",
                    lambda: os.path.exists(os.path.join(self.runtime, "wayland-kwin")))
        ws.wait_for("KWin on the session bus", lambda: self.has_owner("org.kde.KWin"))
        self.outputs = ((width, height, 0, 0),)
        self.pointer = None

    def script_loaded(self, name):
        r = self.run(["dbus-send", "--session", "--print-reply", "--dest=org.kde.KWin",
                      "/Scripting", "org.kde.kwin.Scripting.isScriptLoaded", f"string:{name}"])
        if r.returncode != 0:
            ws.fail(f"isScriptLoaded failed: {r.stderr}")
        return "boolean true" in r.stdout

    def type_keys(self, *codes):
        """Presses the keys of these evdev codes in turn on KWin's fake input, then releases
        them."""
        self.move_pointer(None, None, keys=codes)

    def move_pointer(self, x, y, click=False, keys=()):
        """Moves KWin's own pointer (not a report to the program), and clicks there if asked."""
        if self.pointer is None:
            self.pointer = self.spawn([os.environ["KREUZLICHT_FAKE_POINTER"]],
                                      stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                      stderr=subprocess.PIPE, text=True)
            self.procs.append(self.pointer)
            if self.pointer.stdout.readline().strip() != "ready":
                ws.fail(f"fake_pointer did not start: {self.pointer.communicate()}")
        if keys:
            line, answer = "k " + " ".join(str(k) for k in keys), "typed"
        else:
            line, answer = f"{'c' if click else ''}{x} {y}", "clicked" if click else "moved"
        self.pointer.stdin.write(line + "\n")
        self.pointer.stdin.flush()
        if self.pointer.stdout.readline().strip() != answer:
            ws.fail(f"fake_pointer did not move the pointer: {self.pointer.communicate()}")

    def screenshot(self):
        path = os.path.join(self.home, "shot.ppm")
        r = self.run([sys.executable, os.path.join(os.path.dirname(__file__), "kwinshot.py"),
                      path, "0", "0", *(str(n) for n in self.outputs[0][:2])])
        if r.returncode != 0:
            ws.fail(f"KWin's screenshot failed: {r.stderr}")
        with open(path, "rb") as f:
            return ws.Screenshot(f.read())
