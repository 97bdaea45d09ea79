#!/usr/bin/env bash
# Closing the settings window ends the program and stores nothing of what is on screen.
source "$(dirname "$0")/lib.sh"
e2e_start
start_program
wait_until 15 reg_is Abstand 100 || fail "no stored gap after start"
type_into 1 "77"
focus_settings
xdotool key alt+F4
wait_until 20 bash -c "! kill -0 $KZL_PID" || fail "the program still runs after closing its window"
status=0
wait "$KZL_PID" || status=$?
KZL_PID=""
[[ $status -eq 0 ]] || fail "the program ended with status $status"
reg_is Abstand 100 || fail "closing stored Abstand '$(reg_value Abstand)'"
log "ended; Abstand still 100"
