"""The colour picker, driven as tests/e2e/windows/color_picker.sh drives the Windows one: a
stored colour that is none of the swatches is kept and colours the bars; the keyboard (arrows,
Space) and the mouse pick swatches; after a swatch was tried, End and Left reach the custom
cell, which kept its colour, and Enter selects it again; the "…" cell opens the colour dialog,
which Escape closes."""
import xsession as xs

PICKER = (144, 80, 144, 90)  # the colour picker's bounds in the layout (96 dpi)
OWN = 0x123456               # no swatch


def cell_centre(column, row):
    """The centre of a cell of the picker's grid, eight columns by three rows."""
    x, y, w, h = PICKER
    return x + w * column // 8 + w // 16, y + h * row // 3 + h // 6


with xs.Session(wm=True) as s:
    s.store_settings({"Color": str(OWN)})
    s.move(900, 600)
    s.start()
    xs.wait_for("the first apply", lambda: len(s.settings() or {}) == 5)
    if s.settings()["Color"] != str(OWN):
        xs.fail(f"a custom colour was not kept: Color {s.settings()['Color']!r}")
    # Without a compositor the server draws the bars' own background.
    xs.wait_for("bars in the stored colour", lambda: s.pixel(900, 100) == (0x56, 0x34, 0x12))
    win = s.settings_window()
    ox, oy = s.client_origin(win)

    def pick(description, want):
        s.click(ox + xs.BUTTON_APPLY[0], oy + xs.BUTTON_APPLY[1])
        xs.wait_for(f"{description}: Color {want}",
                    lambda: (s.settings() or {}).get("Color") == str(want))

    # The picker is the third tab stop after the button; the focus starts on the custom cell
    # (row 3, column 7); Up, Up goes to column 7 of the first row: red.
    s.focus(win)
    for key in ("Tab", "Tab", "Tab", "Up", "Up", "space"):
        s.key(key)
    pick("keyboard pick", 0x0000FF)
    # The mouse: the blue swatch, row 2, column 8.
    cx, cy = cell_centre(7, 1)
    s.click(ox + cx, oy + cy)
    pick("mouse pick", 0xFF0000)
    # A click on black, then the keyboard back to the custom cell.
    cx, cy = cell_centre(0, 0)
    s.click(ox + cx, oy + cy)
    for key in ("End", "Left", "Return"):
        s.key(key)
    pick("the custom cell again", OWN)
    # The "…" cell opens the colour dialog (Qt's own, in the program's loop); Escape closes it
    # and keeps the colour.
    cx, cy = cell_centre(7, 2)
    s.click(ox + cx, oy + cy)
    xs.wait_for("the colour dialog", lambda: s.find_titled("Farbe"))
    s.key("Escape")
    xs.wait_for("the colour dialog closed", lambda: not s.find_titled("Farbe"))
    pick("the colour after the dialog", OWN)
print("ok")
