"""A second start on the same display brings the running program's settings window to the
front and ends with status 0: one set of bars stays, the settings file is untouched. A socket
left behind by a program that was killed does not keep the next one from starting."""
import os
import subprocess

import xsession as xs
from Xlib import X

with xs.Session(wm=True) as s:
    s.start()
    xs.wait_for("first start stored", lambda: (s.settings() or {}).get("Abstand") == "100")
    before = open(s.settings_file, "rb").read()
    stamp = os.stat(s.settings_file).st_mtime_ns
    active = s.d.intern_atom("_NET_ACTIVE_WINDOW")

    def active_window():
        p = s.root.get_full_property(active, X.AnyPropertyType)
        return p.value[0] if p and len(p.value) else 0

    other = s.other_window()
    xs.wait_for("the other window active", lambda: active_window() == other.id)

    second = subprocess.run([xs.PROGRAM], env=s.env, capture_output=True, timeout=30)
    if second.returncode != 0:
        xs.fail(f"second start: status {second.returncode}, {second.stderr.decode()!r}")
    settings = s.settings_window()
    xs.wait_for("the settings window in front",
                lambda: active_window() in (settings.id, settings.query_tree().parent.id))
    if s.program.poll() is not None:
        xs.fail("the first program ended")
    if len(s.bars()) != 4:
        xs.fail(f"bars after the second start: {s.bars()}")
    if open(s.settings_file, "rb").read() != before or os.stat(s.settings_file).st_mtime_ns != stamp:
        xs.fail("the second start touched the settings file")
    print("second start: status 0, settings window in front")

    # A program that dies leaves its socket behind; the next start runs all the same.
    s.program.kill()
    s.program.wait()
    sockets = [n for n in os.listdir(s.env["XDG_RUNTIME_DIR"]) if n.endswith(".socket")]
    if not sockets:
        xs.fail("no socket in the runtime directory")
    xs.wait_for("the bars gone", lambda: not s.bars())
    s.start()
    print("start after a killed program: runs")
print("ok")
