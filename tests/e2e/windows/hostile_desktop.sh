#!/usr/bin/env bash
# The desktop the program meets on a real Windows machine, each case one row of the table: a
# copy of it that runs elevated, broadcast system commands, a screen reader that names the
# controls by their labels and follows the colour picker's value. Cases run in the table's order, on one X server and Wine prefix.
source "$(dirname "$0")/lib.sh"
: "${KZL_PROBE:?KZL_PROBE must name the probe program}"

CASES=(
  "elevated_copy|a start while an elevated copy holds the claim asks that copy, exits 0, shows nothing"
  "labels|each input comes right after its label in z-order; the colour picker is named Farbe"
  "value_events|choosing a colour by keyboard reports the picker's value change"
  "broadcast_syscommand|broadcast system commands leave the foreground where it is"
)

foreground() { wine "$KZL_PROBE" foreground 2>/dev/null | tr -d '\r'; }

case_elevated_copy() {
  wine "$KZL_PROBE" hold-claim 120 >"$E2E_TMP/claim.log" 2>&1 &
  local holder=$!
  wait_until 20 grep -q held "$E2E_TMP/claim.log" || fail "the probe cannot hold the claim: $(cat "$E2E_TMP/claim.log")"
  local status=0
  (cd "$E2E_TMP" && timeout 60 wine "$KZL_EXE" >"$E2E_TMP/second.log" 2>&1) || status=$?
  ((status == 0)) || fail "the start ended with status $status"
  wait_until 10 grep -q asked "$E2E_TMP/claim.log" || fail "the start did not ask the running copy"
  if wine "$KZL_PROBE" windows KreuzlichtWindow >/dev/null 2>&1; then
    fail "the start made windows: $(wine "$KZL_PROBE" windows KreuzlichtWindow)"
  fi
  kill "$holder" 2>/dev/null || true
  wait "$holder" 2>/dev/null || true
  # The rows after this one look at a running program.
  start_program
  expect_cross 500 400 100 80
}

case_labels() {
  local want got
  want=$'Button|Übernehmen|\nEdit||Abstand\nEdit||Balkenbreite\nKreuzlichtColorGrid|Farbe|Farbe\nmsctls_trackbar32||Transparenz\nEdit||Tastenkombination'
  got=$(wine "$KZL_PROBE" labels 'Kreuzlicht v1.0' | tr -d '\r')
  [[ "$got" == "$want" ]] || fail "tab stops and their labels:
$got
expected
$want"
}

case_value_events() {
  wine "$KZL_PROBE" value-events 60 >"$E2E_TMP/values.log" 2>&1 &
  local listener=$!
  wait_until 20 grep -q ready "$E2E_TMP/values.log" || fail "the probe cannot listen"
  # From Übernehmen past Abstand and Balkenbreite to the picker; one cell on, and chosen.
  focus_settings
  xdotool key Tab Tab Tab Right space
  wait_until 10 grep -q 'value-change KreuzlichtColorGrid' "$E2E_TMP/values.log" ||
    fail "no value change from the picker: $(cat "$E2E_TMP/values.log")"
  xdotool key Left space shift+Tab shift+Tab shift+Tab
  kill "$listener" 2>/dev/null || true
  wait "$listener" 2>/dev/null || true
}

case_broadcast_syscommand() {
  wine "$KZL_PROBE" topmost 60 >"$E2E_TMP/topmost.log" 2>&1 &
  local probe=$!
  wait_until 20 grep -q shown "$E2E_TMP/topmost.log" || fail "the probe's window did not come up"
  wait_until 10 output_is "Probe oben" foreground || fail "the probe is not in the foreground"
  local code i
  for code in 0xF170 0xF140; do
    wine "$KZL_PROBE" syscommand "$code" | grep -q sent || fail "cannot broadcast $code"
    # Nothing to wait for: the foreground must stay, so it is looked at for a while.
    for ((i = 0; i < 5; i++)); do
      [[ "$(foreground)" == "Probe oben" ]] || fail "system command $code brought '$(foreground)' to the front"
      sleep 0.2
    done
  done
  kill "$probe" 2>/dev/null || true
  wait "$probe" 2>/dev/null || true
}

e2e_start
for row in "${CASES[@]}"; do
  name=${row%%|*}
  log "case $name: ${row#*|}"
  "case_$name"
  log "case $name: passed"
done
