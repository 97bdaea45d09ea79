# The ticks file of kreuzlicht-bench.exe, for the drivers that source the e2e steps (E2E_TMP).
# The exe writes its tick count so far once a second to this file, named by its Windows path
# (Z: is the host's root under Wine).
TICKS=$E2E_TMP/ticks
export KREUZLICHT_TICKS_FILE="Z:${TICKS//\//\\}"

# read_ticks: "mtime count" of the ticks file (the exe rewrites it: read until a whole one; the
# line ends in CR LF, as a Windows program writes text).
read_ticks() {
  local m k
  for _ in $(seq 50); do
    m=$(stat -c %.3Y "$TICKS" 2>/dev/null) && k=$(tr -d '\r\n' <"$TICKS" 2>/dev/null) &&
      [[ $k =~ ^[0-9]+$ && $(stat -c %.3Y "$TICKS") == "$m" ]] && { echo "$m $k"; return; }
    sleep 0.05
  done
  echo "0 0"
}

# ticks_per_second SECONDS: the tick rate over that time, between two writes of the file.
ticks_per_second() {
  local k0 m0 k1 m1
  read -r m0 k0 < <(read_ticks)
  sleep "$1"
  read -r m1 k1 < <(read_ticks)
  awk -v k="$((k1 - k0))" -v m0="$m0" -v m1="$m1" \
    'BEGIN { if (m1 > m0) printf "%.1f\n", k / (m1 - m0); else print "nan" }'
}
