"""Closing the settings window ends the program and stores nothing that was not applied."""
import xsession as xs

EDIT_ABSTAND = (167 + 60, 24 + 10)

with xs.Session(wm=True) as s:
    s.start()
    xs.wait_for("first start stored", lambda: (s.settings() or {}).get("Abstand") == "100")
    before = open(s.settings_file, "rb").read()
    win = s.settings_window()
    ox, oy = s.client_origin(win)
    s.click(ox + EDIT_ABSTAND[0], oy + EDIT_ABSTAND[1])
    s.key("Control_L", "a")
    s.type_text("55")
    s.send_close(win)
    try:
        code = s.program.wait(xs.TIMEOUT)
    except Exception:
        xs.fail("the program did not end")
    if code != 0:
        xs.fail(f"exit code {code}")
    if open(s.settings_file, "rb").read() != before:
        xs.fail("closing changed the settings file")
print("ok")
