#!/usr/bin/env bash
# Another program's always-on-top window that comes to the front over the bars does not stay
# above them: the bars are raised above it again, and it keeps the focus.
source "$(dirname "$0")/lib.sh"
e2e_start
start_program
expect_cross 500 700 100 80
wine "$KZL_PROBE" topmost 60 >"$E2E_TMP/topmost.log" 2>&1 &
wait_until 20 grep -q shown "$E2E_TMP/topmost.log" || fail "the probe's window did not come up"
# In Wine's z-order from the top: every bar with an area before the probe's window.
bars_above() {
  wine_stack | awk '$1 == "KzlProbeTop" { exit !(bars == 4) }
    $1 == "KreuzlichtWindow" && $2 > 0 && $3 > 0 && $4 != "Kreuzlicht" || $0 ~ /^KreuzlichtWindow [1-9][0-9]* [1-9][0-9]* Kreuzlicht$/ { bars++ }'
}
wait_until 15 bars_above || fail "the bars stay below the other window:
$(wine_stack)"
probe=$(xdotool search --name '^Probe oben$' | head -1)
has_focus "$probe" ||
  fail "the bars took the focus: $(xdotool getwindowfocus getwindowname)"
log "bars above the other window, which keeps the focus"
