#!/usr/bin/env bash
# A gap typed into "Abstand" and applied with "Übernehmen" (reached by keyboard, through the
# tab order) is stored and moves the bars.
source "$(dirname "$0")/lib.sh"
e2e_start
start_program
expect_cross 500 400 100 80
wait_until 15 reg_is Abstand 100 || fail "no stored gap after start"
type_into 1 "40"
press_apply
wait_until 15 reg_is Abstand 40 || fail "Abstand: expected 40, got '$(reg_value Abstand)'"
expect_cross 900 600 40 80
log "gap 40 stored and applied"
