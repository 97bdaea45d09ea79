#!/usr/bin/env bash
# Kreuzlicht on today's desktops, each inside its Debian test root (tools/test-root.sh, as
# root): report → commit latency and CPU at rest per desktop (bench/wayland/desktops.py);
# writes bench/wayland/DESKTOPS.section.md. RUNS (3), MOVES (200), REST_SECONDS (10).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
build=${BUILD:-$top/build/linux}
export KREUZLICHT=${KREUZLICHT:-$build/kreuzlicht}
export KREUZLICHT_SOLID_WINDOW=$build/tests/e2e/wayland/kreuzlicht_solid_window
export KREUZLICHT_VIRTUAL_CLICK=$build/tests/e2e/wayland/kreuzlicht_virtual_click
export KREUZLICHT_FAKE_POINTER=$build/tests/e2e/wayland/kreuzlicht_fake_pointer
export PYTHONDONTWRITEBYTECODE=1
rows=$("$top/tools/test-root.sh" run trixie --bind "$top" -- \
         python3 "$here/desktops.py" sway-1.10 labwc kwin-6.3)
rows+=$'\n'$("$top/tools/test-root.sh" run sid --bind "$top" -- python3 "$here/desktops.py" sway-1.12)
{
  echo "## Today's desktops (headless, in the Debian 13 and sid test roots)"
  echo
  echo "Measured $(date -u '+%Y-%m-%d %H:%M UTC'); shared machine, indicative; medians of"
  echo "${RUNS:-3} runs. Latency: position reports over D-Bus → the bars' wl_surface.commit (as"
  echo "bench.py measures it). Rest: ${REST_SECONDS:-10} s without reports. GNOME takes the"
  echo "Xwayland route (X windows, measured by the X11 benchmark's kind) and is not in this table."
  echo
  echo "| desktop | report → commit, p50 / p99 | CPU at rest, program | CPU at rest, compositor |"
  echo "|---|---|---|---|"
  echo "$rows"
} >"$here/DESKTOPS.section.md"
cat "$here/DESKTOPS.section.md"
