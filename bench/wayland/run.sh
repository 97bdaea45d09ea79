#!/usr/bin/env bash
# Kreuzlicht on headless sway: report-to-commit latency and CPU at rest (see bench.py).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
KREUZLICHT=${KREUZLICHT:-$here/../../build/linux/kreuzlicht} /usr/bin/python3 "$here/bench.py"
