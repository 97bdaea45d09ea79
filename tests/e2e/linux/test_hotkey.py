"""The shortcut is a system-wide hotkey: Strg+Q pressed while another program has the focus
hides the bars and shows them again, "Übernehmen" shows hidden bars again, after applying
Umsch+F5 only Shift+F5 toggles, a key named by the system (Strg+Pause) works too, and a
combination another client holds already gives the German notice; so does a stored text of no
key at all, longer than an edit box keeps by default, which the next apply stores back whole.
`kreuzlicht --toggle` (for a window manager's key binding) toggles as the hotkey does, also when
another client holds the combination, and ends with status 1 when no program runs."""
import subprocess

from Xlib import X

import xsession as xs


def toggle_command(s, status=0):
    """Runs `kreuzlicht --toggle`; with status 0 the bars must toggle."""
    before = len(s.bars())
    r = subprocess.run([xs.PROGRAM, "--toggle"], env=s.env, capture_output=True, timeout=30)
    if r.returncode != status:
        xs.fail(f"--toggle: status {r.returncode}, {r.stderr.decode()!r}")
    if status == 0:
        xs.wait_for("--toggle to toggle", lambda: len(s.bars()) == 4 - before)


with xs.Session(wm=True) as s:
    s.move(1200, 700)
    s.start()
    other = s.other_window()
    xs.toggles(s, other, ["Control_L", "q"], True)   # hidden
    xs.toggles(s, other, ["Control_L", "q"], True)   # shown again
    toggle_command(s)  # hidden
    xs.toggles(s, other, ["Control_L", "q"], True)   # shown again: one state for both ways
    toggle_command(s)  # hidden
    toggle_command(s)  # shown again
    # With Caps Lock, Num Lock or both on, the hotkey still works (the lock variants of the grab).
    for locks in (["Caps_Lock"], ["Num_Lock"], ["Caps_Lock", "Num_Lock"]):
        for lock in locks:
            s.key(lock)
        xs.toggles(s, other, ["Control_L", "q"], True)
        xs.toggles(s, other, ["Control_L", "q"], True)
        for lock in locks:
            s.key(lock)

    win = s.settings_window()
    ox, oy = s.client_origin(win)
    xs.toggles(s, other, ["Control_L", "q"], True)   # hidden; applying shows them
    s.click(ox + xs.BUTTON_APPLY[0], oy + xs.BUTTON_APPLY[1])
    xs.wait_for("apply to show the bars", lambda: len(s.bars()) == 4)
    xs.apply_shortcut(s, win, "Umsch+F5")
    xs.toggles(s, other, ["Control_L", "q"], False)
    xs.toggles(s, other, ["Shift_L", "F5"], True)
    xs.toggles(s, other, ["Shift_L", "F5"], True)
    # A key outside the fixed German names goes by the system's name for it.
    xs.apply_shortcut(s, win, "Strg+Pause")
    xs.toggles(s, other, ["Shift_L", "F5"], False)
    xs.toggles(s, other, ["Control_L", "Pause"], True)

# Another client holds Ctrl+Q: registering it fails and the program says so.
with xs.Session(wm=True) as s:
    q = s.keycode("q")
    for mods in (X.ControlMask, X.ControlMask | X.LockMask, X.ControlMask | X.Mod2Mask,
                 X.ControlMask | X.LockMask | X.Mod2Mask):
        s.root.grab_key(q, mods, True, X.GrabModeAsync, X.GrabModeAsync)
    s.d.sync()
    s.start(wait=False)
    xs.wait_for("the notice", lambda: "Tastenkombination „Strg+Q“" in s.log())
    box = xs.wait_for("the message box", lambda: s.find_titled("Kreuzlicht", managed_only=True))
    s.focus(box)
    s.key("Return")
    xs.wait_for("the box to close", lambda: s.find_titled("Kreuzlicht", managed_only=True) is None)
    if s.program.poll() is not None:
        xs.fail("the program ended")
    # The window manager that holds the key runs `kreuzlicht --toggle` for it.
    toggle_command(s)
    toggle_command(s)
    s.stop()
    toggle_command(s, status=1)

LONG = "Strg+" + "Q" * 40000
with xs.Session(wm=True) as s:
    s.store_settings({"ShortCut": LONG})
    s.start(wait=False)
    box = xs.wait_for("the notice", lambda: s.find_titled("Kreuzlicht", managed_only=True))
    s.focus(box)
    s.key("Return")
    xs.wait_for("the shortcut stored back whole",
                lambda: (s.settings() or {}).get("ShortCut") == LONG)
print("ok")
