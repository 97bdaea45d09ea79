#!/usr/bin/env bash
# Runs the Linux program. With $DISPLAY set it runs there, in the foreground. Without a
# display it starts a private Xvfb with openbox and picom and a private settings directory,
# runs the program, moves the pointer, saves a screenshot, prints its path and stops
# everything again.
set -euo pipefail
program=${1:?usage: tools/run.sh path/to/kreuzlicht}
program=$(realpath "$program")

if [[ -n "${DISPLAY:-}" ]]; then
  exec "$program"
fi

for tool in Xvfb xdotool import picom; do
  command -v "$tool" >/dev/null || { echo "run.sh: $tool is missing (see tools/packages/linux.txt)" >&2; exit 1; }
done

work=$(mktemp -d -t kreuzlicht-run.XXXXXX)
pids=()
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
  wait 2>/dev/null || true
}
trap cleanup EXIT

# Xvfb picks a free display number and writes it to the descriptor.
exec {fd}<> <(:)
Xvfb -displayfd "$fd" -screen 0 1920x1080x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
read -r -t 10 -u "$fd" number || { echo "run.sh: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$number"
export XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

if command -v openbox >/dev/null; then
  openbox >"$work/openbox.log" 2>&1 &
  pids+=($!)
fi
command -v xsetroot >/dev/null && xsetroot -solid '#4b6478'
picom --backend xrender --no-vsync >"$work/picom.log" 2>&1 &
pids+=($!)
sleep 0.5

"$program" >"$work/kreuzlicht.log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do
  xdotool search --name '^Kreuzlicht v1.0$' >/dev/null 2>&1 && break
  sleep 0.1
done

# Move the pointer in a few steps so the bars follow it.
for pos in "300 300" "700 500" "1000 520"; do
  xdotool mousemove $pos
  sleep 0.3
done
shot="$work/kreuzlicht.png"
import -window root "$shot"
echo "$shot"
