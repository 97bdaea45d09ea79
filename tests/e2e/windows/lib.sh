# Shared steps of the Windows end-to-end tests: a private Xvfb with openbox, a fresh Wine
# prefix, the real Kreuzlicht.exe, and ways to look at it from outside (X windows, wine reg).
# Each test script sources this file. Needs KZL_EXE (and KZL_PROBE for the helper program).
set -euo pipefail

HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
: "${KZL_EXE:?KZL_EXE must name Kreuzlicht.exe}"
# The virtual desktop's right and lower edges in X coordinates, where the bars end (its origin
# is the X screen's).
SCREEN_W=1920
SCREEN_H=1080
SETTINGS_KEY='HKCU\Software\Kreuzlicht\Settings'

E2E_TMP=$(mktemp -d /tmp/kzl-e2e.XXXXXX)
export WINEPREFIX=$E2E_TMP/prefix
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
XVFB_PID="" WM_PID="" KZL_PID=""

e2e_cleanup() {
  set +e
  [[ -n "$KZL_PID" ]] && kill "$KZL_PID" 2>/dev/null
  [[ -d "$WINEPREFIX" ]] && wineserver -k 2>/dev/null
  [[ -n "$WM_PID" ]] && kill "$WM_PID" 2>/dev/null
  [[ -n "$XVFB_PID" ]] && kill "$XVFB_PID" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$E2E_TMP"
}
trap e2e_cleanup EXIT

log() { echo "[$(date +%T)] $*"; }

fail() {
  echo "FAIL: $*" >&2
  echo "--- pointer: $(xdotool getmouselocation 2>/dev/null)" >&2
  echo "--- program windows (mapped):" >&2
  python3 "$HERE/xbars.py" >&2 || true
  echo "--- all its X windows:" >&2
  xwininfo -root -tree 2>/dev/null | grep -i '"kreuzlicht.exe"' >&2 || true
  [[ -f "$E2E_TMP/program.log" ]] && { echo "--- program output:" >&2; cat "$E2E_TMP/program.log" >&2; }
  if [[ -n "$WM_PID" ]]; then
    kill -0 "$WM_PID" 2>/dev/null || echo "--- openbox has ended" >&2
    [[ -s "$E2E_TMP/openbox.log" ]] && { echo "--- openbox output:" >&2; cat "$E2E_TMP/openbox.log" >&2; }
  fi
  exit 1
}

# not COMMAND...: succeeds when COMMAND fails (for wait_until).
not() { ! "$@"; }

# wait_until SECONDS COMMAND...: polls COMMAND until it succeeds; false on timeout.
wait_until() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@" >/dev/null 2>&1; do
    ((SECONDS < deadline)) || return 1
    sleep 0.2
  done
}

