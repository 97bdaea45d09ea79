"""On a compositor with ext_image_copy_capture_v1 the pointer comes from cursor capture
sessions, one per output: a position in the pixels of an output with scale 2, turned by a
quarter, puts the bars' pieces on both outputs at the cross's geometry for the global point,
and the next position moves them. A session the compositor stops is dropped and the other
output goes on; no notice says a position source is missing. Without a session bus the capture
sessions still move the bars, and the notice says only that `kreuzlicht --toggle` does not work.
Where Hyprland's socket answers too, it is the source and no cursor session is made (Hyprland
offers the capture manager, but versions of it make no pointer session). The compositor is a stand-in of our own (capture_compositor.c) that reports the layer surfaces'
state."""
import waysession as ws
from capture_session import CaptureSession
from fake_hyprland import FakeHyprland

# x, y, mode width, mode height, scale, wl_output transform (1: a quarter turn)
OUTPUTS = [(0, 0, 1280, 720, 1, 0), (1280, 0, 1920, 1080, 2, 1)]


with CaptureSession(OUTPUTS) as s:
    s.start()
    ws.wait_for("a cursor session on each output", lambda: s.sessions() == {0, 1})
    # Output 1 shows 1080 x 1920 pixels (turned) at scale 2: global = (1280 + px / 2, py / 2).
    s.send("enter 1", "position 401 301")
    s.check_cross(1480, 150)
    s.send("position 600 1000")
    s.check_cross(1580, 500)
    # Its capture session stops: the program drops that cursor session and lives on.
    s.send("stop 1")
    ws.wait_for("the stopped session to go", lambda: s.sessions() == {0})
    s.send("enter 0", "position 300 200")
    s.check_cross(300, 200)
    if "Kreuzlicht:" in s.log():
        ws.fail(f"a notice was shown: {s.log()}")

with CaptureSession(OUTPUTS, bus=False) as s:
    s.start(service=False)
    ws.wait_for("a cursor session on each output", lambda: s.sessions() == {0, 1})
    s.send("enter 1", "position 401 301")
    s.check_cross(1480, 150)
    notice = ws.wait_for("the notice of the missing service",
                         lambda: "D-Bus-Dienst" in s.log() and s.log())
    if "kreuzlicht --toggle" not in notice or "Position des Mauszeigers" in notice:
        ws.fail(f"the notice should name only --toggle as lost: {notice}")

with CaptureSession(OUTPUTS) as s:
    hyprland = FakeHyprland(s)
    hyprland.reply = b"300, 200"
    s.start()
    s.check_cross(300, 200)
    if s.sessions():
        ws.fail(f"cursor sessions were made beside Hyprland's socket: {s.sessions()}")
print("ok")
