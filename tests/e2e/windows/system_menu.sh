#!/usr/bin/env bash
# While the settings window's system menu is open (Alt+Space), the bars follow the pointer
# and hide a bar that has no area; Escape closes the menu and they go on following.
source "$(dirname "$0")/lib.sh"
e2e_start
start_program
expect_cross 500 400 100 80
focus_settings
xdotool key alt+space
wait_until 10 menu_open || fail "Alt+Space did not open the system menu"

# The menu opens at the settings window's top left corner, away from these points.
for point in "700 300" "1300 850" "60 50" "300 900"; do
  read -r x y <<<"$point"
  expect_cross_among "$x" "$y" 100 80
done
menu_open || fail "the system menu closed while the pointer moved"
log "bars follow the pointer under the system menu"

xdotool key Escape
wait_until 10 not menu_open || fail "Escape did not close the system menu"
expect_cross 900 700 100 80
log "menu closed, bars follow"
