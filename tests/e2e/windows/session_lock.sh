#!/usr/bin/env bash
# While the session is locked the bar timer rests: the bars stay where they were, whatever the
# pointer does. Once it is unlocked they are at the pointer at once, with no further move.
# NOTE: Wine sends no session notices; the probe sends the loop window what Windows sends.
source "$(dirname "$0")/lib.sh"
e2e_start
start_program
expect_cross 500 400 100 80
wine "$KZL_PROBE" session 7 || fail "no loop window to tell"   # WTS_SESSION_LOCK
xdotool mousemove 900 600
sleep 1.5
bars_are 500 400 100 80 || fail "the bars moved while the session was locked:
$(bars)"
log "locked: the bars rest"
wine "$KZL_PROBE" session 8   # WTS_SESSION_UNLOCK
wait_until 10 bars_are 900 600 100 80 || fail "after the unlock the bars are not at the pointer:
$(bars)"
log "unlocked: the cross is at the pointer"
