#!/usr/bin/env bash
# The exe carries its version record, icon and manifest, imports only system DLLs and is marked
# aware of terminal services.
source "$(dirname "$0")/lib.sh"
: "${KZL_PROBE:?KZL_PROBE must name the probe program}"
: "${KZL_OBJDUMP:?KZL_OBJDUMP must name the cross objdump}"

headers=$("$KZL_OBJDUMP" -p "$KZL_EXE") || fail "objdump cannot read $KZL_EXE"
imports=$(awk '/DLL Name:/ { print tolower($3) }' <<<"$headers" | sort)
for dll in $imports; do
  case $dll in
    kernel32.dll | user32.dll | gdi32.dll | advapi32.dll | comctl32.dll | comdlg32.dll | wtsapi32.dll | msvcrt.dll) ;;
    *) fail "imports a DLL that is not part of Windows: $dll" ;;
  esac
done
grep -q 'Subsystem.*Windows GUI' <<<"$headers" || fail "not a GUI program"
# Remote Desktop sessions then give the program the real Windows folder and settings.
grep -q 'TERMINAL_SERVICE_AWARE' <<<"$headers" || fail "not marked aware of terminal services"

e2e_start
wine "$KZL_PROBE" resources "$(winepath -w "$KZL_EXE")" 2>/dev/null | tr -d '\r' >"$E2E_TMP/res.txt" ||
  fail "cannot read the resources"
has() { grep -qF -- "$1" "$E2E_TMP/res.txt" || fail "resources lack: $1
$(cat "$E2E_TMP/res.txt")"; }
has "fixed 1.0.0.0 product 1.0.0.0"
has "translation 0407 1252"
has "FileVersion 1.0.0.0"
icons=$(grep '^icon ' "$E2E_TMP/res.txt") || fail "no icon"
for size in 16 32 48 256; do [[ " $icons " == *" $size "* ]] || fail "icon lacks $size px: $icons"; done
has "<dpiAwareness xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">PerMonitorV2</dpiAwareness>"
has ">true/pm</dpiAware>"
has 'name="Microsoft.Windows.Common-Controls" version="6.0.0.0"'
has '<requestedExecutionLevel level="asInvoker" uiAccess="false"/>'
for os in e2011457-1546-43c5-a5fe-008deee3d3f0 35138b9a-5d96-4fbd-8e2d-a2440225f93a \
  4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38 1f676c76-80e1-4239-95bb-83d0f6d0da78 \
  8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a; do
  has "<supportedOS Id=\"{$os}\"/>"
done
log "version record, icon ($icons) and manifest present; imports: $(echo $imports)"
