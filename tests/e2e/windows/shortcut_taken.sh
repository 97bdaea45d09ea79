#!/usr/bin/env bash
# A shortcut that another program already holds gives the German notice in a message box at
# start. While the box is open (its modal loop is not ours), the bars follow the pointer across
# the screen, over the box itself and into a corner; once it is closed, they go on following.
source "$(dirname "$0")/lib.sh"
e2e_start
# Ctrl+Shift+F7: MOD_CONTROL | MOD_SHIFT = 6, VK_F7 = 0x76.
hold_hotkey 6 0x76
seed ShortCut REG_SZ "Umsch+Strg+F7"
launch_program
expect_box "Tastenkombination" "Umsch+Strg+F7"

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
