#!/usr/bin/env bash
# At 144 dpi the settings window and its controls are laid out 1.5 times as large: the client
# area is 297x298 scaled, and "Übernehmen" sits at its scaled place, where a click presses it.
source "$(dirname "$0")/lib.sh"
e2e_start
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 144 /f >/dev/null 2>&1
start_program
sleep 1
read -r wx wy ww wh < <(settings_client)
((ww >= 445 && ww <= 446 && wh == 447)) || fail "client area ${ww}x${wh}, expected 297x298 at 150 % (445.5x447)"
# "Übernehmen": (8, 264) 280x25 at 96 dpi; its centre (148, 276.5) at 150 %. The pointer goes
# there first and the click comes once the bars have followed it; on a loaded machine the typed
# text or the click can be lost before the window has the focus, so the pair gets three tries.
for attempt in 1 2 3; do
  type_into 1 "30"
  read -r wx wy ww wh < <(settings_client)
  xdotool mousemove $((wx + 222)) $((wy + 414))
  sleep 0.5
  xdotool click 1
  wait_until 10 reg_is Abstand 30 && break
  log "try $attempt: Abstand is '$(reg_value Abstand)', window at $wx,$wy"
done
reg_is Abstand 30 || fail "no click on the scaled button: Abstand '$(reg_value Abstand)'"
log "client ${ww}x${wh}; scaled button pressed"
