"""A Wayland session whose compositor lacks layer-shell runs the program on X11 (Xwayland)
and says once, in German, in a message box, what does not work there; `--x11` takes the X11
route without asking the compositor and without the notice. The compositor is a bare one of
our own that offers only wl_shm; Xvfb stands in for Xwayland."""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "linux"))
import xsession as xs  # noqa: E402

NOTICE = "Kreuzlicht läuft deshalb über Xwayland"


def start_compositor(s):
    bare = subprocess.Popen([os.environ["KREUZLICHT_BARE_COMPOSITOR"], "wayland-bare"],
                            env=s.env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    s.procs.append(bare)
    if bare.stdout.readline().strip() != b"ready":
        xs.fail("the bare compositor did not start")
    s.env.update(WAYLAND_DISPLAY="wayland-bare", XDG_SESSION_TYPE="wayland")


with xs.Session() as s:
    start_compositor(s)
    s.start(wait=False)
    xs.wait_for("the notice's message box", lambda: s.find_titled("Kreuzlicht", managed_only=True))
    xs.wait_for("four bars on X11", lambda: len(s.bars()) == 4)
    log = s.log()
    for needed in ("zwlr_layer_shell_v1", NOTICE, "Tastenkombination"):
        if needed not in log:
            xs.fail(f"the notice lacks {needed!r}: {log!r}")
    # Once: the bars' ticks go on and no second box follows.
    time.sleep(1)
    if s.log().count(NOTICE) != 1:
        xs.fail(f"the notice came {s.log().count(NOTICE)} times: {s.log()!r}")

with xs.Session() as s:
    start_compositor(s)
    s.program = subprocess.Popen([xs.PROGRAM, "--x11"], env=s.env,
                                 stdout=open(s.log_path, "wb"), stderr=subprocess.STDOUT)
    xs.wait_for("the settings window", s.settings_window)
    xs.wait_for("four bars on X11", lambda: len(s.bars()) == 4)
    if NOTICE in s.log() or s.find_titled("Kreuzlicht", managed_only=True):
        xs.fail(f"--x11 showed the notice: {s.log()!r}")
print("ok")
