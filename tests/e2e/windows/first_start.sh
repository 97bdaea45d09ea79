#!/usr/bin/env bash
# First start on a clean system creates the settings key and stores the five defaults.
source "$(dirname "$0")/lib.sh"
e2e_start
wine reg query "$SETTINGS_KEY" >/dev/null 2>&1 && fail "the settings key exists before the first start"
start_program
for pair in Abstand=100 Balkenbreite=80 Color=65280 TrackBar=128 ShortCut=Strg+Q; do
  wait_until 15 reg_is "${pair%%=*}" "${pair#*=}" ||
    fail "${pair%%=*}: expected '${pair#*=}', got '$(reg_value "${pair%%=*}" || echo '<missing>')'"
done
log "defaults stored"
