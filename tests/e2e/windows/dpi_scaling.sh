#!/usr/bin/env bash
# At 144 dpi the settings window and its controls are laid out 1.5 times as large: the client
# area is 297x298 scaled, and "Übernehmen" sits at its scaled place, where a click presses it.
source "$(dirname "$0")/lib.sh"
e2e_start
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 144 /f >/dev/null 2>&1
start_program
scaled_client() {
  read -r _ _ ww wh < <(settings_client)
  ((ww >= 445 && ww <= 446 && wh == 447))
}
# The window manager may still be framing the window when it appears.
wait_until 10 scaled_client ||
  fail "client area $(settings_client | awk '{ print $3 "x" $4 }'), expected 297x298 at 150 % (445.5x447)"
# "Übernehmen": (8, 264) 280x25 at 96 dpi; its centre (148, 276.5) at 150 %. The click comes once
# the bars have followed the pointer there.
type_into 1 "30"
read -r wx wy ww wh < <(settings_client)
expect_cross $((wx + 222)) $((wy + 414)) 100 80
xdotool click 1
wait_until 10 reg_is Abstand 30 || fail "no click on the scaled button: Abstand '$(reg_value Abstand)'"
log "client ${ww}x${wh}; scaled button pressed"
