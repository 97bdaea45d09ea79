#!/usr/bin/env bash
# The desktop the program meets on a real Windows machine, each case one row of the table: a
# copy of it that runs elevated, broadcast system commands, a screen reader that names the
# controls by their labels and follows the colour picker's value, a mouse that reports at a
# high rate, a system without high-resolution timers. Cases run in the table's order, on one X server and Wine prefix.
source "$(dirname "$0")/lib.sh"
: "${KZL_PROBE:?KZL_PROBE must name the probe program}"
: "${KZL_COARSE_TIMER_EXE:?KZL_COARSE_TIMER_EXE must name the program without high-resolution timers}"

CASES=(
  "elevated_copy|a start while an elevated copy holds the claim asks that copy, exits 0, shows nothing"
  "labels|each input comes right after its label in z-order; the colour picker is named Farbe"
  "value_events|choosing a colour by keyboard reports the picker's value change"
  "broadcast_syscommand|broadcast system commands leave the foreground where it is"
  "motion_reports|while the ticks run raw input is off, in a menu's loop and at rest it is on"
  "coarse_timer|without high-resolution timers the clock is raised while the pointer moves, let go at rest and at the end"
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

# How many raises of the clock (timeBeginPeriod) are not let go yet, from the relay trace.
clock_raises() {
  local raised released
  raised=$(grep -c 'Call winmm.timeBeginPeriod(00000001)' "$E2E_TMP/program.log" || true)
  released=$(grep -c 'Call winmm.timeEndPeriod(00000001)' "$E2E_TMP/program.log" || true)
  echo $((raised - released))
}
clock_raised_times() { grep -c 'Call winmm.timeBeginPeriod' "$E2E_TMP/program.log" || true; }

# Moves the pointer to and fro over the settings window until killed.
sweep_settings() {
  local wx wy step
  read -r wx wy _ < <(settings_client)
  while :; do
    for step in $(seq 0 5 100) $(seq 100 -5 0); do
      xdotool mousemove $((wx + 50 + step)) $((wy + 150))
      sleep 0.01
    done
  done
}

# The flags of the program's last raw-input registration (0x100: reported to its window,
# 0x1: removed), from Wine's trace.
raw_input_flags() {
  grep -o 'RegisterRawInputDevices device 0: page 0x1, usage 0x2, flags 0x[0-9a-f]*' \
    "$E2E_TMP/program.log" | tail -1 | sed 's/.*flags //'
}

case_motion_reports() {
  end_program
  WINEDEBUG=-all,+rawinput start_program
  expect_cross 500 400 100 80
  [[ $(raw_input_flags) == 0x100 ]] || fail "no raw input at rest: '$(raw_input_flags)'"
  local mover
  sweep_settings &
  mover=$!
  wait_until 15 output_is 0x1 raw_input_flags || fail "raw input stayed on while the ticks ran"
  # A menu's modal loop fires the shots on raw input.
  focus_settings
  xdotool key alt+space
  wait_until 10 menu_open || fail "Alt+Space did not open the system menu"
  wait_until 10 output_is 0x100 raw_input_flags || fail "raw input stayed off in the menu's loop"
  xdotool key Escape
  wait_until 10 not menu_open || fail "Escape did not close the system menu"
  kill "$mover"
  wait "$mover" 2>/dev/null || true
  wait_until 15 output_is 0x100 raw_input_flags || fail "raw input stayed off at rest"
  expect_cross 1200 700 100 80
}

case_coarse_timer() {
  end_program
  # The exe under the program's own name: Wine names the X windows' class after it.
  mkdir -p "$E2E_TMP/coarse"
  cp "$KZL_COARSE_TIMER_EXE" "$E2E_TMP/coarse/Kreuzlicht.exe"
  wine reg add 'HKCU\Software\Wine\Debug' /v RelayInclude /t REG_SZ \
    /d 'winmm.timeBeginPeriod;winmm.timeEndPeriod' /f >/dev/null 2>&1 || fail "cannot set the relay trace"
  KZL_EXE=$E2E_TMP/coarse/Kreuzlicht.exe WINEDEBUG=-all,+relay start_program
  expect_cross 500 400 100 80
  local mover at_rest
  sweep_settings &
  mover=$!
  wait_until 15 output_is 1 clock_raises || fail "the clock was not raised once while the pointer moved: $(clock_raises)"
  kill "$mover"
  wait "$mover" 2>/dev/null || true
  wait_until 15 output_is 0 clock_raises || fail "the clock stayed raised after the pointer stopped: $(clock_raises)"
  at_rest=$(clock_raised_times)
  sleep 3
  (($(clock_raised_times) == at_rest)) || fail "the clock was raised while the pointer rested"
  # Ended while the pointer moves: the raise is let go with the timer.
  sweep_settings &
  mover=$!
  wait_until 15 output_is 1 clock_raises || fail "the clock was not raised again: $(clock_raises)"
  end_program
  kill "$mover"
  wait "$mover" 2>/dev/null || true
  [[ $(clock_raises) == 0 ]] || fail "the program ended with the clock raised: $(clock_raises)"
}

e2e_start
for row in "${CASES[@]}"; do
  name=${row%%|*}
  log "case $name: ${row#*|}"
  "case_$name"
  log "case $name: passed"
done
