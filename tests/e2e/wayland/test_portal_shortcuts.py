"""The hotkey as a global shortcut of the desktop portal (a fake one of the tests' own): the
program registers its app id, creates a session and binds one shortcut whose preferred
trigger is the stored key (the default Strg+Q, and one from the settings file); Activated
hides the bars and shows them again, and "Übernehmen" with the same key binds nothing anew;
with another key it closes the session and binds that key in a new one.
A cancelled binding gives one German notice, and
`kreuzlicht --toggle` still works; a portal without global shortcuts says nothing."""
import json
import os
import subprocess
import sys
import time

import waysession as ws

FAKE_PORTAL = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fake_portal.py")
LIME_ON_GREY = ws.blend((0, 255, 0), (240, 240, 240), 127)  # over the settings window
NOTICE = "abgelehnt oder abgebrochen"
BUTTON_APPLY = (8 + 140, 264 + 12)  # the settings window at sway's output origin
EDIT_SHORTCUT = (167 + 60, 214 + 10)


def start_with_portal(s, *args, qt="offscreen", under=ws.LIME_ON_BLUE):
    """The fake portal on the session's bus, then the program with its bars up; returns the
    path of the portal's record."""
    record = os.path.join(s.home, "portal.jsonl")
    portal = s.spawn([sys.executable, FAKE_PORTAL, record, *args], stdout=subprocess.PIPE)
    s.procs.append(portal)
    if portal.stdout.readline().strip() != b"ready":
        ws.fail("the fake portal did not start")
    s.start(qt=qt)
    s.move(600, 300)
    ws.wait_for("the top bar", lambda: ws.bar_shown(s, under))
    return record


def calls(record, method):
    try:
        with open(record, encoding="utf-8") as f:
            entries = [json.loads(line) for line in f]
    except FileNotFoundError:
        return []
    return [e for e in entries if e["method"] == method]


def bound_trigger(record):
    """The preferred trigger of the one shortcut bound, once BindShortcuts came."""
    binds = calls(record, "BindShortcuts")
    if not binds:
        return None
    if len(binds) != 1 or len(binds[0]["shortcuts"]) != 1:
        ws.fail(f"expected one binding of one shortcut: {binds!r}")
    shortcut_id, info = binds[0]["shortcuts"][0]
    if shortcut_id != "toggle" or "ausblenden" not in info.get("description", ""):
        ws.fail(f"unexpected shortcut {binds[0]['shortcuts']!r}")
    return info.get("preferred_trigger")


def windows(s):
    """The titles of sway's windows."""
    def walk(node):
        yield node.get("name")
        for child in node.get("nodes", []) + node.get("floating_nodes", []):
            yield from walk(child)
    return list(walk(json.loads(s.swaymsg("-t", "get_tree").stdout)))


def click(clicker, x, y):
    out, _ = clicker.communicate(f"{x} {y}\n", timeout=ws.TIMEOUT)
    if out.split() != ["clicked"]:
        ws.fail(f"virtual_click: {out!r}")


def activate(s):
    r = s.run(["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.portal.Desktop",
               "/org/freedesktop/portal/desktop", "de.kreuzlicht.FakePortal.Activate"])
    if r.returncode != 0:
        ws.fail(f"Activate failed: {r.stderr}")


# The default key, accepted: Activated toggles the bars.
with ws.Session(background="#0000ff") as s:
    record = start_with_portal(s)
    trigger = ws.wait_for("BindShortcuts", lambda: bound_trigger(record))
    if trigger != "CTRL+q":
        ws.fail(f"Strg+Q bound as {trigger!r}")
    if [c["app_id"] for c in calls(record, "Register")] != ["de.kreuzlicht.Kreuzlicht"]:
        ws.fail(f"app id registered as {calls(record, 'Register')!r}")
    session = calls(record, "CreateSession")
    if len(session) != 1 or calls(record, "BindShortcuts")[0]["session"] != session[0]["session"]:
        ws.fail(f"the shortcut is not bound in the one session: {session!r}")
    activate(s)
    ws.wait_for("the bars to go", lambda: not ws.bar_shown(s))
    activate(s)
    ws.wait_for("the bars to come back", lambda: ws.bar_shown(s))
    if calls(record, "Session.Close") or "Tastenkombination" in s.log():
        ws.fail(f"unexpected close or notice: {calls(record, 'Session.Close')!r} {s.log()!r}")

