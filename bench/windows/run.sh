#!/usr/bin/env bash
# Benchmarks of Kreuzlicht.exe under Wine on a private Xvfb, RUNS times each (default 5), for the
# program and for its SetTimer baseline build. Writes RESULTS.section.md beside this script with
# min / median / max per figure and the ratio of the medians. Measures per run:
#   - Timer1 ticks per second with the pointer at rest (goal 500), from the tick counter of the
#     benchmark build (-DKREUZLICHT_BENCH_COUNTERS=ON, once a second through OutputDebugString);
#   - CPU at rest and while the pointer moves (XTest, ~200 moves/s) of the program and of the
#     wineserver (/proc/PID/stat);
#   - pointer move (XTest) -> bar moved (ConfigureNotify) latency, p50/p99, seen by a separate
#     X client;
#   - start -> first bar on screen, seen by a separate X client;
#   - the exe's size (goal < 1 MiB).
# One Wine prefix and one persistent wineserver serve every run (wineboot takes ~10 s).
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
HERE=$ROOT/bench/windows
OUT="$HERE/RESULTS.section.md"
BUILD="$ROOT/build/windows-bench"
RUNS=${RUNS:-5}
SETTLE_SECONDS=${SETTLE_SECONDS:-3}  # after the start, before measuring
REST_SECONDS=${REST_SECONDS:-8}
MOVE_SECONDS=${MOVE_SECONDS:-5}
SAMPLES=${SAMPLES:-200}              # latency samples per run

log() { echo "[$(date +%T)] $*" >&2; }

cd "$ROOT"
log "building"
cmake --preset windows >/dev/null
cmake --build --preset windows -j "$(nproc)" >/dev/null
cmake --preset windows -B "$BUILD" -DBUILD_TESTING=OFF \
  -DKREUZLICHT_SETTIMER_BASELINE=ON -DKREUZLICHT_BENCH_COUNTERS=ON >/dev/null
cmake --build "$BUILD" -j "$(nproc)" >/dev/null
gcc -O2 -Wall -o "$BUILD/latency" "$HERE/latency.c" -lxcb -lxcb-xtest
gcc -O2 -Wall -o "$BUILD/firstbar" "$HERE/firstbar.c" -lxcb
gcc -O2 -Wall -o "$BUILD/mover" "$HERE/mover.c" -lxcb -lxcb-xtest -lm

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
log "preparing the Wine prefix"
# Keep the wineserver (and Wine's own services) up between runs: every start is a warm start.
mkdir -p "$WINEPREFIX"
wineserver -p
wineboot -i >"$TMP/wineboot.log" 2>&1 || { cat "$TMP/wineboot.log" >&2; exit 1; }
wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1

source "$ROOT/bench/windows/wineserver_pid.sh"
SERVER=$(wineserver_pid)
[[ -n "$SERVER" ]] || { echo "no wineserver for $WINEPREFIX" >&2; exit 1; }
HZ=$(getconf CLK_TCK)
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

