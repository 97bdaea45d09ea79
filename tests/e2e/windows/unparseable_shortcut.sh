#!/usr/bin/env bash
# A stored shortcut that does not parse gives the German notice, and no hotkey is registered
# for it (Wine would accept a registration of key 0 and hide the mistake).
source "$(dirname "$0")/lib.sh"
e2e_start
seed ShortCut REG_SZ "Ctrl+Q"
launch_program
expect_box "Die Tastenkombination „Ctrl+Q“ konnte nicht"

# Key 0 without modifiers is still free for another program.
wine "$KZL_PROBE" hold-hotkey 0 0 1 >"$E2E_TMP/holder.log" 2>&1 || true
grep -q held "$E2E_TMP/holder.log" || fail "key 0 is registered: $(cat "$E2E_TMP/holder.log")"
reg_is ShortCut "Ctrl+Q" || fail "ShortCut changed: $(reg_value ShortCut)"
log "no hotkey for the unparseable text"
