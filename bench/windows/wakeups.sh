#!/usr/bin/env bash
# What wakes the Windows program's thread under Wine: kreuzlicht-bench.exe on a private Xvfb with
# openbox (as the end-to-end tests run it), the pointer moved by XTest at MOVE_RATE moves a second
# (default 1000, a gaming mouse's report rate) over the settings window, where Wine delivers raw
# input and mouse messages; then the pointer still with the "Abstand" edit box focused (its caret
# blinks), once more with Wine's trace of waitable-timer armings on.
#
# Prints "name | value" rows for bench/summarise.py and nothing else on stdout; logs go to stderr.
# Usage: wakeups.sh   KZL_EXE overrides the exe (default build/windows-bench/kreuzlicht-bench.exe,
#        built by bench/windows/run.sh); MOVE_SECONDS (5), REST_SECONDS (10), MOVE_RATE (1000).
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
export KZL_EXE=${KZL_EXE:-$ROOT/build/windows-bench/kreuzlicht-bench.exe}
[[ -f "$KZL_EXE" ]] || { echo "no $KZL_EXE: run bench/windows/run.sh first" >&2; exit 1; }
MOVE_SECONDS=${MOVE_SECONDS:-5}
REST_SECONDS=${REST_SECONDS:-10}
MOVE_RATE=${MOVE_RATE:-1000}

# The shared e2e steps log to stdout: everything but the rows goes to stderr.
exec 3>&1 1>&2
source "$ROOT/tests/e2e/windows/lib.sh"
source "$ROOT/bench/windows/ticks.sh"
source "$ROOT/bench/windows/wineserver_pid.sh"

# The bars by the exe's own class (lib.sh looks for Kreuzlicht.exe's).
BAR_CLASS=$(basename "$KZL_EXE" | tr '[:upper:]' '[:lower:]')
bars() {
  python3 "$HERE/xbars.py" "$BAR_CLASS" | grep -v ' Kreuzlicht v1\.0$' | awk '{ print $2, $3, $4, $5 }' | sort
}

MOVER=$E2E_TMP/mover
gcc -O2 -Wall -o "$MOVER" "$ROOT/bench/windows/mover.c" -lxcb -lxcb-xtest -lm

row() { printf '%s | %s\n' "$1" "$2" >&3; }

# The event loop's waits that returned, from Wine's relay trace of the one call it waits in.
loop_wakeups() { grep -c 'Call user32.MsgWaitForMultipleObjectsEx' "$E2E_TMP/program.log" || true; }
# Context switches of the exe's main thread (the Windows thread that runs the event loop).
# NOTE: under Wine each call into the wineserver is a round trip that blocks the thread once, so
# this counts the server calls as well as the waits.
context_switches() {
  awk '/^(non)?voluntary_ctxt_switches:/ { n += $2 } END { print n }' "/proc/$KZL_PID/task/$KZL_PID/status"
}
# Nanoseconds on a CPU of all the threads of a process.
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ n += $1 } END { printf "%.0f\n", n }'; }
now_ns() { date +%s%N; }
per_second() { awk -v n="$1" -v t="$2" 'BEGIN { printf "%.1f\n", n / (t / 1e9) }'; }
percent() { awk -v n="$1" -v t="$2" 'BEGIN { printf "%.2f\n", n / t * 100 }'; }

# focus_abstand: the "Abstand" edit box has the focus (one Tab after "Übernehmen").
focus_abstand() {
  focus_settings
  xdotool key Tab
}

# Settles the pointer over the settings window, clear of its edges, and waits for the cross.
wx=0 wy=0 ww=0 wh=0
settle_over_settings() {
  read -r wx wy ww wh < <(settings_client)
  expect_cross $((wx + ww / 2)) $((wy + wh / 2)) 100 80
}

e2e_start
wine reg add 'HKCU\Software\Wine\Debug' /v RelayInclude /t REG_SZ \
  /d 'user32.MsgWaitForMultipleObjectsEx' /f >/dev/null 2>&1 || fail "cannot set the relay trace"
WINEDEBUG=-all,+relay start_program
settle_over_settings
focus_abstand

# Moving over the settings window.
server=$(wineserver_pid)
[[ -n $server ]] || fail "no wineserver"
w0=$(loop_wakeups) s0=$(context_switches) c0=$(cpu_ns "$KZL_PID") v0=$(cpu_ns "$server") t0=$(now_ns)
read -r m0 k0 < <(read_ticks)
moves=$("$MOVER" "$MOVE_SECONDS" "$MOVE_RATE" $((wx + 20)) $((wy + 20)) $((ww - 40)) $((wh - 40)))
read -r m1 k1 < <(read_ticks)
w1=$(loop_wakeups) s1=$(context_switches) c1=$(cpu_ns "$KZL_PID") v1=$(cpu_ns "$server") t1=$(now_ns)
row "pointer moves per second over the settings window (XTest)" "$(per_second "$moves" $((t1 - t0)))"
row "event-loop wakeups per second while moving over the settings window" "$(per_second $((w1 - w0)) $((t1 - t0)))"
row "event-loop wakeups per pointer move over the settings window" "$(awk -v w=$((w1 - w0)) -v m="$moves" 'BEGIN { printf "%.2f\n", w / m }')"
row "main-thread context switches per second while moving over the settings window" "$(per_second $((s1 - s0)) $((t1 - t0)))"
row "timer ticks per second while moving over the settings window" "$(awk -v k=$((k1 - k0)) -v m0="$m0" -v m1="$m1" 'BEGIN { printf "%.1f\n", k / (m1 - m0) }')"
row "CPU while moving over the settings window, exe (% of one core)" "$(percent $((c1 - c0)) $((t1 - t0)))"
row "CPU while moving over the settings window, wineserver (%)" "$(percent $((v1 - v0)) $((t1 - t0)))"

# At rest, the pointer over the settings window and the edit box focused.
settle_over_settings
focus_abstand
sleep 1.5
w0=$(loop_wakeups) s0=$(context_switches) c0=$(cpu_ns "$KZL_PID") v0=$(cpu_ns "$server") t0=$(now_ns)
sleep "$REST_SECONDS"
w1=$(loop_wakeups) s1=$(context_switches) c1=$(cpu_ns "$KZL_PID") v1=$(cpu_ns "$server") t1=$(now_ns)
row "event-loop wakeups per second at rest, edit box focused" "$(per_second $((w1 - w0)) $((t1 - t0)))"
row "main-thread context switches per second at rest, edit box focused" "$(per_second $((s1 - s0)) $((t1 - t0)))"
row "CPU at rest, edit box focused, exe (% of one core)" "$(percent $((c1 - c0)) $((t1 - t0)))"
row "CPU at rest, edit box focused, wineserver (%)" "$(percent $((v1 - v0)) $((t1 - t0)))"

# The same rest with Wine's trace of timer armings (NtSetTimer): the bar timer's waitable timer
# is armed only while something changes.
end_program
WINEDEBUG=-all,+sync start_program
settle_over_settings
focus_abstand
wait_until 15 armings_settled || fail "the waitable timer was still armed 15 s after the last move"
a0=$(timer_armings)
sleep "$REST_SECONDS"
row "waitable-timer armings in ${REST_SECONDS} s at rest, edit box focused" $(($(timer_armings) - a0))
