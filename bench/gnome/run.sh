#!/usr/bin/env bash
# Kreuzlicht on headless GNOME Shell: motion-to-batch latency and CPU at rest and while moving,
# RUNS runs (default 5), on this machine's GNOME and, as root, on GNOME 48 inside the Debian 13
# test root (tools/test-root.sh); writes both to bench/gnome/RESULTS.section.md (see bench.py).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
build=${BUILD:-$top/build/linux}
export KREUZLICHT=${KREUZLICHT:-$build/kreuzlicht}
export KREUZLICHT_SOLID_WINDOW=$build/tests/e2e/wayland/kreuzlicht_solid_window
export PYTHONDONTWRITEBYTECODE=1
section=$here/RESULTS.section.md
/usr/bin/python3 "$here/bench.py"
if [[ $(id -u) -ne 0 ]]; then
  echo "GNOME 48 left out: the test root needs root" >&2
  exit 0
fi
# The root's copy of the tree is read-only: the section comes back on standard output.
binds=(--bind "$top")
[[ $build == "$top"/* ]] || binds+=(--bind "$build")
out=$("$top/tools/test-root.sh" run trixie "${binds[@]}" -- \
        env SECTION=- python3 "$here/bench.py" gnome-48)
{ echo; sed -n '/^## /,$p' <<<"$out"; } >>"$section"
cat "$section"
