#!/usr/bin/env bash
# Benchmarks of Kreuzlicht.exe under Wine on a private Xvfb. Writes RESULTS.section.md beside
# this script. Measures:
#   - Timer1 ticks per second with the pointer at rest (goal 500), for the program's timer and
#     for a SetTimer baseline build, from the tick counter of the benchmark build;
#   - the exe's size (goal < 1 MiB);
#   - CPU at rest of the program and of the wineserver (/proc/PID/stat);
#   - pointer move (XTest) -> bar moved (ConfigureNotify) latency, p50/p99, seen by a separate
#     X client.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
OUT="$ROOT/bench/windows/RESULTS.section.md"
BUILD="$ROOT/build/windows-bench"
REST_SECONDS=${REST_SECONDS:-10}
SAMPLES=${SAMPLES:-300}

cd "$ROOT"
cmake --preset windows >/dev/null
cmake --build --preset windows -j "$(nproc)" >/dev/null
cmake --preset windows -B "$BUILD" -DBUILD_TESTING=OFF \
  -DKREUZLICHT_SETTIMER_BASELINE=ON -DKREUZLICHT_BENCH_COUNTERS=ON >/dev/null
cmake --build "$BUILD" -j "$(nproc)" >/dev/null
gcc -O2 -Wall -o "$BUILD/latency" bench/windows/latency.c -lxcb -lxcb-xtest

TMP=$(mktemp -d /tmp/kzl-bench.XXXXXX)
export WINEPREFIX=$TMP/prefix WINEDLLOVERRIDES="mscoree,mshtml=" WINEDEBUG=-all
XVFB_PID="" WM_PID="" APP_PID=""
cleanup() {
  set +e
  [[ -n "$APP_PID" ]] && kill "$APP_PID" 2>/dev/null
  [[ -d "$WINEPREFIX" ]] && wineserver -k 2>/dev/null
  [[ -n "$WM_PID" ]] && kill "$WM_PID" 2>/dev/null
  [[ -n "$XVFB_PID" ]] && kill "$XVFB_PID" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$TMP"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$TMP/display" 2>/dev/null &
XVFB_PID=$!
for _ in $(seq 100); do [[ -s "$TMP/display" ]] && break; sleep 0.1; done
export DISPLAY=":$(cat "$TMP/display")"
openbox >/dev/null 2>&1 &
WM_PID=$!
sleep 1
wineboot -i >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1

# The wineserver of this prefix: its working directory is named after the prefix's inode.
wineserver_pid() {
  local dir pid
  dir=$(printf 'server-%x-%x' "$(stat -c %d "$WINEPREFIX")" "$(stat -c %i "$WINEPREFIX")")
  for pid in $(pgrep wineserver); do
    [[ "$(readlink "/proc/$pid/cwd")" == */"$dir" ]] && { echo "$pid"; return; }
  done
}
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

# run_variant EXE LABEL: prints "ticks_per_s cpu_app_% cpu_server_%" at rest.
run_variant() {
  local exe=$1 log=$TMP/$2.log
  xdotool mousemove 500 400
  WINEDEBUG=-all,+debugstr wine "$exe" 2>"$log" >/dev/null &
  APP_PID=$!
  sleep 4
  local server hz a0 s0 a1 s1 t0 t1
  server=$(wineserver_pid)
  hz=$(getconf CLK_TCK)
  : >"$log.mark"
  local lines0; lines0=$(wc -l <"$log")
  a0=$(cpu_ticks "$APP_PID"); s0=$(cpu_ticks "$server"); t0=$(date +%s.%N)
  sleep "$REST_SECONDS"
  a1=$(cpu_ticks "$APP_PID"); s1=$(cpu_ticks "$server"); t1=$(date +%s.%N)
  local rate
  rate=$(tail -n +"$((lines0 + 1))" "$log" | grep -o 'kreuzlicht-ticks [0-9.]*' | awk '{ print $2 }' |
    sort -n | awk '{ v[NR] = $1 } END { print NR ? v[int((NR + 1) / 2)] : "n/a" }')
  awk -v r="$rate" -v a=$((a1 - a0)) -v s=$((s1 - s0)) -v hz="$hz" -v t0="$t0" -v t1="$t1" \
    'BEGIN { d = t1 - t0; printf "%s %.1f %.1f\n", r, 100 * a / hz / d, 100 * s / hz / d }'
}

stop_variant() {
  kill "$APP_PID" 2>/dev/null || true
  wait "$APP_PID" 2>/dev/null || true
  APP_PID=""
  wineserver -k 2>/dev/null || true
  sleep 1
}

read -r w_rate w_app w_srv < <(run_variant "$BUILD/Kreuzlicht.exe" waitable)
# Latency, with the program's timer: the right bar sits at x = 500 + 100.
right_bar=$(python3 "$ROOT/tests/e2e/windows/xbars.py" | awk '$2 == 600 && $3 == 360 { print $1; exit }')
read -r lat50 lat99 lost < <("$BUILD/latency" "$right_bar" "$SAMPLES")
stop_variant
read -r s_rate s_app s_srv < <(run_variant "$BUILD/Kreuzlicht-settimer.exe" settimer)
stop_variant

size=$(stat -c %s "$ROOT/build/windows/Kreuzlicht.exe")
cpu=$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//')
cat >"$OUT" <<MD
## Windows (Kreuzlicht.exe under Wine)

Measured $(date -u '+%Y-%m-%d %H:%M UTC') on $(uname -sr), $cpu, $(nproc) CPUs,
$(wine --version 2>/dev/null | head -1), Xvfb 1920×1080 with openbox, no compositor.
Pointer at rest for ${REST_SECONDS} s; latency over $SAMPLES XTest moves. Shared machine: figures are indicative.

| measure | goal | Kreuzlicht.exe (waitable timer) | SetTimer baseline |
|---|---|---|---|
| Timer1 ticks per second | 500 | $w_rate | $s_rate |
| CPU at rest, program | | $w_app % | $s_app % |
| CPU at rest, wineserver | | $w_srv % | $s_srv % |
| pointer move → bar moved, p50 / p99 | | $lat50 ms / $lat99 ms ($lost lost) | |
| exe size | < 1 MiB | $size bytes ($((size / 1024)) KiB) | |

Ticks per second come from the benchmark build (\`-DKREUZLICHT_BENCH_COUNTERS=ON\`), which
reports its tick rate once a second through OutputDebugString; the baseline is the same program
with its timer on SetTimer (\`-DKREUZLICHT_SETTIMER_BASELINE=ON\`). Run: \`bench/windows/run.sh\`.
MD
cat "$OUT"
