#!/usr/bin/env bash
# A shortcut that another program already holds gives the German notice in a message box.
source "$(dirname "$0")/lib.sh"
: "${KZL_PROBE:?KZL_PROBE must name the probe program}"
e2e_start
# Ctrl+Shift+F7: MOD_CONTROL | MOD_SHIFT = 6, VK_F7 = 0x76.
wine "$KZL_PROBE" hold-hotkey 6 0x76 300 >"$E2E_TMP/holder.log" 2>&1 &
wait_until 20 grep -q held "$E2E_TMP/holder.log" || fail "the probe could not hold Ctrl+Shift+F7: $(cat "$E2E_TMP/holder.log")"
seed ShortCut REG_SZ "Umsch+Strg+F7"
(cd "$E2E_TMP" && exec wine "$KZL_EXE" >"$E2E_TMP/program.log" 2>&1) &
KZL_PID=$!
box_text() { wine "$KZL_PROBE" message-text Kreuzlicht >"$E2E_TMP/box.txt" 2>/dev/null && grep -q . "$E2E_TMP/box.txt"; }
wait_until 30 box_text || fail "no message box titled Kreuzlicht"
grep -q "Tastenkombination" "$E2E_TMP/box.txt" || fail "the box does not speak of the shortcut: $(cat "$E2E_TMP/box.txt")"
grep -qF "Umsch+Strg+F7" "$E2E_TMP/box.txt" || fail "the box does not name the shortcut: $(cat "$E2E_TMP/box.txt")"
log "message box: $(tr '\n' ' ' <"$E2E_TMP/box.txt")"

# The bars keep following the pointer while the box is open (its modal loop is not ours).
xdotool mousemove 700 500
wait_until 15 companions_are 700 500 100 80 ||
  fail "the bars stopped while the message box is open: expected
$(expected_bars 700 500 100 80 | awk '$2 != 0')
got
$(companions)"
log "bars follow the pointer under the message box"
