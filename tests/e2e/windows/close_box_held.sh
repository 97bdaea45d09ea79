#!/usr/bin/env bash
# While the settings window's close box is held down (a modal loop that takes only mouse
# messages from the queue), the bars follow the pointer; released away from the box, the window
# stays open. Wine draws the caption itself here: no window manager frames.
source "$(dirname "$0")/lib.sh"
e2e_start
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
start_program
expect_cross 500 400 100 80
read -r wx wy ww _ < <(settings_client)
# The close box sits at the right end of the caption.
xdotool mousemove $((wx + ww - 12)) $((wy + 12))
sleep 0.5
# The press and the first move come together: the move lands right behind the press's tick.
xdotool mousedown 1 mousemove 700 300
wait_until 15 bars_are 700 300 100 80 || fail "the bars stayed behind the first move with the close box held:
$(bars)"
for point in "1300 850" "60 50" "300 900"; do
  read -r x y <<<"$point"
  expect_cross "$x" "$y" 100 80
done
xdotool mouseup 1
log "bars follow the pointer while the close box is held"
sleep 1
program_running || fail "the program ended: the close box was released away from it"
expect_cross 900 700 100 80
