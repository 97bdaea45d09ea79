#!/usr/bin/env bash
# Our colour picker: keeps a stored colour that is none of its swatches, picks a swatch by
# keyboard (arrows, space) and by mouse, and the picked colour is stored and fills the bars;
# after a swatch was tried, End and Left reach the custom cell, which kept its colour, and
# Enter selects it again. tests/e2e/linux/test_color_picker.py drives the Linux picker alike.
source "$(dirname "$0")/lib.sh"
e2e_start
seed Color REG_SZ 1193046   # 0x123456, not a swatch
start_program
expect_cross 500 400 100 80
# The start-up apply writes the colour back from the control.
wait_until 15 reg_is Color 1193046 || fail "a custom colour was not kept: Color '$(reg_value Color)'"
# Without a compositor the bars are opaque: a pixel of the right bar shows the colour itself.
wait_until 10 output_is "#563412" pixel 1000 400 || fail "bar pixel $(pixel 1000 400), expected #563412"

# Keyboard: the picker is the third tab stop after the button; the focus starts on the
# custom cell (row 3, column 7); Up, Up goes to column 7 of the first row: red (0x0000FF).
type_into 0 ""
for key in Tab Tab Tab Up Up space shift+Tab shift+Tab shift+Tab; do xdotool key "$key"; done
press_apply
wait_until 15 reg_is Color 255 || fail "keyboard pick: Color '$(reg_value Color)', expected 255 (red)"
wait_until 10 output_is "#FF0000" pixel 1000 400 || fail "bar pixel $(pixel 1000 400), expected #FF0000"
# A bar that grows paints what it uncovers: the right bar reaches further left now, and keeps
# what it showed at its left end, so the new pixels are those at its right end.
expect_cross 300 400 100 80
wait_until 10 output_is "#FF0000" pixel 1900 400 || fail "grown bar pixel $(pixel 1900 400), expected #FF0000"

# Mouse: the blue swatch, row 2 column 8, of the picker at (144, 80) 144x90 in the window.
read -r wx wy _ < <(settings_client)
xdotool mousemove $((wx + 144 + 144 * 7 / 8 + 9)) $((wy + 80 + 45)) click 1
# "Übernehmen" at (8, 264) 280x25, clicked too: the focus is on the picker now.
xdotool mousemove $((wx + 148)) $((wy + 276)) click 1
wait_until 15 reg_is Color 16711680 || fail "mouse pick: Color '$(reg_value Color)', expected 16711680 (blue)"

# A click on black (row 1, column 1), then the keyboard back to the custom cell.
xdotool mousemove $((wx + 144 + 9)) $((wy + 80 + 15)) click 1
for key in End Left Return; do xdotool key "$key"; done
xdotool mousemove $((wx + 148)) $((wy + 276)) click 1
wait_until 15 reg_is Color 1193046 || fail "custom cell again: Color '$(reg_value Color)', expected 1193046"
log "custom colour kept, red by keyboard, blue by mouse, the custom colour again by keyboard"
