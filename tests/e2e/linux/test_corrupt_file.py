"""A settings file that cannot be parsed: the German notice names the file, the damaged file
is moved aside intact, and the program goes on with the defaults."""
import glob
import os

import xsession as xs

GARBAGE = b"\x00\x01 this is no registry file [[[\n\"Abstand\"=\n"

with xs.Session(wm=True) as s:
    os.makedirs(os.path.dirname(s.settings_file))
    with open(s.settings_file, "wb") as f:
        f.write(GARBAGE)
    s.start(wait=False)
    xs.wait_for("the notice naming the file",
                lambda: s.settings_file in s.log() and "beschädigt" in s.log())
    box = xs.wait_for("the message box", lambda: s.find_titled("Kreuzlicht", managed_only=True))
    aside = [p for p in glob.glob(s.settings_file + "*") + glob.glob(
        os.path.join(os.path.dirname(s.settings_file), "*")) if p != s.settings_file]
    kept = [p for p in set(aside) if open(p, "rb").read() == GARBAGE]
    if not kept:
        xs.fail(f"the damaged file was not kept aside: {aside}")
    s.focus(box)
    s.key("Return")
    xs.wait_for("the defaults stored afresh", lambda: (s.settings() or {}).get("Abstand") == "100")
    xs.wait_for("four bars", lambda: len(s.bars()) == 4)
print("ok")
