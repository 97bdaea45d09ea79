#!/usr/bin/env bash
# The default hotkey Ctrl+Q hides all four bars and shows them again at the pointer.
source "$(dirname "$0")/lib.sh"
e2e_start
start_program
expect_cross 500 400 100 80
# NOTE: Wine delivers WM_HOTKEY only while one of its windows has the focus.
focus_settings
xdotool key ctrl+q
wait_until 10 output_is 0 bar_count || fail "Ctrl+Q did not hide the bars"
log "hidden"
xdotool mousemove 700 300
xdotool key ctrl+q
wait_until 10 bars_are 700 300 100 80 || fail "Ctrl+Q did not show the bars at the pointer"
log "shown again"
