#!/usr/bin/env bash
# Benchmarks of the Linux program (not tests): writes bench/linux/RESULTS.section.md. Builds
# build/linux-bench (the linux preset with KREUZLICHT_BENCH=ON: kreuzlicht and kreuzlicht-bench)
# and the event-driven floor (floor.c), then measures kreuzlicht-bench as it ships, the same
# binary as the 2 ms baseline (KREUZLICHT_BASELINE=1) and the floor side by side, RUNS runs
# each (default 5), each on a fresh Xvfb. About 6 minutes with RUNS=5.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$root/build/linux-bench
jobs=$(nproc)

cd "$root"
cmake --preset linux -B "$build" -DKREUZLICHT_BENCH=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" -j "$jobs" >/dev/null

tools=$build/bench-tools
mkdir -p "$tools"
# shellcheck disable=SC2046
gcc -std=c11 -O2 -Wall -Wextra -Wpedantic "$here/floor.c" -o "$tools/floor" \
  $(pkg-config --cflags --libs xcb xcb-xinput)
gcc -std=c11 -O2 -Wall -Wextra "$here/sleep_floor.c" -o "$tools/sleep_floor"
# shellcheck disable=SC2046
g++ -std=c++17 -O2 -fPIC "$here/qt_timer_floor.cpp" -o "$tools/qt_timer_floor" \
  $(pkg-config --cflags --libs Qt6Core)

python=/usr/bin/python3
[[ -x $python ]] || python=python3
RUNS=${RUNS:-5} PYTHONDONTWRITEBYTECODE=1 "$python" "$here/bench.py" \
  "$build/kreuzlicht-bench" "$build/kreuzlicht" "$tools/floor" "$here/RESULTS.section.md" \
  "$tools/sleep_floor" "$tools/qt_timer_floor"
