"""On headless sway the bars are overlay layer surfaces: for a position reported over D-Bus
they stand at the cross's geometry, translucent (the bar colour blended with what is below),
above a native window that fills the output, and they follow the next report. sway 1.7 offers
no pointer source, and the German notice says what each source of the table lacks."""
import os

import waysession as ws

PURPLE = (128, 0, 128)


with ws.Session(background="#0000ff") as s:
    window = s.spawn([os.environ["KREUZLICHT_SOLID_WINDOW"], "800080"])
    s.procs.append(window)
    ws.wait_for("the native window", lambda: ws.close(s.screenshot().pixel(640, 360), PURPLE))
    s.start()
    notice = ws.wait_for("the notice of no pointer source",
                         lambda: "meldet Kreuzlicht die Position des Mauszeigers nicht" in s.log()
                         and s.log())
    for lack in ("KWin (KDE Plasma) mit dem KWin-Skript von Kreuzlicht läuft nicht",
                 "Hyprland antwortet nicht auf seinem Socket",
                 "keine Zeiger-Sitzungen nach ext_image_copy_capture_v1",
                 "Methode PointerMoved"):
        if lack not in notice:
            ws.fail(f"the notice lacks {lack!r}: {notice!r}")
    s.move(600, 300)
    ws.check_cross(s, 600, 300, PURPLE)
    s.move(900, 500)
    ws.check_cross(s, 900, 500, PURPLE)
    # The window goes; the bars stay, now over the background.
    window.terminate()
    window.wait()
    ws.check_cross(s, 900, 500, (0, 0, 255))
print("ok")
