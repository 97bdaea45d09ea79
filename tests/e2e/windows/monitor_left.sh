#!/usr/bin/env bash
# A second monitor left of the primary one: Windows puts it at negative x (the virtual desktop
# starts at x = -1280). The cross on it has its left arm, from the desktop's left edge, and the
# right bar still ends at the desktop's right edge; the same on the primary monitor. In X
# coordinates the virtual desktop starts at 0.
source "$(dirname "$0")/lib.sh"
e2e_start primary-right
start_program
expect_cross 600 500 100 80
expect_cross 2000 500 100 80
log "bars from x=0 (Windows x=-1280) to x=$SCREEN_W"
