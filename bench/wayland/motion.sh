#!/usr/bin/env bash
# The program on the sway and KWin routes beside each route's floor while the compositor's own
# pointer moves (motion.py): headless sway on this host, KWin 6.3 in the Debian 13 test root
# (tools/test-root.sh, as root). Appends its part to bench/wayland/RESULTS.section.md, which
# bench.py writes first. RUNS (3), MOVES (200); about half a minute a run and route.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
source "$here/helpers.sh"
export RUNS=${RUNS:-3}
section=$here/RESULTS.section.md

sway=$(/usr/bin/python3 "$here/motion.py" sway)
if [[ $(id -u) -eq 0 ]]; then
  kwin=$("$top/tools/test-root.sh" run trixie --bind "$top" -- python3 "$here/motion.py" kwin-6.3) ||
    kwin="**kwin-6.3**: the run in the Debian 13 test root failed; see its output."
else
  kwin="**kwin-6.3**: not measured: the Debian 13 test root needs root."
fi
{
  echo
  echo "### While the compositor's pointer moves, beside each route's floor"
  echo
  echo "Measured $(date -u '+%Y-%m-%d %H:%M UTC'); shared machine, indicative; load average"
  echo "$(cut -d' ' -f1-3 /proc/loadavg) (1, 5, 15 min) at the end, $(nproc) cores. Each figure"
  echo "is min / median / max over $RUNS runs. A run starts two sessions of the same compositor"
  echo "side by side, one with the program and one with the floor (\`bench/wayland/floor.py\`: a"
  echo "client that owns the program's D-Bus name, takes each \`PointerMoved\` as the program"
  echo "would and follows nothing, so the compositor has no bars to move), and gives both the"
  echo "same ${MOVES:-200} moves in turns (one each, in a shuffled order every round), 20 ms"
  echo "apart in each session, the cross moving on both axes. The CPU and the main-thread"
  echo "wakeups are taken over these moves; then the program starts again with libwayland's"
  echo "request log (WAYLAND_DEBUG=client, which costs it time per request, so the program's"
  echo "latency is an upper bound) for ${MOVES:-200} more, timed to its next"
  echo "\`wl_surface.commit\`, and the floor's to the report's arrival. Ratios from the medians."
  echo
  echo "$sway"
  echo
  echo "$kwin"
  echo
  echo "The floor's column is the route without the program: what the compositor spends on its"
  echo "own pointer and, on KWin, on running the script and sending its report; the floor's"
  echo "latency is how long the report takes to arrive. What the program adds is its reading"
  echo "of the report, the bars' new state and the compositor's work to place and draw them."
  echo "The floor is a Python client on a GLib main loop: its own CPU and wakeups are not a"
  echo "lower bound for a client, only the same D-Bus hop the program takes."
  echo
  echo "Run: \`bench/wayland/motion.sh\` (RUNS=3, MOVES=200 by default; part of \`run.sh\`)."
} >>"$section"
