"""On GNOME 43 the extension grabs the hotkey for the program: the stored combination, pressed
through RemoteDesktop's keyboard while no window of ours has the focus, hides the cross and
shows it again; another combination does nothing. `kreuzlicht --toggle` does the same through
the program's D-Bus service, on every GNOME (on 48 the hotkey is the portal's, not driven
here)."""
import os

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

with gs.GnomeSession(monitors=((1024, 768),)) as s:
    for stored, keys, other in CASES if gs.GNOME["grab"] else CASES[:1]:
        if stored is not None:
            s.store_settings({"ShortCut": stored})
        s.start()
        s.point_at(500, 400)
        ws.wait_for(f"the cross ({stored})", lambda: gs.cross_at(s, 500, 400))
        if gs.GNOME["grab"]:
            s.press(*other)
            s.press(*keys)
            ws.wait_for(f"the cross hidden by {stored}", lambda: gs.no_bars(s))
            s.press(*keys)
            ws.wait_for(f"the cross shown again by {stored}", lambda: gs.cross_at(s, 500, 400))
        # The other combination, pressed before, had done nothing: one press hid, one showed.
        if stored is None:
            for want, shown in [("hidden", gs.no_bars),
                                ("shown", lambda s: gs.cross_at(s, 500, 400))]:
                if s.run([os.path.abspath(ws.PROGRAM), "--toggle"]).returncode != 0:
                    ws.fail("kreuzlicht --toggle did not reach the program")
                ws.wait_for(f"the cross {want} by --toggle", lambda: shown(s))
        s.program.terminate()
        if s.program.wait(timeout=ws.TIMEOUT) != 0:
            ws.fail(f"SIGTERM: exit code {s.program.returncode}: {s.log()}")
        s.log_file.close()
print("ok")
