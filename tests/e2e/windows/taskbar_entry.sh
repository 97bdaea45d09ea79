#!/usr/bin/env bash
# The program has one taskbar entry, "Kreuzlicht" (the top bar's window), for its whole life:
# also while the pointer is within the gap of the top edge, where the top bar has no area; the
# settings window has none of its own. Choosing the entry (what a taskbar does: activate the
# window) brings the settings window to the front.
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

main=$(clients | awk -F'\t' '$2 == "Kreuzlicht" { print $1 }')
settings=$(settings_window)
xdotool windowactivate "$main" >/dev/null 2>&1 || true
wait_until 10 has_focus "$settings" ||
  fail "choosing the entry did not bring the settings window to the front: focus $(xdotool getwindowfocus getwindowname)"
log "the entry brings the settings window"