# A stored key, cancelled by the user: one notice, the session closed, --toggle still works.
with ws.Session(background="#0000ff") as s:
    s.store_settings({"ShortCut": "Strg+Alt+F5"})
    record = start_with_portal(s, "--answer", "1")
    trigger = ws.wait_for("BindShortcuts", lambda: bound_trigger(record))
    if trigger != "CTRL+ALT+F5":
        ws.fail(f"Strg+Alt+F5 bound as {trigger!r}")
    ws.wait_for("the notice", lambda: NOTICE in s.log())
    if "kreuzlicht --toggle" not in s.log():
        ws.fail(f"the notice does not name --toggle: {s.log()!r}")
    ws.wait_for("the session closed", lambda: calls(record, "Session.Close"))
    r = s.run([ws.PROGRAM, "--toggle"])
    if r.returncode != 0:
        ws.fail(f"--toggle: exit code {r.returncode}, stderr {r.stderr!r}")
    ws.wait_for("the bars to go", lambda: not ws.bar_shown(s))
    time.sleep(0.3)
    if s.log().count(NOTICE) != 1:
        ws.fail(f"the notice came {s.log().count(NOTICE)} times: {s.log()!r}")

# "Übernehmen" with the key unchanged registers it again: the session stays, nothing is bound
# anew. The settings window fills sway's output; the notice of the missing position source
# is closed first, as it keeps the window from input.
with ws.Session(background="#0000ff") as s:
    record = start_with_portal(s, qt="wayland", under=LIME_ON_GREY)
    clickers = [s.virtual_pointer() for _ in range(3)]
    ws.wait_for("BindShortcuts", lambda: bound_trigger(record))
    ws.wait_for("the notice's box", lambda: "Kreuzlicht" in windows(s))
    s.swaymsg('[title="^Kreuzlicht$"]', "kill")
    activate(s)
    ws.wait_for("the bars to go", lambda: not ws.bar_shown(s, LIME_ON_GREY))
    click(clickers[0], *BUTTON_APPLY)
    ws.wait_for("Übernehmen to show the bars", lambda: ws.bar_shown(s, LIME_ON_GREY))
    time.sleep(0.3)
    if len(calls(record, "CreateSession")) != 1 or calls(record, "Session.Close"):
        ws.fail(f"the unchanged key was bound anew: {calls(record, 'CreateSession')!r}")
    activate(s)
    ws.wait_for("the bars to go again", lambda: not ws.bar_shown(s, LIME_ON_GREY))
    # Another key: typed into the edit box (wtype, a virtual keyboard), then applied.
    click(clickers[1], *EDIT_SHORTCUT)
    # NOTE: keys sent right after a new virtual keyboard's keymap can reach the client before
    # the keymap does, and are lost: wtype waits first, and types everything on one keyboard.
    if s.run(["wtype", "-s", "300", "-M", "ctrl", "a", "-m", "ctrl", "Umsch+F5"]).returncode:
        ws.fail("wtype failed")
    click(clickers[2], *BUTTON_APPLY)
    settings = os.path.join(s.config, "kreuzlicht", "kreuzlicht.reg")
    ws.wait_for("Umsch+F5 stored", lambda: '"ShortCut"="Umsch+F5"' in open(settings).read())
    binds = ws.wait_for("the new key bound", lambda: len(calls(record, "BindShortcuts")) == 2
                        and calls(record, "BindShortcuts"))
    sessions = [c["session"] for c in calls(record, "CreateSession")]
    closed = [c["path"] for c in calls(record, "Session.Close")]
    if binds[1]["shortcuts"][0][1].get("preferred_trigger") != "SHIFT+F5" or \
            len(sessions) != 2 or closed != sessions[:1] or binds[1]["session"] != sessions[1]:
        ws.fail(f"Umsch+F5 not bound in a fresh session: {binds!r} {sessions!r} {closed!r}")

# A portal without global shortcuts: nothing bound, nothing said.
with ws.Session(background="#0000ff") as s:
    record = start_with_portal(s, "--no-shortcuts")
    ws.wait_for("the app id registered", lambda: calls(record, "Register"))
    time.sleep(0.5)
    if calls(record, "CreateSession") or "Tastenkombination" in s.log():
        ws.fail(f"a session or a notice without the portal: {s.log()!r}")
print("ok")
