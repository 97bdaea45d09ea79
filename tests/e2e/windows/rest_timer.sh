#!/usr/bin/env bash
# At rest the program arms no high-resolution timer: its waitable timer (NtSetTimer in Wine's
# trace) is armed while the pointer moves and not once while it rests, also with the caret
# blinking in an edit box, and a move after the rest is still noticed.
# NOTE: under Wine every waitable timer is a high-resolution one, so the trace counts them all.
source "$(dirname "$0")/lib.sh"
e2e_start
WINEDEBUG=-all,+sync start_program
expect_cross 500 400 100 80

# Over the settings window raw input reports every move: the bar timer runs its 2 ms shots.
read -r wx wy _ < <(settings_client)
before=$(timer_armings)
for step in $(seq 0 5 100); do xdotool mousemove $((wx + 50 + step)) $((wy + 150)); sleep 0.02; done
wait_until 15 bars_are $((wx + 150)) $((wy + 150)) 100 80 || fail "the bars did not follow over the settings window"
moving=$(($(timer_armings) - before))
((moving > 0)) || fail "no waitable timer armed while the pointer moved: is the trace on?"

# The caret blinks in the focused edit box: its timer messages and repaints change nothing.
focus_settings
xdotool key Tab
# The last moves' ticks end the armings: the count holds still for half a second.
wait_until 15 armings_settled || fail "the waitable timer was still armed 15 s after the last move"
before=$(timer_armings)
sleep 3
resting=$(($(timer_armings) - before))
((resting == 0)) || fail "the waitable timer was armed $resting times while the pointer rested"
log "waitable timer armed $moving times while moving, never in 3 s at rest"
expect_cross 1200 700 100 80