# A private X server (first free display), a window manager for focus, and a Wine prefix.
# With a layout, Xorg with the dummy driver instead of Xvfb (Wine sees RandR outputs, not Xvfb's
# RandR monitors), a primary monitor of 1920x1080 and a second one of 1280x1024:
#   e2e_start two-monitors    the second one right of the primary
#   e2e_start primary-right   the second one left of the primary, which Wine then puts at
#                             x = -1280 (the primary's top-left corner is Windows' origin)
e2e_start() {
  local layout=${1:-} metrics
  if [[ -n "$layout" ]]; then
    Xorg -displayfd 3 -config "$HERE/dummy-xorg.conf" -configdir "$E2E_TMP" -noreset \
      -nolisten tcp -logfile "$E2E_TMP/xorg.log" 3>"$E2E_TMP/display" >/dev/null 2>&1 &
  else
    # NOTE: without -noreset the server resets whenever its last client leaves (each xprop or
    # xdotool here before Wine runs), and drops a client that connects meanwhile: openbox then
    # ends with "Failed to open the display".
    Xvfb -displayfd 3 -screen 0 "${SCREEN_W}x${SCREEN_H}x24" -nolisten tcp -noreset \
      3>"$E2E_TMP/display" >"$E2E_TMP/xvfb.log" 2>&1 &
  fi
  XVFB_PID=$!
  wait_until 20 test -s "$E2E_TMP/display" || fail "the X server did not start"
  export DISPLAY=":$(cat "$E2E_TMP/display")"
  case "$layout" in
    two-monitors)
      xrandr --output DUMMY0 --mode 1920x1080 --pos 0x0 --primary &&
        xrandr --addmode DUMMY1 1280x1024 &&
        xrandr --output DUMMY1 --mode 1280x1024 --right-of DUMMY0 || fail "cannot set up two monitors"
      metrics="1920 1080 3200 0 0 1080" ;;
    primary-right)
      xrandr --addmode DUMMY1 1280x1024 &&
        xrandr --output DUMMY1 --mode 1280x1024 --pos 0x0 \
          --output DUMMY0 --mode 1920x1080 --pos 1280x0 --primary || fail "cannot set up two monitors"
      metrics="1920 1080 3200 -1280 0 1080" ;;
  esac
  if [[ -n "$layout" ]]; then
    # NOTE: Wine saw only the first monitor until a client had asked for the monitor list once.
    xrandr --listmonitors >"$E2E_TMP/monitors.txt"
    SCREEN_W=3200 SCREEN_H=1080
  fi
  # Openbox's own binding of Alt+Space (its window menu) would keep the key from the program.
  sed '/<keybind key="A-space">/,/<\/keybind>/d' /etc/xdg/openbox/rc.xml >"$E2E_TMP/openbox-rc.xml"
  openbox --config-file "$E2E_TMP/openbox-rc.xml" >"$E2E_TMP/openbox.log" 2>&1 &
  WM_PID=$!
  wait_until 20 wm_running || fail "openbox did not start"
  wineboot -i >"$E2E_TMP/wineboot.log" 2>&1 || fail "wineboot failed"
  # A crash must end the program, not wait on a dialog.
  wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
  if [[ -n "$layout" ]]; then
    wait_until 30 metrics_are "$metrics" ||
      fail "Wine does not see the two monitors: $(wine "$KZL_PROBE" metrics 2>/dev/null)"
  fi
}

# wm_running: a window manager has announced itself on the root (xprop succeeds also when the
# property is missing).
wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'; }

# metrics_are "PW PH DW DX DY DH": Wine reports that primary monitor width and height and that
# virtual desktop width, left, top and height.
metrics_are() { [[ "$(wine "$KZL_PROBE" metrics 2>/dev/null | tr -d '\r')" == "$1" ]]; }

# seed NAME TYPE DATA: puts a value into the settings key before the program starts.
seed() {
  wine reg add "$SETTINGS_KEY" /v "$1" /t "$2" /d "$3" /f >/dev/null 2>&1 || fail "cannot seed $1"
}

# launch_program: starts the program; start_program also waits for its settings window.
launch_program() {
  (cd "$E2E_TMP" && exec wine "$KZL_EXE" >"$E2E_TMP/program.log" 2>&1) &
  KZL_PID=$!
}

start_program() {
  launch_program
  wait_until 30 settings_window || fail "the settings window did not appear"
}

# hold_hotkey MODIFIERS VK: another program holds that system-wide hotkey from now on.
hold_hotkey() {
  : "${KZL_PROBE:?KZL_PROBE must name the probe program}"
  wine "$KZL_PROBE" hold-hotkey "$1" "$2" 300 >"$E2E_TMP/holder.log" 2>&1 &
  wait_until 20 grep -q held "$E2E_TMP/holder.log" ||
    fail "the probe could not hold hotkey $1 $2: $(cat "$E2E_TMP/holder.log")"
}

