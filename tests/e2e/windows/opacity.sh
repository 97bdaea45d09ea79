#!/usr/bin/env bash
# The transparency sets the bars' opacity: a stored position 55 gives 255 - 55 = 200.
source "$(dirname "$0")/lib.sh"
e2e_start
seed TrackBar REG_SZ 55
start_program
expect_cross 700 500 100 80
expected=$((200 * 0x01010101))
for id in $(bar_ids); do
  wait_until 10 output_is "$expected" opacity "$id" ||
    fail "bar $id opacity $(opacity "$id"), expected $expected"
done
log "opacity 200 on all bars"
