#!/usr/bin/env bash
# While the session is locked the bar timer rests: the bars stay where they were, whatever the
# pointer does. Once it is unlocked they are at the pointer at once, with no further move. A
# missed unlock does not leave them resting: once a second the program tries to read the
# pointer (which Windows refuses while the session is locked) and goes on when it can.
# NOTE: Wine sends no session notices; the probe sends the loop window what Windows sends.
# Under Wine the pointer can always be read, so the rest lasts until the first look.
source "$(dirname "$0")/lib.sh"
e2e_start
start_program
now_ms() { date +%s%3N; }

expect_cross 500 400 100 80
locked_at=$(now_ms)
wine "$KZL_PROBE" session 7 || fail "no loop window to tell"   # WTS_SESSION_LOCK
xdotool mousemove 900 600
sleep 0.2
resting=$(bars_are 500 400 100 80 && echo yes || echo no)
# Only a look within the first second says anything (the machine may have been slow).
if (($(now_ms) - locked_at < 800)); then
  [[ $resting == yes ]] || fail "the bars moved while the session was locked:
$(bars)"
  log "locked: the bars rest"
else
  log "locked: looked too late to see the rest ($(($(now_ms) - locked_at)) ms)"
fi
wait_until 10 bars_are 900 600 100 80 || fail "with no unlock the bars never follow again:
$(bars)"
log "no unlock: the cross follows again"

expect_cross 500 400 100 80
wine "$KZL_PROBE" session 7
xdotool mousemove 700 500
wine "$KZL_PROBE" session 8   # WTS_SESSION_UNLOCK
wait_until 10 bars_are 700 500 100 80 || fail "after the unlock the bars are not at the pointer:
$(bars)"
log "unlocked: the cross is at the pointer"
