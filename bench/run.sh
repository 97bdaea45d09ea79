#!/usr/bin/env bash
# Runs every benchmark driver and rewrites bench/RESULTS.md.
# Each figure is given as min / median / max over RUNS runs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
RUNS=${RUNS:-5}
# The headless build as `make unit` makes it; the core bench is all this script needs of it.
cmake --preset null >/dev/null
cmake --build --preset null -j "$(nproc)" --target tick_bench >/dev/null
out=bench/RESULTS.md
tmp=$(mktemp)
trap 'rm -f "$tmp"' EXIT

# Collects "name | value" rows from RUNS runs of a command and prints min / median / max.
summarise() { python3 "$root/bench/summarise.py"; }

{
  echo "# Benchmark results"
  echo
  echo "Written by \`make bench\` on $(date -u '+%Y-%m-%d %H:%M UTC')."
  echo "Machine: $(nproc) cores, $(awk '/MemTotal/ {printf "%.0f GiB", $2/1048576}' /proc/meminfo),"
  echo "$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), $(uname -sr)."
  echo
  echo "## Portable core (headless backend)"
  echo
  echo "The layout tick on the headless backend, which counts every window operation that reaches"
  echo "the platform: a batch is one hand-over of the bars' final state, with one operation per"
  echo "changed bar. At rest a tick only reads the pointer."
  echo
  for _ in $(seq "$RUNS"); do build/null/bench/core/tick_bench; done | summarise
  echo
  echo "Parsing shortcut texts as long as a stored value can be, and how the time grows from"
  echo "16 KiB to 64 KiB of text (4 means linear in the length). Debug build, as above."
  echo
  for _ in $(seq "$RUNS"); do build/null/bench/core/shortcut_bench; done | summarise
  echo
} >"$tmp"

for backend in linux windows wayland gnome; do
  driver=bench/$backend/run.sh
  [[ -x $driver ]] || continue
  echo "== $driver" >&2
  section=bench/$backend/RESULTS.section.md
  if RUNS=$RUNS "$driver" >&2; then
    cat "$section" >>"$tmp"
  else
    printf '## %s\n\nThe driver failed on this run; see its output.\n\n' "$backend" >>"$tmp"
  fi
  echo >>"$tmp"
done

# Soak: one long run of each program with the pointer moving all the time (SOAK_SECONDS,
# default 10 minutes); the two programs soak side by side on their own X servers.
SOAK_SECONDS=${SOAK_SECONDS:-600}
soak_linux=$(mktemp)
soak_windows=$(mktemp)
# The Linux driver builds build/linux-bench; its kreuzlicht is the release program.
linux_program=build/linux-bench/kreuzlicht
[[ -x $linux_program ]] || linux_program=build/linux/kreuzlicht
if [[ -x $linux_program ]]; then
  echo "== soak, Linux program, ${SOAK_SECONDS}s" >&2
  /usr/bin/python3 bench/soak/soak_linux.py "$linux_program" "$SOAK_SECONDS" >"$soak_linux" &
fi
# The Windows driver builds build/windows-bench; the soak runs its kreuzlicht-bench.exe.
if [[ -f build/windows-bench/kreuzlicht-bench.exe && -f bench/soak/soak_windows.sh ]]; then
  echo "== soak, Windows program, ${SOAK_SECONDS}s" >&2
  bash bench/soak/soak_windows.sh "$SOAK_SECONDS" >"$soak_windows" &
fi
wait
for program in linux windows; do
  file=soak_$program
  [[ -s ${!file} ]] || continue
  {
    [[ $program == linux ]] && echo "## Soak (Linux program)" || echo "## Soak (Windows program under Wine)"
    echo
    echo "The pointer moves without a pause for ${SOAK_SECONDS} s (XTest). Memory, descriptors and X"
    echo "resources at the end must be those of the start."
    echo
    summarise <"${!file}"
    echo
  } >>"$tmp"
done
rm -f "$soak_linux" "$soak_windows"

mv "$tmp" "$out"
trap - EXIT
echo "wrote $out"