# box_text: writes the texts of the open message box titled "Kreuzlicht" to $E2E_TMP/box.txt;
# false when there is no such box.
box_text() {
  wine "$KZL_PROBE" message-text Kreuzlicht >"$E2E_TMP/box.txt" 2>/dev/null && grep -q . "$E2E_TMP/box.txt"
}

# expect_box TEXT...: waits for the message box titled Kreuzlicht and checks that it says each
# TEXT.
expect_box() {
  wait_until 30 box_text || fail "no message box titled Kreuzlicht"
  local text
  for text in "$@"; do
    grep -qF "$text" "$E2E_TMP/box.txt" || fail "the box does not say \"$text\": $(cat "$E2E_TMP/box.txt")"
  done
  log "message box: $(tr '\n' ' ' <"$E2E_TMP/box.txt")"
}

program_running() { kill -0 "$KZL_PID" 2>/dev/null; }

# end_program: closes the settings window and waits until the program has ended.
end_program() {
  focus_settings
  xdotool key alt+F4
  wait_until 20 not program_running || fail "the program still runs after closing its window"
  wait "$KZL_PID" 2>/dev/null || true
  KZL_PID=""
}

# For a program started with WINEDEBUG=-all,+sync: how often it has armed a waitable timer
# (NtSetTimer in Wine's trace), and whether that count holds still for half a second.
timer_armings() { grep -c 'trace:sync:NtSetTimer' "$E2E_TMP/program.log" || true; }
armings_settled() {
  local count
  count=$(timer_armings)
  sleep 0.5
  [[ $(timer_armings) == "$count" ]]
}

# output_is TEXT COMMAND...: true when COMMAND prints TEXT; run again at every try of
# wait_until (a "$(...)" in wait_until's arguments would be read only once).
output_is() {
  local want=$1
  shift
  [ "$("$@")" = "$want" ]
}

# reg_value NAME: prints the stored string value; fails when it is missing.
reg_value() {
  local line
  line=$(wine reg query "$SETTINGS_KEY" /v "$1" 2>/dev/null | tr -d '\r' |
    grep -E "^ +$1 {4}REG_SZ( {4}|$)") || return 1
  printf '%s\n' "$line" | sed -E "s/^ +$1 {4}REG_SZ( {4})?//"
}

# reg_is NAME VALUE
reg_is() { [[ "$(reg_value "$1")" == "$2" ]]; }

settings_window() { xdotool search --name '^Kreuzlicht v1\.0$' | head -1 | grep .; }

# settings_client: the settings window's client area on the screen as "x y width height"; read
# it again before each click, as the window manager may still move the window after it appears.
settings_client() {
  xwininfo -id "$(settings_window)" | awk '
    /Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 }
    /Width:/ { w = $2 } /Height:/ { h = $2 } END { print x, y, w, h }'
}

# has_focus ID: the X input focus is on that window.
has_focus() { (($(xdotool getwindowfocus 2>/dev/null || echo 0) == ${1:-0})); }

focus_settings() {
  local w
  w=$(settings_window) || fail "no settings window"
  xdotool windowactivate --sync "$w" >/dev/null 2>&1 || true
  wait_until 10 has_focus "$w" || fail "cannot focus the settings window"
}

# The bars on screen as sorted "x y width height" lines (everything but the settings window).
bars() {
  python3 "$HERE/xbars.py" | grep -v ' Kreuzlicht v1\.0$' | awk '{ print $2, $3, $4, $5 }' | sort
}

# The X ids of the bars.
bar_ids() { python3 "$HERE/xbars.py" | grep -v ' Kreuzlicht v1\.0$' | awk '{ print $1 }'; }

# opacity ID: the window's _NET_WM_WINDOW_OPACITY (empty when it has none).
opacity() { xprop -id "$1" _NET_WM_WINDOW_OPACITY | awk -F' = ' 'NF == 2 { print $2 }'; }

bar_count() { bars | grep -c . || true; }

