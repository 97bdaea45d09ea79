#!/usr/bin/env bash
# Kreuzlicht on headless sway: report-to-commit latency and CPU at rest, RUNS runs (default 5);
# writes bench/wayland/RESULTS.section.md (see bench.py).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
KREUZLICHT=${KREUZLICHT:-$here/../../build/linux/kreuzlicht} PYTHONDONTWRITEBYTECODE=1 \
  /usr/bin/python3 "$here/bench.py"
