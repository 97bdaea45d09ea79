"""The hotkey where the desktop portal takes the request and binds nothing (as Plasma 5.27's
portal does for a program outside a sandbox; here a portal of the tests' own answering so): the
program registers Strg+Q with KDE's shortcut service (kglobalaccel, run by KWin), and Strg+Q,
typed through KWin's fake input, hides the bars and shows them again, with no notice. Where no
kglobalaccel runs (sway), one German notice says that no shortcut was made.

On Debian 12's KWin 5.27 by default; `test_kde_global_shortcut.py kwin-6.3` runs it on KWin 6.3
inside the Debian 13 test root (tools/test-root.sh)."""
import os
import subprocess
import sys

import kwinsession
import waysession as ws

FAKE_PORTAL = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fake_portal.py")
KEY_LEFTCTRL, KEY_Q = 29, 16
NOTICE = "aber keine angelegt"


class KWin527(kwinsession.KWinSession):
    ARGS = ["--no-lockscreen", "--no-kactivities"]  # with its global shortcuts


def start_with_portal(s):
    portal = s.spawn([sys.executable, FAKE_PORTAL, os.path.join(s.home, "portal.jsonl"),
                      "--bind-nothing"], stdout=subprocess.PIPE)
    s.procs.append(portal)
    if portal.stdout.readline().strip() != b"ready":
        ws.fail("the fake portal did not start")
    s.start()


def kwin_bars(s):
    if hasattr(s, "windows"):
        return [w for w in s.windows() if w["class"] == "kreuzlicht" and w["width"] > 0]
    return ws.bar_shown(s, ws.blend(ws.LIME, (0, 0, 0), ws.ALPHA))


if len(sys.argv) > 1:
    import desktops
    session = desktops.KWin6
else:
    session = KWin527

with session() as s:
    # KWin offers its shortcut service a moment after its socket; a session's programs start
    # later still.
    ws.wait_for("KWin's kglobalaccel", lambda: s.has_owner("org.kde.kglobalaccel"))
    start_with_portal(s)
    s.move_pointer(600, 300)
    ws.wait_for("the bars", lambda: kwin_bars(s))
    ws.wait_for("our component in kglobalaccel", lambda: "de_kreuzlicht_Kreuzlicht" in s.run(
        ["dbus-send", "--session", "--print-reply", "--dest=org.kde.kglobalaccel",
         "/kglobalaccel", "org.kde.KGlobalAccel.allComponents"]).stdout)
    for shown in (False, True):
        s.type_keys(KEY_LEFTCTRL, KEY_Q)
        ws.wait_for("Strg+Q to " + ("show" if shown else "hide") + " the bars",
                    lambda: bool(kwin_bars(s)) == shown)
    if "Tastenkombination" in s.log():
        ws.fail(f"a notice though kglobalaccel took the key: {s.log()}")

if len(sys.argv) == 1:
    with ws.Session() as s:
        start_with_portal(s)
        ws.wait_for("the notice that no shortcut was made", lambda: NOTICE in s.log())
print("ok")