# expected_bars X Y GAP WIDTH: the cross for a pointer at (X, Y) once the width has settled.
# Bars with no area are hidden.
expected_bars() {
  local x=$1 y=$2 d=$3 w=$4 h=$(($4 / 2))
  {
    echo "$((x - h)) 0 $w $((y - d))"
    echo "$((x - h)) $((y + d)) $w $((SCREEN_H - (y + d)))"
    echo "0 $((y - h)) $((x - d)) $w"
    echo "$((x + d)) $((y - h)) $((SCREEN_W - (x + d))) $w"
  } | awk '$3 > 0 && $4 > 0' | sort
}

bars_are() { [[ "$(bars)" == "$(expected_bars "$@")" ]]; }

# The three companion bars only (they have no caption), e.g. while a message box titled
# "Kreuzlicht" stands beside the top bar of that name.
companions() { python3 "$HERE/xbars.py" | awk 'NF == 5 { print $2, $3, $4, $5 }' | sort; }
companions_are() { [[ "$(companions)" == "$(expected_bars "$@" | awk '$2 != 0')" ]]; }

# bars_among X Y GAP WIDTH: the cross for a pointer at (X, Y) is on screen, other windows of the
# program beside it (an open menu).
bars_among() { [[ -z "$(comm -23 <(expected_bars "$@") <(bars))" ]]; }

# await_cross CHECK X Y GAP WIDTH: moves the pointer and waits until CHECK X Y GAP WIDTH holds.
await_cross() {
  local check=$1
  shift
  xdotool mousemove "$1" "$2"
  wait_until 15 "$check" "$@" ||
    fail "$check: bars for pointer $1,$2 gap $3 width $4: expected
$(expected_bars "$@")"
}

# expect_cross X Y GAP WIDTH: moves the pointer and waits for the cross to settle there.
expect_cross() { await_cross bars_are "$@"; }
# The same for the companions only, and for the cross beside a menu.
expect_companions() { await_cross companions_are "$@"; }
expect_cross_among() { await_cross bars_among "$@"; }

# menu_open: a menu of the program (the system menu, a context menu) is on screen.
menu_open() { wine "$KZL_PROBE" windows '#32768' >/dev/null 2>&1; }

# pixel X Y: the screen's colour there as #RRGGBB.
pixel() { import -window root -crop "1x1+$1+$2" -depth 8 txt:- 2>/dev/null | grep -o '#[0-9A-F]\{6\}' | head -1; }

# type_into TABS TEXT: from the settings window's first control, tabs forward TABS times (an
# edit box selects its text when tabbed into), types TEXT and tabs back to the start.
type_into() {
  focus_settings
  local i
  for ((i = 0; i < $1; i++)); do xdotool key Tab; done
  xdotool type --delay 30 "$2"
  for ((i = 0; i < $1; i++)); do xdotool key shift+Tab; done
}

# press_apply: "Übernehmen" has the first place in the tab order.
press_apply() {
  focus_settings
  xdotool key space
}

# The window manager's clients as "id<TAB>name<TAB>states" lines (_NET_CLIENT_LIST on the root,
# each client's _NET_WM_STATE).
clients() {
  local id
  for id in $(xprop -root _NET_CLIENT_LIST | sed -n 's/.*# //p' | tr -d ','); do
    printf '%s\t%s\t%s\n' "$id" "$(xprop -id "$id" WM_NAME | sed -n 's/.*= "\(.*\)"$/\1/p')" \
      "$(xprop -id "$id" _NET_WM_STATE | sed -n 's/.*= //p')"
  done
}

# The names of the clients a taskbar shows (no _NET_WM_STATE_SKIP_TASKBAR), sorted.
taskbar_entries() { clients | awk -F'\t' '$3 !~ /SKIP_TASKBAR/ { print $2 }' | sort; }

# The program's top-level windows in Wine's z-order from the top, as "class width height title".
wine_stack() { wine "$KZL_PROBE" stack 2>/dev/null | tr -d '\r'; }
