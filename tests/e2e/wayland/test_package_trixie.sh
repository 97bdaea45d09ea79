#!/usr/bin/env bash
# The Debian package built here (Debian 12) on Debian 13: in a throwaway copy of the trixie test
# root, apt resolves its Depends from what Debian 13 has (offline: the root holds the libraries,
# so a missing one fails), dpkg installs it, and the installed /usr/bin/kreuzlicht then passes
# the labwc desktop test.
set -euo pipefail
build=${1:?usage: test_package_trixie.sh BUILD_DIR}
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../../.." && pwd)
[[ $(id -u) -eq 0 ]] || { echo "skipped: the test root needs root"; exit 77; }
out=$(mktemp -d -t kreuzlicht-deb13.XXXXXX)
trap 'rm -rf "$out"' EXIT
chmod 755 "$out"
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$out" >"$out/cpack.log" 2>&1 ||
  { cat "$out/cpack.log"; exit 1; }
deb=$(find "$out" -maxdepth 1 -name '*.deb' | head -n1)
[[ -n "$deb" ]] || { echo "FAIL: no .deb built"; exit 1; }
chmod 644 "$deb"
binds=(--bind "$top" --bind "$out")
[[ "$build" == "$top"/* ]] || binds+=(--bind "$build")
KREUZLICHT=/usr/bin/kreuzlicht "$top/tools/test-root.sh" run trixie "${binds[@]}" -- sh -ec "
  # NOTE: trixie's apt resolves a local .deb offline but then fails to install it ('Pathname to
  # install is not absolute'): it checks, dpkg installs.
  { apt-get install -s --no-download '$deb' && dpkg -i '$deb'; } >/tmp/install.log 2>&1 ||
    { cat /tmp/install.log; echo 'FAIL: the package does not install on Debian 13'; exit 1; }
  dpkg-query -W -f='\${Status} \${Version}\n' kreuzlicht
  python3 '$here/test_desktops.py' labwc"
