#!/usr/bin/env bash
# Benchmarks of the Linux program (not tests): writes bench/linux/RESULTS.section.md.
# Usage: bench/linux/run.sh [build/linux/kreuzlicht]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
program=${1:-$here/../../build/linux/kreuzlicht}
[[ -x "$program" ]] || { echo "build the linux preset first: $program is missing" >&2; exit 1; }
python=/usr/bin/python3
[[ -x $python ]] || python=python3
floor=$(mktemp -t kreuzlicht-floor.XXXXXX)
trap 'rm -f "$floor"' EXIT
# shellcheck disable=SC2046
g++ -std=c++17 -O2 -fPIC "$here/qt_timer_floor.cpp" -o "$floor" $(pkg-config --cflags --libs Qt6Core)
PYTHONDONTWRITEBYTECODE=1 "$python" "$here/bench.py" "$program" "$here/RESULTS.section.md" "$floor"
