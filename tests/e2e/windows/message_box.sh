# For tests that expect a message box from the start: the program started without waiting for
# its settings window, and the box read from outside. Sourced after lib.sh; needs KZL_PROBE.
: "${KZL_PROBE:?KZL_PROBE must name the probe program}"

start_program_behind_box() {
  (cd "$E2E_TMP" && exec wine "$KZL_EXE" >"$E2E_TMP/program.log" 2>&1) &
  KZL_PID=$!
}

box_text() {
  wine "$KZL_PROBE" message-text Kreuzlicht >"$E2E_TMP/box.txt" 2>/dev/null && grep -q . "$E2E_TMP/box.txt"
}

# expect_box TEXT: waits for the message box titled Kreuzlicht and checks that it says TEXT.
expect_box() {
  wait_until 30 box_text || fail "no message box titled Kreuzlicht"
  grep -qF "$1" "$E2E_TMP/box.txt" || fail "the box does not say \"$1\": $(cat "$E2E_TMP/box.txt")"
  log "message box: $(tr '\n' ' ' <"$E2E_TMP/box.txt")"
}
