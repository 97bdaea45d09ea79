#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for a bounded time, starting from the committed seed
# corpus. Fails when a target finds a crash or a sanitizer report.
set -euo pipefail
build=${1:?usage: run-fuzzers.sh BUILD_DIR [SECONDS]}
seconds=${2:-60}
root=$(cd "$(dirname "$0")/.." && pwd)
status=0
for target in $(find "$build" -name "*_fuzz" -type f -perm -u+x | sort); do
  [[ -x "$target" ]] || continue
  name=$(basename "$target" _fuzz)
  work="$build/corpus/$name"
  mkdir -p "$work" "$build/artifacts"
  cp -n "$root/tests/fuzz/corpus/$name"/* "$work"/ 2>/dev/null || true
  echo "== $name: ${seconds}s"
  if ! "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="$build/artifacts/$name-" -print_final_stats=1 "$work" \
      >"$build/$name.log" 2>&1; then
    echo "!! $name found a problem; see $build/$name.log and $build/artifacts/"
    tail -30 "$build/$name.log"
    status=1
  else
    grep -E '^stat::number_of_executed_units|^#[0-9]+.*DONE' "$build/$name.log" | tail -2 || true
  fi
done
exit $status
