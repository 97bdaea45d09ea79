#!/usr/bin/env bash
# Kreuzlicht on headless sway: report-to-commit latency and CPU at rest, and CPU and memory while
# the pointer moves with and without sway's wp_viewporter, RUNS runs (default 5); writes
# bench/wayland/RESULTS.section.md (see bench.py). Then the sway and KWin routes beside their
# floors while the compositor's pointer moves (motion.sh), appended to that section.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
tools=$here/../../build/linux/bench-tools
mkdir -p "$tools"
# shellcheck disable=SC2046
gcc -std=c11 -O2 -Wall -Wextra -Wpedantic -shared -fPIC \
  "$here/../../tests/e2e/wayland/hide_viewporter.c" -o "$tools/hide_viewporter.so" \
  $(pkg-config --cflags --libs wayland-server) -ldl
KREUZLICHT=${KREUZLICHT:-$here/../../build/linux/kreuzlicht} PYTHONDONTWRITEBYTECODE=1 \
  KREUZLICHT_HIDE_VIEWPORTER=$tools/hide_viewporter.so /usr/bin/python3 "$here/bench.py"
RUNS=${RUNS:-5} "$here/motion.sh"
