#!/usr/bin/env bash
# Kreuzlicht on today's desktops, each inside its Debian test root (tools/test-root.sh, as
# root): report → commit latency and CPU at rest per desktop (bench/wayland/desktops.py);
# writes bench/wayland/DESKTOPS.section.md. RUNS (3), MOVES (200), REST_SECONDS (10).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
source "$here/helpers.sh"
rows=$("$top/tools/test-root.sh" run trixie --bind "$top" -- \
         python3 "$here/desktops.py" sway-1.10 labwc kwin-6.3 gnome-48)
rows+=$'\n'$("$top/tools/test-root.sh" run sid --bind "$top" -- python3 "$here/desktops.py" sway-1.12)
{
  echo "## Today's desktops (headless, in the Debian 13 and sid test roots)"
  echo
  echo "Measured $(date -u '+%Y-%m-%d %H:%M UTC'); shared machine, indicative; medians of"
  echo "${RUNS:-3} runs. Latency: position reports over D-Bus → the bars' wl_surface.commit (as"
  echo "bench.py measures it); on GNOME 48, which takes the Xwayland route, a pointer move through"
  echo "Mutter's remote desktop over the settings window → the bar's ConfigureNotify on Xwayland"
  echo "(as the X11 benchmark times XTest moves). Rest: ${REST_SECONDS:-10} s without reports or"
  echo "moves; GNOME's compositor is gnome-shell and Xwayland together."
  echo
  echo "| desktop | report → bar moved, p50 / p99 | CPU at rest, program | CPU at rest, compositor |"
  echo "|---|---|---|---|"
  echo "$rows"
} >"$here/DESKTOPS.section.md"
cat "$here/DESKTOPS.section.md"