# cpu_during SECONDS COMMAND...: runs COMMAND (or sleeps when none is given) and prints the CPU
# share in % of the program and of the wineserver over that time: "app server".
cpu_during() {
  local secs=$1 a0 s0 t0 a1 s1 t1
  shift
  a0=$(cpu_ticks "$APP_PID"); s0=$(cpu_ticks "$SERVER"); t0=$(date +%s.%N)
  if (($#)); then "$@" >/dev/null; else sleep "$secs"; fi
  a1=$(cpu_ticks "$APP_PID"); s1=$(cpu_ticks "$SERVER"); t1=$(date +%s.%N)
  awk -v a=$((a1 - a0)) -v s=$((s1 - s0)) -v hz="$HZ" -v t0="$t0" -v t1="$t1" \
    'BEGIN { d = t1 - t0; printf "%.2f %.2f\n", 100 * a / hz / d, 100 * s / hz / d }'
}

# The wineserver's own share with no program running (Wine's services only).
idle_server() {
  local s0 s1 t0 t1
  s0=$(cpu_ticks "$SERVER"); t0=$(date +%s.%N)
  sleep "$REST_SECONDS"
  s1=$(cpu_ticks "$SERVER"); t1=$(date +%s.%N)
  awk -v s=$((s1 - s0)) -v hz="$HZ" -v t0="$t0" -v t1="$t1" \
    'BEGIN { printf "%.2f\n", 100 * s / hz / (t1 - t0) }'
}

# stop_app: closes the program as a user does (Alt+F4 on its settings window); kills it only when
# that fails.
# NOTE: after a kill (SIGTERM) the next start under the same wineserver took ~10 s instead of ~1 s.
stop_app() {
  local w=""
  for _ in $(seq 75); do
    w=$(xdotool search --name '^Kreuzlicht v1\.0$' 2>/dev/null | head -1 || true)
    [[ -n "$w" ]] && break
    sleep 0.2
  done
  if [[ -n "$w" ]]; then
    timeout 5 xdotool windowactivate --sync "$w" >/dev/null 2>&1 || true
    xdotool key alt+F4
  fi
  for _ in $(seq 100); do [[ -d /proc/$APP_PID ]] || break; sleep 0.1; done
  if [[ -d /proc/$APP_PID ]]; then
    log "the program did not close; killing it"
    kill "$APP_PID" 2>/dev/null || true
    for _ in $(seq 100); do [[ -d /proc/$APP_PID ]] || break; sleep 0.1; done
  fi
  APP_PID=""
}

DATA=$TMP/data   # lines "variant | figure | value"
row() { echo "$1 | $2 | $3" >>"$DATA"; }

# measure VARIANT EXE RUN: one run of one build; appends its figures to DATA.
measure() {
  local v=$1 exe=$2 run=$3 log=$TMP/$1-$3.log pid ms class
  class=$(basename "$exe" | tr '[:upper:]' '[:lower:]')
  xdotool mousemove 500 400
  sleep 0.2
  read -r pid ms < <(WINEDEBUG=-all,+debugstr "$BUILD/firstbar" "$class" wine "$exe" 2>"$log")
  APP_PID=$pid
  row "$v" start "$ms"
  sleep "$SETTLE_SECONDS"

  local lines0 app srv rate
  lines0=$(wc -l <"$log")
  read -r app srv < <(cpu_during "$REST_SECONDS")
  rate=$(tail -n +"$((lines0 + 1))" "$log" | grep -o 'kreuzlicht-ticks [0-9.]*' | awk '{ print $2 }' |
    sort -n | awk '{ v[NR] = $1 } END { print NR ? v[int((NR + 1) / 2)] : "nan" }')
  row "$v" ticks "$rate"
  row "$v" rest_app "$app"
  row "$v" rest_srv "$srv"

  # The right bar for a pointer at (500, 400) with the default gap 100 and width 80.
  local bar lat50 lat99 lost
  bar=$(python3 "$ROOT/tests/e2e/windows/xbars.py" "$class" | awk '$2 == 600 && $3 == 360 { print $1; exit }')
  if [[ -n "$bar" ]]; then
    read -r lat50 lat99 lost < <("$BUILD/latency" "$bar" "$SAMPLES" || true)
  else
    log "$v run $run: no right bar at 600,360"
    lat50=nan lat99=nan lost=$SAMPLES
  fi
  row "$v" lat50 "$lat50"
  row "$v" lat99 "$lat99"
  row "$v" lost "$lost"

  read -r app srv < <(cpu_during "$MOVE_SECONDS" "$BUILD/mover" "$MOVE_SECONDS" 200)
  row "$v" move_app "$app"
  row "$v" move_srv "$srv"
  row "$v" size "$(stat -c %s "$exe")"

  stop_app
  log "$v run $run: start ${ms} ms, ${rate} ticks/s, latency p50 ${lat50} ms p99 ${lat99} ms"
}

# NOTE: in a fresh prefix, starts in the first minute or so took 3-11 s instead of ~0.4 s (with
# either build; the very first one was fast). A start of each build that is not measured keeps
# most of that out of the figures.
WARMUP=""
for exe in Kreuzlicht Kreuzlicht-settimer; do
  read -r APP_PID ms < <("$BUILD/firstbar" "${exe,,}.exe" wine "$BUILD/$exe.exe" 2>/dev/null)
  log "warm-up start of $exe: $ms ms"
  WARMUP="${WARMUP:+$WARMUP, }$exe.exe $ms ms"
  sleep 1
  stop_app
done
: >"$DATA"
IDLE_SRV=$(idle_server)
for run in $(seq "$RUNS"); do
  measure kreuzlicht "$BUILD/Kreuzlicht.exe" "$run"
  measure baseline "$BUILD/Kreuzlicht-settimer.exe" "$run"
done
wineserver -k 2>/dev/null || true

size=$(stat -c %s "$ROOT/build/windows/Kreuzlicht.exe")
cpu=$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//')
{
  cat <<MD
## Windows (Kreuzlicht.exe under Wine)

Measured $(date -u '+%Y-%m-%d %H:%M UTC') on $(uname -sr), $cpu, $(nproc) CPUs,
$(wine --version 2>/dev/null | head -1), Xvfb 1920×1080 with openbox, no compositor.
$RUNS runs of each build, one after the other, on one Wine prefix with a persistent wineserver.
Per run: pointer at rest for ${REST_SECONDS} s (after ${SETTLE_SECONDS} s to settle), $SAMPLES
XTest moves for the latency, ${MOVE_SECONDS} s of moves at ~200/s for the CPU while moving.
Shared machine: figures are indicative.

MD
  python3 - "$DATA" <<'PY'
import statistics, sys
vals = {}
for line in open(sys.argv[1]):
    v, fig, x = [p.strip() for p in line.split("|")]
    try:
        x = float(x)
    except ValueError:
        continue
    if x == x:  # leave out nan
        vals.setdefault((v, fig), []).append(x)
for v in ("kreuzlicht", "baseline"):
    for part in ("rest", "move"):
        a, s = vals.get((v, part + "_app"), []), vals.get((v, part + "_srv"), [])
        vals[(v, part + "_sum")] = [x + y for x, y in zip(a, s)]
# figure, label, unit, higher is better
FIGURES = [
    ("ticks", "Timer1 ticks per second (goal 500)", "", True),
    ("rest_app", "CPU at rest, program", " %", False),
    ("rest_srv", "CPU at rest, wineserver", " %", False),
    ("rest_sum", "CPU at rest, program + wineserver", " %", False),
    ("move_app", "CPU while the pointer moves, program", " %", False),
    ("move_srv", "CPU while the pointer moves, wineserver", " %", False),
    ("move_sum", "CPU while the pointer moves, program + wineserver", " %", False),
    ("lat50", "pointer move → bar moved, p50", " ms", False),
    ("lat99", "pointer move → bar moved, p99", " ms", False),
    ("start", "start → first bar on screen", " ms", False),
    ("size", "exe size (benchmark build; goal < 1 MiB)", " KiB", False),
]
def fmt(x, fig):
    if fig == "size":
        x /= 1024
    return ("%.0f" % x) if abs(x) >= 100 else ("%.3g" % x)
def three(xs, fig, unit):
    if not xs:
        return "n/a"
    return "%s / %s / %s%s" % (fmt(min(xs), fig), fmt(statistics.median(xs), fig),
                              fmt(max(xs), fig), unit)
print("| figure | Kreuzlicht min / median / max | baseline min / median / max | ratio |")
print("|---|---:|---:|---:|")
for fig, label, unit, higher in FIGURES:
    k, b = vals.get(("kreuzlicht", fig), []), vals.get(("baseline", fig), [])
    ratio = "n/a"
    if k and b:
        mk, mb = statistics.median(k), statistics.median(b)
        num, den = (mk, mb) if higher else (mb, mk)
        ratio = "%.2f×" % (num / den) if den > 0 else "n/a"
    print("| %s | %s | %s | %s |" % (label, three(k, fig, unit), three(b, fig, unit), ratio))
lost = [sum(vals.get((v, "lost"), [])) for v in ("kreuzlicht", "baseline")]
print()
print("Latency samples lost (no bar move within 1 s), all runs: Kreuzlicht %d, baseline %d." %
      tuple(int(x) for x in lost))
PY
  cat <<MD

Ratio = how many times better Kreuzlicht is than the baseline, from the medians: baseline ÷
Kreuzlicht where less is better (CPU, latency, start, size), Kreuzlicht ÷ baseline for ticks per
second; above 1 means Kreuzlicht is better. The wineserver alone (Wine's services, no program)
used ${IDLE_SRV} % over ${REST_SECONDS} s; that share is part of both wineserver rows. The release
exe (\`build/windows/Kreuzlicht.exe\`, no tick counter) is $size bytes ($((size / 1024)) KiB).

Both builds are benchmark builds (\`-DKREUZLICHT_BENCH_COUNTERS=ON\`), which report their tick
rate once a second through OutputDebugString; the baseline is the same program with its timer
on SetTimer (\`-DKREUZLICHT_SETTIMER_BASELINE=ON\`). Start is from the fork of \`wine\` to the
first viewable bar with the wineserver already running. Starts soon after Wine's setup are
sometimes slow (3–11 s, with either build); one start of each build before the runs is not
counted (this time: $WARMUP). Run: \`RUNS=5 bench/windows/run.sh\`.
MD
} >"$OUT"
cat "$OUT"
