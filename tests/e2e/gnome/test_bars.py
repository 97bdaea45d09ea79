"""On a headless GNOME Shell with two monitors side by side, the program takes the GNOME route
through its extension: the cross stands where RemoteDesktop's motion put the pointer, on either
monitor, translucent over the desktop, and follows it; the right bar runs across both monitors,
the bottom bar ends at the primary monitor's bottom edge. The extension serves the program
alone: another client's batch is refused. Switched off, the extension takes the bars along;
switched on again, it greets the program, which hands it the bars once more."""
import gnomesession as gs
import waysession as ws

with gs.GnomeSession() as s:
    s.start()
    for x, y in [(500, 400), (1300, 300), (700, 250)]:
        s.point_at(x, y)
        ws.wait_for(f"the cross at ({x}, {y})", lambda: gs.cross_at(s, x, y))
    if "Xwayland" in s.log() or "Unter GNOME zeigt Kreuzlicht" in s.log():
        ws.fail(f"the GNOME route gave a notice: {s.log()}")

    stranger = s.run(["gdbus", "call", "--session", "--dest", "org.gnome.Shell", "--object-path",
                      "/de/kreuzlicht/Kreuzlicht", "--method", f"{gs.SHELL_INTERFACE}.Apply",
                      "[(0, 0, 0, 500, 500, 0xff0000, 255, true)]"])
    if stranger.returncode == 0 or "AccessDenied" not in stranger.stderr:
        ws.fail(f"a stranger's batch was not refused: {stranger.stdout} {stranger.stderr}")

    if s.run(["gnome-extensions", "disable", gs.UUID]).returncode != 0:
        ws.fail("gnome-extensions disable failed")
    ws.wait_for("no bars with the extension off", lambda: gs.no_bars(s))
    if s.run(["gnome-extensions", "enable", gs.UUID]).returncode != 0:
        ws.fail("gnome-extensions enable failed")
    ws.wait_for("the cross back at (700, 250)", lambda: gs.cross_at(s, 700, 250))
    s.point_at(400, 500)
    ws.wait_for("the cross following to (400, 500)", lambda: gs.cross_at(s, 400, 500))
print("ok")
