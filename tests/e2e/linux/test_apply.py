"""A gap typed into the edit box and applied with "Übernehmen" is stored exactly as typed and
reaches the bars; text that is not a number is stored all the same and gives the default gap."""
import time

import xsession as xs

CASES = [  # typed text, gap the bars get
    ("40", 40),
    ("-30", -30),
    ("abc", 100),
]

with xs.Session(wm=True) as s:
    s.move(900, 600)
    s.start()
    xs.wait_for("first start stored", lambda: (s.settings() or {}).get("Abstand") == "100")
    win = s.settings_window()
    for text, gap in CASES:
        xs.apply_text(s, win, xs.EDIT_ABSTAND, "Abstand", text)
        s.move(700, 500)
        want = xs.visible_rects(xs.expected_bars(700, 500, gap, 80, 1080, 1920))
        xs.wait_for(f"bars with gap {gap}", lambda: s.bars() == want)
        s.move(900, 600)
        time.sleep(0.05)
    stored = s.settings()
    if stored["Balkenbreite"] != "80" or stored["ShortCut"] != "Strg+Q":
        xs.fail(f"other values changed: {stored}")
print("ok")
