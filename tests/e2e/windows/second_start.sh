#!/usr/bin/env bash
# A second start of the program brings the running one's settings window to the front and ends
# with status 0: one set of bars stays, and nothing stored changes.
source "$(dirname "$0")/lib.sh"
e2e_start
start_program
expect_cross 500 400 100 80
wait_until 15 reg_is ShortCut Strg+Q || fail "the first start stored nothing"
stored() { wine reg export 'HKCU\Software\Kreuzlicht' "$E2E_TMP/$1.reg" /y >/dev/null 2>&1; }
stored before || fail "cannot export the settings"
# Another window has the focus when the second start comes.
wine "$KZL_PROBE" topmost 60 >"$E2E_TMP/topmost.log" 2>&1 &
wait_until 20 grep -q shown "$E2E_TMP/topmost.log" || fail "the probe's window did not come up"
probe=$(xdotool search --name '^Probe oben$' | head -1)
wait_until 10 has_focus "$probe" || fail "the probe has no focus"
[[ "$(wine "$KZL_PROBE" foreground | tr -d '\r')" == "Probe oben" ]] || fail "the probe is not in the foreground"

status=0
(cd "$E2E_TMP" && timeout 60 wine "$KZL_EXE" >"$E2E_TMP/second.log" 2>&1) || status=$?
((status == 0)) || fail "the second start ended with status $status: $(cat "$E2E_TMP/second.log")"
# NOTE: Wine 8 makes a window that takes the foreground by itself Wine's foreground window but
# leaves the X focus where it was.
foreground() { wine "$KZL_PROBE" foreground 2>/dev/null | tr -d '\r'; }
settings_in_front() { [[ "$(foreground)" == "Kreuzlicht v1.0" ]]; }
wait_until 10 settings_in_front ||
  fail "the running settings window did not come to the front: foreground '$(foreground)'"
program_running || fail "the first program ended"
[[ "$(xdotool search --name '^Kreuzlicht v1\.0$' | wc -l)" -eq 1 ]] || fail "two settings windows"
[[ "$(wine "$KZL_PROBE" windows KreuzlichtWindow | wc -l)" -eq 5 ]] ||
  fail "not one set of bars: $(wine "$KZL_PROBE" windows KreuzlichtWindow)"
stored after || fail "cannot export the settings"
cmp -s "$E2E_TMP/before.reg" "$E2E_TMP/after.reg" || fail "the second start changed the settings:
$(diff <(iconv -f utf-16 "$E2E_TMP/before.reg") <(iconv -f utf-16 "$E2E_TMP/after.reg"))"
log "second start: status 0, settings window in front, nothing stored"
