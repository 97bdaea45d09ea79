#!/usr/bin/env bash
# A second monitor right of the primary one: the right bar runs across the whole virtual
# desktop (3200 wide), the bottom bar to its lower edge, the primary monitor's (1080), also
# when the pointer is on the second monitor (1024 high there).
source "$(dirname "$0")/lib.sh"
e2e_start two-monitors
start_program
expect_cross 500 400 100 80
expect_cross 2500 500 100 80
log "right bar to x=$SCREEN_W, bottom bar to y=$SCREEN_H"
