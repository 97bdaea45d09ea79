#!/usr/bin/env bash
# Benchmarks of the Linux program against its baseline build (not tests): writes
# bench/linux/RESULTS.section.md. Builds the linux preset (build/linux) and the baseline
# (build/linux-baseline: -DKREUZLICHT_X11_BASELINE=ON, same sources), then runs every figure
# RUNS times (default 5) for each. About 5 minutes with RUNS=5.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
baseline_dir=$root/build/linux-baseline
jobs=$(nproc)

cd "$root"
cmake --preset linux >/dev/null
cmake --build --preset linux -j "$jobs" >/dev/null
cmake --preset linux -B "$baseline_dir" -DKREUZLICHT_X11_BASELINE=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build "$baseline_dir" -j "$jobs" >/dev/null

tools=$(mktemp -d -t kreuzlicht-bench.XXXXXX)
trap 'rm -rf "$tools"' EXIT
gcc -std=c11 -O2 -Wall -Wextra -shared -fPIC "$here/tick_counter.c" -o "$tools/tick_counter.so" -ldl
gcc -std=c11 -O2 -Wall -Wextra "$here/sleep_floor.c" -o "$tools/sleep_floor"
# shellcheck disable=SC2046
g++ -std=c++17 -O2 -fPIC "$here/qt_timer_floor.cpp" -o "$tools/qt_timer_floor" \
  $(pkg-config --cflags --libs Qt6Core)

python=/usr/bin/python3
[[ -x $python ]] || python=python3
RUNS=${RUNS:-5} PYTHONDONTWRITEBYTECODE=1 "$python" "$here/bench.py" \
  "$root/build/linux/kreuzlicht" "$baseline_dir/kreuzlicht" "$here/RESULTS.section.md" \
  "$tools/tick_counter.so" "$tools/sleep_floor" "$tools/qt_timer_floor"
