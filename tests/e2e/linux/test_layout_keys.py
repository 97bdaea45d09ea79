"""Keys that move with the keyboard layout: the hotkey Strg+Q, grabbed under the US layout,
follows its key when the French layout moves q onto another key (and frees the key that types a
there), and back again. Keys named through the layout: with the German layout set while the
program runs, "Strg+Ü" registers (no notice), the hotkey is the key that types ü and toggles the
bars, and "Strg+#" works the same way."""
import subprocess
import time

from Xlib import X, error

import xsession as xs


def set_layout(s, layout):
    subprocess.run(["setxkbmap", "-display", s.name, layout], check=True)
    info = s.d.display.info
    s.d._update_keymap(info.min_keycode, info.max_keycode - info.min_keycode + 1)


def held_elsewhere(s, keyname):
    """True when another client (the program) holds Ctrl plus the key that types keyname.
    Probes with a grab of its own: only while the program grabs nothing anew."""
    caught = error.CatchError(error.BadAccess)
    code = s.keycode(keyname)
    s.root.grab_key(code, X.ControlMask, False, X.GrabModeAsync, X.GrabModeAsync, onerror=caught)
    s.d.sync()
    if caught.get_error():
        return True
    s.root.ungrab_key(code, X.ControlMask)
    s.d.sync()
    return False


def toggled_at_last(s, other, keys):
    """Presses keys until the bars toggle: the program grabs them anew after a layout change."""
    s.focus(other)
    before = len(s.bars())
    deadline = time.monotonic() + xs.TIMEOUT
    while time.monotonic() < deadline:
        s.key(*keys)
        press = time.monotonic()
        while time.monotonic() < press + 0.5:
            if len(s.bars()) == 4 - before:
                return
            time.sleep(0.05)
    xs.fail(f"{'+'.join(keys)} did not toggle")


with xs.Session(wm=True) as s:
    s.move(1200, 700)
    s.start()
    other = s.other_window()
    for layout in ("fr", "us"):
        set_layout(s, layout)
        toggled_at_last(s, other, ["Control_L", "q"])  # hidden
        xs.toggles(s, other, ["Control_L", "q"], True)  # shown again
        xs.toggles(s, other, ["Control_L", "a"], False)
        if held_elsewhere(s, "a"):
            xs.fail(f"Strg+A is still held in layout {layout}")

    set_layout(s, "de")
    time.sleep(0.3)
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
