#!/usr/bin/env bash
# A new shortcut applied with "Übernehmen" replaces the old hotkey.
source "$(dirname "$0")/lib.sh"
e2e_start
start_program
expect_cross 500 400 100 80
type_into 5 "Umsch+F5"
press_apply
wait_until 15 reg_is ShortCut "Umsch+F5" || fail "ShortCut: expected Umsch+F5, got '$(reg_value ShortCut)'"
focus_settings
xdotool key ctrl+q
sleep 1.5
[[ $(bar_count) -eq 4 ]] || fail "the old hotkey Ctrl+Q still toggles"
xdotool key shift+F5
wait_until 10 test "$(bar_count)" -eq 0 || fail "Shift+F5 did not hide the bars"
xdotool key shift+F5
wait_until 10 test "$(bar_count)" -eq 4 || fail "Shift+F5 did not show the bars"
log "Umsch+F5 replaced Strg+Q"
