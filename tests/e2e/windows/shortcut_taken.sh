#!/usr/bin/env bash
# A shortcut that another program already holds gives the German notice in a message box.
source "$(dirname "$0")/lib.sh"
e2e_start
# Ctrl+Shift+F7: MOD_CONTROL | MOD_SHIFT = 6, VK_F7 = 0x76.
hold_hotkey 6 0x76
seed ShortCut REG_SZ "Umsch+Strg+F7"
launch_program
wait_until 30 box_text || fail "no message box titled Kreuzlicht"
grep -q "Tastenkombination" "$E2E_TMP/box.txt" || fail "the box does not speak of the shortcut: $(cat "$E2E_TMP/box.txt")"
grep -qF "Umsch+Strg+F7" "$E2E_TMP/box.txt" || fail "the box does not name the shortcut: $(cat "$E2E_TMP/box.txt")"
log "message box: $(tr '\n' ' ' <"$E2E_TMP/box.txt")"

# The bars keep following the pointer while the box is open (its modal loop is not ours).
expect_companions 700 500 100 80
log "bars follow the pointer under the message box"
