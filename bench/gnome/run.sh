#!/usr/bin/env bash
# Kreuzlicht on headless GNOME Shell: motion-to-batch latency and CPU at rest and while moving,
# RUNS runs (default 5); writes bench/gnome/RESULTS.section.md (see bench.py).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
KREUZLICHT=${KREUZLICHT:-$here/../../build/linux/kreuzlicht} PYTHONDONTWRITEBYTECODE=1 \
  /usr/bin/python3 "$here/bench.py"
