#!/usr/bin/env bash
# Benchmarks of the Windows program under Wine (not tests): writes bench/windows/RESULTS.section.md.
# Builds build/windows-bench (the windows preset with KREUZLICHT_BENCH=ON: Kreuzlicht.exe,
# kreuzlicht-bench.exe and the bare floor kreuzlicht-floor.exe), then measures kreuzlicht-bench.exe
# as it ships, the same exe as the 2 ms baseline (KREUZLICHT_BASELINE=1) and the floor side by
# side, RUNS runs (default 5), each on a fresh Xvfb and Wine prefix per program. About 2 minutes a
# run. Then what wakes the program's thread
# (wakeups.sh), RUNS runs of about 40 s, appended to the section.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$root/build/windows-bench

cd "$root"
cmake --preset windows -B "$build" -DKREUZLICHT_BENCH=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" >/dev/null

python=/usr/bin/python3
[[ -x $python ]] || python=python3
RUNS=${RUNS:-5} PYTHONDONTWRITEBYTECODE=1 "$python" "$here/bench.py" \
  "$build/kreuzlicht-bench.exe" "$build/Kreuzlicht.exe" "$here/RESULTS.section.md" \
  "$build/kreuzlicht-floor.exe"

section=$here/RESULTS.section.md
rows=$(mktemp)
trap 'rm -f "$rows"' EXIT
for _ in $(seq "${RUNS:-5}"); do KZL_EXE=$build/kreuzlicht-bench.exe "$here/wakeups.sh"; done >"$rows"
{
  echo
  echo "### What wakes the program's thread"
  echo
  echo "Measured $(date -u '+%Y-%m-%d %H:%M UTC'); each figure is min / median / max over ${RUNS:-5} runs."
  echo
  cat "$here/wakeups.intro.md"
  echo
  "$python" "$root/bench/summarise.py" <"$rows"
  echo
  cat "$here/wakeups.notes.md"
} >>"$section"
