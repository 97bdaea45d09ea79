#!/usr/bin/env bash
# Soak of the Windows program: kreuzlicht-bench.exe (the program as it ships plus a tick counter)
# under Wine on a private Xvfb (as the end-to-end tests run it) while the pointer moves without a
# pause (XTest, ~200 moves a second, over the desktop and across the settings window) for
# SOAK_SECONDS. The program's memory, file descriptors, threads and X resources must be the same
# at the end as at the start, and once the pointer is still again its timer must idle again.
#
# Prints "name | value" rows for bench/run.sh and nothing else on stdout; logs go to stderr.
# Usage: soak_windows.sh [SECONDS]   (default $SOAK_SECONDS, else 600)
#        KZL_EXE=path/to/kreuzlicht-bench.exe overrides the exe (default
#        build/windows-bench/kreuzlicht-bench.exe, built by bench/windows/run.sh).
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
SOAK_SECONDS=${1:-${SOAK_SECONDS:-600}}
export KZL_EXE=${KZL_EXE:-$ROOT/build/windows-bench/kreuzlicht-bench.exe}
[[ -f "$KZL_EXE" ]] || { echo "no $KZL_EXE: run bench/windows/run.sh first" >&2; exit 1; }
# Wine names the X windows' class after the exe.
BAR_CLASS=$(basename "$KZL_EXE" | tr '[:upper:]' '[:lower:]')

# The shared e2e steps log to stdout: everything but the rows goes to stderr.
exec 3>&1 1>&2
source "$ROOT/tests/e2e/windows/lib.sh"

MOVER=$E2E_TMP/mover
gcc -O2 -Wall -o "$MOVER" "$ROOT/bench/windows/mover.c" -lxcb -lxcb-xtest -lm

source "$ROOT/bench/windows/wineserver_pid.sh"

# The bars by the exe's own class (lib.sh looks for Kreuzlicht.exe's).
bar_ids() { python3 "$HERE/xbars.py" "$BAR_CLASS" | grep -v ' Kreuzlicht v1\.0$' | awk '{ print $1 }'; }
bar_count() { bar_ids | grep -c . || true; }

source "$ROOT/bench/windows/ticks.sh"

status_kib() { awk -v k="$2:" '$1 == k { print $2 }' "/proc/$1/status"; }

# All X resources held by the X connection that created window $1, counted by the server.
x_resources() {
  /usr/bin/python3 - "$1" <<'PY'
import sys
from Xlib import display
from Xlib.ext import res  # noqa: F401 (registers the X-Resource requests)
d = display.Display()
wid = int(sys.argv[1], 0)
total = 0
for client in d.res_query_clients().clients:
    if client.resource_base == wid & ~client.resource_mask:
        total = sum(t.count for t in d.res_query_client_resources(client.resource_base).types)
        break
print(total)
PY
}

# sample: "exe_rss_kib server_rss_kib exe_fds exe_threads x_resources"
sample() {
  local bar
  bar=$(bar_ids | head -1)
  echo "$(status_kib "$KZL_PID" VmRSS) $(status_kib "$SERVER" VmRSS)" \
    "$(find "/proc/$KZL_PID/fd" -mindepth 1 -maxdepth 1 | wc -l)" \
    "$(status_kib "$KZL_PID" Threads)" "$( [[ -n "$bar" ]] && x_resources "$bar" || echo 0)"
}

e2e_start
xdotool mousemove 960 540
start_program
bars_shown() { (($(bar_count) > 0)); }
wait_until 30 bars_shown || fail "no bars on screen"
SERVER=$(wineserver_pid)
[[ -n "$SERVER" ]] || fail "no wineserver for $WINEPREFIX"
sleep 1
read -r rss0 srv0 fds0 thr0 xres0 < <(sample)
peak=$rss0
log "start: RSS $rss0 KiB, wineserver $srv0 KiB, $fds0 fds, $thr0 threads, $xres0 X resources"

log "moving the pointer for $SOAK_SECONDS s"
"$MOVER" "$SOAK_SECONDS" 200 >"$E2E_TMP/moves" &
mover=$!
ticks_moving=$(ticks_per_second 5)
while kill -0 "$mover" 2>/dev/null; do
  sleep 10
  program_running || break
  rss=$(status_kib "$KZL_PID" VmRSS)
  ((rss > peak)) && peak=$rss
done
wait "$mover" || log "the mover failed"
moves=$(cat "$E2E_TMP/moves")
sleep 1
ticks_rest=nan
program_running && ticks_rest=$(ticks_per_second 5)

alive=0
rss1=0 srv1=0 fds1=0 thr1=0 xres1=0
if program_running; then
  alive=1
  read -r rss1 srv1 fds1 thr1 xres1 < <(sample)
  ((rss1 > peak)) && peak=$rss1
fi
log "end: RSS $rss1 KiB, wineserver $srv1 KiB, $fds1 fds, $thr1 threads, $xres1 X resources"

cat >&3 <<ROWS
soak length (s) | $SOAK_SECONDS
pointer moves during the soak | ${moves:-0}
RSS at start (KiB) | $rss0
RSS at end (KiB) | $rss1
RSS peak (KiB) | $peak
wineserver RSS at start (KiB) | $srv0
wineserver RSS at end (KiB) | $srv1
open file descriptors at start | $fds0
open file descriptors at end | $fds1
threads at start | $thr0
threads at end | $thr1
X resources at start | $xres0
X resources at end | $xres1
timer ticks per second, pointer moving (first 5 s) | $ticks_moving
timer ticks per second at rest after the soak | $ticks_rest
program still running at the end (1 = yes) | $alive
ROWS
