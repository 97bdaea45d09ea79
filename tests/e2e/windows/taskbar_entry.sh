#!/usr/bin/env bash
# The program has one taskbar entry, "Kreuzlicht", for its whole life, on a window of its own
# that shows nothing: also while the pointer is within the gap of the top edge, where the top
# bar has no area; the settings window has none of its own. The four bars are alike (tool
# windows that are never activated: Windows shows those on every virtual desktop). Choosing the
# entry (what a taskbar does: activate the window) brings the settings window to the front.
source "$(dirname "$0")/lib.sh"
e2e_start
start_program
one_entry() { [[ "$(taskbar_entries)" == "Kreuzlicht" ]]; }
expect_one_entry() {
  wait_until 10 one_entry || fail "$1: taskbar entries
$(clients)"
}
expect_cross 500 400 100 80
expect_one_entry "at start"
expect_cross 500 50 100 80   # the top bar has a height of -50
expect_one_entry "pointer at the top edge"
sleep 1
expect_one_entry "a while at the top edge"
expect_cross 700 600 100 80
expect_one_entry "pointer back"
log "one taskbar entry: $(taskbar_entries)"

# Styles without the size and title: one line for all four bars, which are tool windows
# (WS_EX_TOOLWINDOW 0x80) that are never activated (WS_EX_NOACTIVATE 0x08000000).
bar_styles() { wine "$KZL_PROBE" styles KreuzlichtWindow | tr -d '\r' | grep -v ' Kreuzlicht v1\.0$'; }
styles=$(bar_styles)
[[ "$(wc -l <<<"$styles")" -eq 4 ]] || fail "not four bars: $styles"
[[ "$(awk '{ print $1, $2 }' <<<"$styles" | sort -u | wc -l)" -eq 1 ]] || fail "the bars differ: $styles"
ex=$((16#$(awk 'NR == 1 { print $2 }' <<<"$styles")))
((ex & 0x80 && ex & 0x08000000 && !(ex & 0x40000))) || fail "the bars are not tool windows alike: $styles"
entry=$(wine "$KZL_PROBE" styles KreuzlichtEntry | tr -d '\r')
[[ "$(wc -l <<<"$entry")" -eq 1 && "$entry" == *" 0 0 Kreuzlicht" ]] ||
  fail "not one entry window with no size: $entry"
ex=$((16#$(awk '{ print $2 }' <<<"$entry")))
((ex & 0x40000 && !(ex & 0x80))) || fail "the entry is not an app window: $entry"
log "four bars alike, the entry a window of its own: $entry"

main=$(clients | awk -F'\t' '$2 == "Kreuzlicht" { print $1 }')
settings=$(settings_window)
xdotool windowactivate "$main" >/dev/null 2>&1 || true
wait_until 10 has_focus "$settings" ||
  fail "choosing the entry did not bring the settings window to the front: focus $(xdotool getwindowfocus getwindowname)"
log "the entry brings the settings window"
