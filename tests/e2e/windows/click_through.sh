#!/usr/bin/env bash
# The bars let clicks through: with a negative gap the bars cover the pointer, and a click on
# "Übernehmen" under them still presses the button.
source "$(dirname "$0")/lib.sh"
e2e_start
seed Abstand REG_SZ -50
start_program
type_into 2 "60"
read -r wx wy _ < <(settings_client)
bx=$((wx + 148)) by=$((wy + 276))   # "Übernehmen": (8, 264) 280x25 in the window
expect_cross "$bx" "$by" -50 80
xdotool click 1
wait_until 15 reg_is Balkenbreite 60 || fail "the click did not reach the button under the bars: Balkenbreite '$(reg_value Balkenbreite)'"
log "click went through the bars"
