#!/usr/bin/env bash
# The Debian package: cpack builds it from the linux build, it holds the program, the menu
# entry and the icons, and its Depends (from dpkg-shlibdeps) name the libraries it links.
set -euo pipefail
build=${1:?usage: test_package.sh BUILD_DIR}
out=$(mktemp -d -t kreuzlicht-deb.XXXXXX)
trap 'rm -rf "$out"' EXIT
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$out" >"$out/cpack.log" 2>&1 ||
  { cat "$out/cpack.log"; exit 1; }
deb=$(find "$out" -maxdepth 1 -name '*.deb' | head -n1)
[[ -n "$deb" ]] || { echo "FAIL: no .deb built"; exit 1; }
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for lib in libc6 libstdc++6 libqt6widgets6 libqt6gui6 libqt6core6 libxcb1 libxcb-shape0 \
           libxcb-randr0 libxcb-xinput0 libxcb-keysyms1 libxkbcommon0; do
  tr ',' '\n' <<<"$depends" | sed 's/^ *//; s/ .*//' | grep -qxF "$lib" ||
    { echo "FAIL: Depends lacks $lib"; exit 1; }
done
contents=$(dpkg-deb -c "$deb")
for path in ./usr/bin/kreuzlicht ./usr/share/applications/de.kreuzlicht.Kreuzlicht.desktop \
            ./usr/share/icons/hicolor/scalable/apps/kreuzlicht.svg \
            ./usr/share/icons/hicolor/48x48/apps/kreuzlicht.png; do
  grep -q " $path\$" <<<"$contents" || { echo "FAIL: package lacks $path"; exit 1; }
done
echo ok
