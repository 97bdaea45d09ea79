"""Keys named through the keyboard layout: with the German layout set while the program runs,
"Strg+Ü" registers (no notice), the hotkey is the key that types ü and toggles the bars, and
"Strg+#" works the same way."""
import subprocess
import time

import xsession as xs

with xs.Session(wm=True) as s:
    s.move(1200, 700)
    s.start()
    subprocess.run(["setxkbmap", "-display", s.name, "de"], check=True)
    info = s.d.display.info
    s.d._update_keymap(info.min_keycode, info.max_keycode - info.min_keycode + 1)
    time.sleep(0.3)
    other = s.other_window()
    win = s.settings_window()

    xs.apply_shortcut(s, win, "Strg+Ü")
    time.sleep(0.3)
    if "konnte nicht" in s.log():
        xs.fail("Strg+Ü was refused: " + s.log())
    xs.toggles(s, other, ["Control_L", "q"], False)
    xs.toggles(s, other, ["Control_L", "udiaeresis"], True)  # hidden
    xs.toggles(s, other, ["Control_L", "udiaeresis"], True)  # shown again
    # The key of the US layout's [ is ü here: the German + beside it does nothing.
    xs.toggles(s, other, ["Control_L", "plus"], False)

    xs.apply_shortcut(s, win, "Strg+#")
    if "konnte nicht" in s.log():
        xs.fail("Strg+# was refused: " + s.log())
    xs.toggles(s, other, ["Control_L", "udiaeresis"], False)
    xs.toggles(s, other, ["Control_L", "numbersign"], True)
    xs.toggles(s, other, ["Control_L", "numbersign"], True)
print("ok")
