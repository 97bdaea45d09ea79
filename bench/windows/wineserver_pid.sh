# wineserver_pid: the pid of the wineserver of $WINEPREFIX (its working directory is named after
# the prefix's device and inode); prints nothing when none runs.
wineserver_pid() {
  local dir pid
  dir=$(printf 'server-%x-%x' "$(stat -c %d "$WINEPREFIX")" "$(stat -c %i "$WINEPREFIX")")
  for pid in $(pgrep wineserver); do
    [[ "$(readlink "/proc/$pid/cwd")" == */"$dir" ]] && { echo "$pid"; return; }
  done
  return 0
}
