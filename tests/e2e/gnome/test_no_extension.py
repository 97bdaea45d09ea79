"""Without a working extension the GNOME session gets the Xwayland route with a German notice
that says what to do: for a missing extension the command that installs it and that GNOME loads
it after logging out and in; for a switched-off one how to switch it on. The bars are then X
windows on the shell's Xwayland (translucent or opaque: Mutter has shown both), and the
program's D-Bus service, which only the Wayland routes have, is not on the bus."""
import gnomesession as gs
import waysession as ws

LIME = (0, 255, 0)
XWAYLAND = "Kreuzlicht läuft deshalb über Xwayland"
# (the extension, what the notice must say)
CASES = [
    ("missing", ["nicht installiert", "kreuzlicht --install-gnome-extension",
                 "erst nach dem nächsten Anmelden"]),
    ("disabled", ["ausgeschaltet", "gnome-extensions enable kreuzlicht@kreuzlicht.de"]),
]




def x_bars(s):
    shot = s.screenshot()
    return any(b - a >= 60 for y in range(40, shot.height, 8)
               for color in (LIME, gs.bar_color(gs.BLUE)) for a, b in shot.runs(y, color))


for extension, says in CASES:
    with gs.GnomeSession(monitors=((1024, 768),), extension=extension, x11=True) as s:
        s.start(service=False)  # the X11 route has no D-Bus service
        ws.wait_for(f"the notice ({extension})", lambda: XWAYLAND in s.log())
        missing = [text for text in says if text not in s.log()]
        if missing:
            ws.fail(f"the notice ({extension}) lacks {missing}: {s.log()}")
        ws.wait_for(f"the bars as X windows ({extension})", lambda: x_bars(s))
        if s.has_owner(ws.SERVICE):
            ws.fail(f"the program took the GNOME route ({extension}): {s.log()}")
print("ok")
