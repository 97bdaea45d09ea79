"""The stored combination, pressed through RemoteDesktop's keyboard while no window of ours has
the focus, hides the cross and shows it again; another combination does nothing.
`kreuzlicht --toggle` does the same through the program's D-Bus service. On GNOME 43 the
extension grabs the key. On GNOME 48 the program asks the GlobalShortcuts portal: with its
desktop file installed the portal's dialog asks the user, who clicks "Add", and the shortcut
works, in the next run without asking again; without the desktop file the portal refuses the
program's app id, and the program says so in German and has the extension grab the key; with
no portal at all the extension grabs it without a word."""
import os
import time

import gnomesession as gs
import waysession as ws

XK_SHIFT_L, XK_F5, XK_K = 0xffe1, 0xffc2, 0x6b
# (stored text, the keys of the combination, keys of another combination)
CASES = [
    (None, (gs.XK_CONTROL_L, gs.XK_Q), (XK_SHIFT_L, XK_F5)),  # the default, Strg+Q
    ("Umsch+F5", (XK_SHIFT_L, XK_F5), (gs.XK_CONTROL_L, gs.XK_Q)),
    # NOTE: Mutter keeps Ctrl+Alt+F1 to F12 for itself.
    ("Strg+Alt+K", (gs.XK_CONTROL_L, gs.XK_ALT_L, XK_K), (gs.XK_ALT_L, XK_K)),
]
# The portal dialog's "Add" button, in GNOME's accent colour.
ADD_BLUE = (53, 132, 228)
GRAB_INSTEAD = "nimmt deshalb die GNOME-Shell-Erweiterung von Kreuzlicht entgegen"


def check_keys(s, name, keys, other, bound_later=False):
    """The other combination does nothing; the combination hides the cross, then shows it.
    bound_later: the portal binds the key a moment after the program asked, unseen by the test,
    so the first press is tried again, as a user would, until it hides the cross."""
    s.press(*other)
    if bound_later:
        def hidden_by_a_press():
            s.press(*keys)
            deadline = time.monotonic() + 2
            while time.monotonic() < deadline:
                if gs.no_bars(s):
                    return True
            return False

        ws.wait_for(f"the cross hidden by {name}", hidden_by_a_press, explain=s.log)
    else:
        s.press(*keys)
        ws.wait_for(f"the cross hidden by {name}", lambda: gs.no_bars(s))
    s.press(*keys)
    # The other combination, pressed before, had done nothing: one press hid, one showed.
    ws.wait_for(f"the cross shown again by {name}", lambda: gs.cross_at(s, 500, 400))


def start(s):
    s.start()
    s.point_at(500, 400)
    ws.wait_for("the cross", lambda: gs.cross_at(s, 500, 400))


def stop(s):
    s.program.terminate()
    if s.program.wait(timeout=ws.TIMEOUT) != 0:
        ws.fail(f"SIGTERM: exit code {s.program.returncode}: {s.log()}")
    s.log_file.close()


def add_button(s):
    """The middle of the portal dialog's "Add" button once it shows, else None."""
    shot = s.screenshot()
    for y in range(0, shot.height, 4):
        runs = [r for r in shot.runs(y, ADD_BLUE) if 40 <= r[1] - r[0] <= 150]
        if runs:
            return (runs[0][0] + runs[0][1]) // 2, y + 8
    return None


# The extension's grab: at once on 43; on 48 once the portal has refused the program, which
# has no desktop file here.
with gs.GnomeSession(monitors=((1024, 768),)) as s:
    for stored, keys, other in CASES:
        if stored is not None:
            s.store_settings({"ShortCut": stored})
        start(s)
        if not gs.GNOME["grab"]:
            ws.wait_for("the notice of the portal's refusal", lambda: GRAB_INSTEAD in s.log())
            if f"{ws.SERVICE}.desktop" not in s.log():
                ws.fail(f"the notice does not name the desktop file: {s.log()}")
        check_keys(s, stored, keys, other)
        if stored is None:
            for want, shown in [("hidden", gs.no_bars),
                                ("shown", lambda s: gs.cross_at(s, 500, 400))]:
                if s.run([os.path.abspath(ws.PROGRAM), "--toggle"]).returncode != 0:
                    ws.fail("kreuzlicht --toggle did not reach the program")
                ws.wait_for(f"the cross {want} by --toggle", lambda: shown(s))
        stop(s)

# The portal's shortcut, as a user with the program's package gets it.
if not gs.GNOME["grab"]:
    with gs.GnomeSession(monitors=((1024, 768),), desktop_file=True) as s:
        keys, other = CASES[0][1:]
        start(s)
        x, y = ws.wait_for("the portal's dialog", lambda: add_button(s))
        s.point_at(x, y)
        s.click()
        s.point_at(500, 400)
        check_keys(s, "the portal's shortcut", keys, other, bound_later=True)
        stop(s)
        # The desktop keeps the shortcut for the program: the next run binds it unasked.
        start(s)
        check_keys(s, "the portal's shortcut in the next run", keys, other, bound_later=True)
        if "Kreuzlicht:" in s.log() or add_button(s) is not None:
            ws.fail(f"the next run asked again or gave a notice: {s.log()}")
        stop(s)

    # Without a portal the extension grabs the key, and there is nothing to say.
    with gs.GnomeSession(monitors=((1024, 768),), portal=False) as s:
        start(s)
        check_keys(s, "the extension's grab without a portal", *CASES[0][1:], bound_later=True)
        if "Kreuzlicht:" in s.log():
            ws.fail(f"a notice without a portal: {s.log()}")
        stop(s)
print("ok")
