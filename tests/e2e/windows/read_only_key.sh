#!/usr/bin/env bash
# A settings key the user may read but not write: the stored values load, and applying them
# reports the refused write in a message box instead of saving nothing without a word.
source "$(dirname "$0")/lib.sh"
e2e_start
# NOTE: Wine keeps a key's access list only in the running wineserver (user.reg has none), so
# the server must outlive the probe that sets it: the one wineboot left is let go first.
wineserver -w
wineserver -p
seed Abstand REG_SZ 30
seed Balkenbreite REG_SZ 20
wine "$KZL_PROBE" read-only-key 'Software\Kreuzlicht\Settings' >"$E2E_TMP/acl.log" 2>&1 ||
  fail "cannot take the write access: $(cat "$E2E_TMP/acl.log")"
if wine reg add "$SETTINGS_KEY" /v Abstand /t REG_SZ /d 31 /f >/dev/null 2>&1; then
  fail "Wine let reg.exe write to the read-only key"
fi
log "key is read-only"

launch_program
expect_box "Fehler beim Setzen der Daten für 'Abstand'"

# The bars use the stored gap and width (the defaults would be 100 and 80).
expect_companions 700 500 30 20
reg_is Abstand 30 || fail "Abstand changed: $(reg_value Abstand)"
log "stored values loaded, nothing written"
