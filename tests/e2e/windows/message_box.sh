#!/usr/bin/env bash
# While the message box at start is open (the default shortcut Strg+Q is held by another
# program), the bars follow the pointer across the screen, over the box itself and into a
# corner; once the box is closed, they go on following.
source "$(dirname "$0")/lib.sh"
e2e_start
# Ctrl+Q: MOD_CONTROL = 2, 'Q' = 0x51.
hold_hotkey 2 0x51
launch_program
wait_until 30 box_text || fail "no message box titled Kreuzlicht"
grep -qF "Strg+Q" "$E2E_TMP/box.txt" || fail "the box does not name Strg+Q: $(cat "$E2E_TMP/box.txt")"

# Only the companions: the top bar shares its caption "Kreuzlicht" with the box.
# The box is a window of the program: over it, raw input reports the motion.
read -r bx by bw bh < <(wine "$KZL_PROBE" windows '#32770' | tr -d '\r' | head -1)
for point in "700 500" "$((bx + bw / 2)) $((by + bh - 5))" "1300 850" "60 50" "300 900"; do
  read -r x y <<<"$point"
  expect_companions "$x" "$y" 100 80
done
box_text || fail "the message box closed while the pointer moved"
log "bars follow the pointer under the box"

xdotool key Return
wait_until 10 not box_text || fail "Return did not close the message box"
expect_cross 900 300 100 80
log "box closed, bars follow"
