#!/usr/bin/env bash
# The four bars form the cross around the pointer, follow it, hide a bar that has no area
# (pointer nearer to an edge than the gap) and bring it back; the default opacity is 127.
source "$(dirname "$0")/lib.sh"
e2e_start
start_program
expect_cross 500 400 100 80
log "cross at 500,400"
expected=$((127 * 0x01010101))
for id in $(bar_ids); do
  [[ "$(opacity "$id")" == "$expected" ]] || fail "bar $id opacity $(opacity "$id"), expected $expected"
done
log "opacity 127 on all bars"
expect_cross 1200 700 100 80
expect_cross 60 50 100 80   # top and left bar have no area
[[ $(bar_count) -eq 2 ]] || fail "expected two bars near the corner"
expect_cross 1860 1030 100 80   # bottom and right bar have no area
expect_cross 800 600 100 80
[[ $(bar_count) -eq 4 ]] || fail "expected all four bars back"
log "bars follow the pointer"
