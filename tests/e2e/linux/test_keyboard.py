"""The settings window by keyboard alone: the focus starts on "Übernehmen" and Tab follows the
layout's order (gap, thickness, colour, transparency, shortcut, button); in the colour picker
the arrow keys move and Space selects, the track bar moves with Home; Space on the button
applies, and the bars take the new colour (read back from the screen) and opacity."""
import xsession as xs

with xs.Session(wm=True) as s:
    s.move(700, 500)
    s.start()
    xs.wait_for("first start stored", lambda: (s.settings() or {}).get("Abstand") == "100")
    s.focus(s.settings_window())
    s.key("Tab")                      # -> edtAbstand
    s.key("Control_L", "a")
    s.type_text("77")
    s.key("Tab")                      # -> edtBalkenbreite
    s.key("Tab")                      # -> Color (lime)
    s.key("Right")                    # -> the next swatch, green
    s.key("space")                    # selects it
    s.key("Tab")                      # -> TrackBar
    s.key("Home")                     # position 0: opaque
    s.key("Tab")                      # -> edtShortcut
    s.key("Tab")                      # -> Button1
    s.key("space")
    want = {"Abstand": "77", "Balkenbreite": "80", "Color": str(0x008000), "TrackBar": "0",
            "ShortCut": "Strg+Q"}
    xs.wait_for("the keyboard entries stored", lambda: s.settings() == want)
    s.move(900, 600)
    xs.wait_for("bars with gap 77", lambda: s.bars() == xs.visible_rects(
        xs.expected_bars(900, 600, 77, 80, 1080, 1920)))
    xs.wait_for("opaque bars", lambda: s.opacities() == [0xFFFFFFFF] * 4)
    # Without a compositor the server draws the bars' own background: green.
    xs.wait_for("green bars", lambda: s.pixel(900, 100) == (0, 128, 0) and
                s.pixel(100, 600) == (0, 128, 0))
print("ok")
