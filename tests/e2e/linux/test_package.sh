#!/usr/bin/env bash
# The Debian package: cpack builds it from the linux build, it holds the program, the menu
# entry, the icons and both forms of the GNOME Shell extension, and its Depends (from
# dpkg-shlibdeps) name the libraries it links. Its postinst, run on the unpacked package, links
# the system-wide extension to the form this machine's GNOME loads; its postrm removes the link.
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
            ./usr/share/icons/hicolor/48x48/apps/kreuzlicht.png \
            ./usr/share/kreuzlicht/gnome-shell/43/kreuzlicht@kreuzlicht.de/extension.js \
            ./usr/share/kreuzlicht/gnome-shell/45/kreuzlicht@kreuzlicht.de/metadata.json; do
  grep -q " $path\$" <<<"$contents" || { echo "FAIL: package lacks $path"; exit 1; }
done
root="$out/root"
dpkg-deb -x "$deb" "$root"
dpkg-deb -e "$deb" "$root/DEBIAN"
grep -qx "interest-noawait /usr/bin/gnome-shell" "$root/DEBIAN/triggers" ||
  { echo "FAIL: no trigger on GNOME Shell"; exit 1; }
link="$root/usr/share/gnome-shell/extensions/kreuzlicht@kreuzlicht.de"
# The GNOME Shell the root's package database holds (none, 43, 48), and the form it loads.
for case in "none 45" "43.9-0+deb12u2 43" "48.2-1 45"; do
  read -r version form <<<"$case"
  mkdir -p "$root/var/lib/dpkg"
  : >"$root/var/lib/dpkg/status"
  if [[ $version != none ]]; then
    printf 'Package: gnome-shell\nStatus: install ok installed\nVersion: %s\n' "$version" \
      >"$root/var/lib/dpkg/status"
  fi
  DPKG_ROOT="$root" "$root/DEBIAN/postinst" configure
  want="/usr/share/kreuzlicht/gnome-shell/$form/kreuzlicht@kreuzlicht.de"
  [[ $(readlink "$link") == "$want" && -f "$root$want/extension.js" ]] ||
    { echo "FAIL: GNOME Shell $version: postinst linked '$(readlink "$link")', not $want"; exit 1; }
done
DPKG_ROOT="$root" "$root/DEBIAN/postrm" remove
[[ ! -e "$link" && ! -L "$link" ]] || { echo "FAIL: postrm left $link"; exit 1; }
echo ok
