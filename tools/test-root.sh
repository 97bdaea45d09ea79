#!/usr/bin/env bash
# Debian test roots with newer desktops than this machine's, for the Wayland end-to-end tests:
#   tools/test-root.sh build NAME          builds the root NAME unless its cached copy is current
#   tools/test-root.sh run NAME [--bind DIR]... -- COMMAND...
#                                          runs COMMAND as root inside a throwaway copy of it
# NAME is trixie (Debian 13) or sid. The packages of a root are listed once, in
# tools/packages/NAME-root.txt. Roots are cached outside the source tree, in
# $KREUZLICHT_ROOT_CACHE (default /var/cache/kreuzlicht), and built anew when their package list
# or the steps of this script that build them change (a hash stamp beside each root).
#
# A run gets namespaces of its own (mount, pid, network): an overlay on a tmpfs over the cached
# root (which a test never changes), /proc, /sys, /dev, /dev/pts, a private /dev/shm and a
# tmpfs /run, the --bind directories at their own paths. Every mount lives only in that mount
# namespace, and every process of the run dies with it, so nothing outlives the run, even one
# that is killed; a trap unmounts in order on a normal end, and each call first sweeps mounts an
# earlier build left behind.
set -euo pipefail

cache=${KREUZLICHT_ROOT_CACHE:-/var/cache/kreuzlicht}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
self="$here/$(basename "${BASH_SOURCE[0]}")"

usage() {
  echo "usage: $0 build NAME | run NAME [--bind DIR]... -- COMMAND..." >&2
  exit 2
}

suite_of() {
  case $1 in
    trixie | sid) echo "$1" ;;
    *) echo "unknown test root '$1' (trixie or sid)" >&2; exit 2 ;;
  esac
}

# The Debian archive this machine's own apt uses (the first main source that is not the
# security archive), so that a local mirror or proxy serves the roots too.
debian_mirror() {
  local uri
  uri=$({ grep -hs '^URIs:' /etc/apt/sources.list.d/*.sources | awk '{print $2}'
          grep -hs '^deb ' /etc/apt/sources.list /etc/apt/sources.list.d/*.list |
            awk '{for (i = 2; i <= NF; i++) if ($i !~ /^\[/ && $i !~ /\]$/) {print $i; break}}'
        } | grep -v -- '-security' | grep '/debian/\?$' | head -n1)
  [[ -n "$uri" ]] || { echo "no Debian archive in this machine's apt sources" >&2; exit 1; }
  echo "${uri%/}"
}

packages_of() {
  grep -v '^\s*\(#\|$\)' "$here/packages/$1-root.txt" | awk '{print $1}'
}

# What a root is made of: its package list and the steps that build it (the functions' text, so
# that a change to how tests run in it does not build it anew).
stamp_of() {
  { declare -f suite_of debian_mirror build install_inside; cat "$here/packages/$1-root.txt"; } |
    sha256sum | cut -d' ' -f1
}

# Unmounts, deepest first, whatever is still mounted in this namespace below the root NAME or
# its new copy (left by a build of an older script, or by hand).
sweep_mounts() {
  unmount_below "$cache/$1-root"
  unmount_below "$cache/$1-root.new"
}

# Mounts the kernel file systems into root; in the caller's private mount namespace.
mount_system() {
  local root=$1
  mount -t proc proc "$root/proc"
  mount --rbind /sys "$root/sys"
  mount --rbind /dev "$root/dev"
  mount -t tmpfs -o mode=1777,nosuid,nodev tmpfs "$root/dev/shm"
  mount -t tmpfs -o mode=755,nosuid,nodev tmpfs "$root/run"
}

unmount_below() {
  local root=$1 target
  awk -v top="$root" '$5 == top || index($5, top "/") == 1 {print $5}' /proc/self/mountinfo |
    sort -r | while read -r target; do
      umount -l "$target" 2>/dev/null || true
    done
}

# Runs this script again with the given arguments, in a mount and a pid namespace of its own
# (and a network namespace of its own unless the first argument is --with-network).
in_namespaces() {
  local net=--net
  [[ "$1" == --with-network ]] && { net=""; shift; }
  # shellcheck disable=SC2086
  unshare --mount --pid $net --fork --kill-child --propagation private -- "$self" "$@"
}

build() {
  local name=$1 suite root stamp started mirror
  suite=$(suite_of "$name")
  root="$cache/$name-root"
  stamp=$(stamp_of "$name")
  [[ -f "$root.stamp" && "$(head -n1 "$root.stamp")" == "$stamp" ]] && return 0
  started=$(date +%s)
  mirror=$(debian_mirror)
  echo "Building the $name test root in $root (debootstrap, then $(packages_of "$name" | wc -l) packages)"
  rm -rf "$root.new"
  mkdir -p "$root.new"
  # debootstrap mounts /proc and /sys in the new root: in a mount namespace of its own.
  unshare --mount --propagation private -- \
    debootstrap --variant=minbase "$suite" "$root.new" "$mirror" >"$cache/$name-build.log" 2>&1 ||
    { tail -n 30 "$cache/$name-build.log"; return 1; }
  # NOTE: sid's Release file can be past its Valid-Until on a mirror that lags; apt then
  # refuses it without this.
  cat >"$root.new/etc/apt/apt.conf.d/90kreuzlicht" <<EOF
APT::Install-Recommends "false";
Acquire::Check-Valid-Until "false";
Acquire::Languages "none";
EOF
  printf '#!/bin/sh\nexit 101\n' >"$root.new/usr/sbin/policy-rc.d"
  chmod 755 "$root.new/usr/sbin/policy-rc.d"
  # shellcheck disable=SC2046
  (in_namespaces --with-network __install "$root.new" $(packages_of "$name")) >>"$cache/$name-build.log" 2>&1 ||
    { tail -n 30 "$cache/$name-build.log"; return 1; }
  rm -rf "$root" && mv "$root.new" "$root"
  printf '%s\nbuilt in %d s, %s\n' "$stamp" $(($(date +%s) - started)) \
    "$(du -sh "$root" | cut -f1)" >"$root.stamp"
  echo "The $name test root: $(tail -n1 "$root.stamp")"
}

# Inside the namespaces: the root's packages and the tests' user.
install_inside() {
  local root=$1
  shift
  mount_system "$root"
  export DEBIAN_FRONTEND=noninteractive
  chroot "$root" apt-get update -qq
  chroot "$root" apt-get install -y -qq "$@"
  chroot "$root" useradd --system --create-home --shell /usr/sbin/nologin kreuzlicht-e2e
  chroot "$root" apt-get clean
  unmount_below "$root"
}

# Inside the namespaces: a throwaway overlay of the root, then COMMAND in it.
run_inside() {
  local name=$1 top merged rc=0
  shift
  local binds=()
  while [[ $# -gt 0 && "$1" != "--" ]]; do
    [[ "$1" == "--bind" && $# -ge 2 ]] || usage
    binds+=("$2")
    shift 2
  done
  [[ $# -ge 2 ]] || usage
  shift
  top="$cache/mnt"
  mkdir -p "$top"
  mount -t tmpfs tmpfs "$top"
  mkdir -p "$top/upper" "$top/work" "$top/merged"
  merged="$top/merged"
  mount -t overlay overlay \
    -o "lowerdir=$cache/$name-root,upperdir=$top/upper,workdir=$top/work" "$merged"
  run_top=$top
  trap 'unmount_below "$run_top"' EXIT
  mount_system "$merged"
  local dir
  for dir in "${binds[@]}"; do
    mkdir -p "$merged$dir"
    mount --bind "$dir" "$merged$dir"
    mount -o remount,bind,ro "$merged$dir"
  done
  PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin chroot "$merged" "$@" || rc=$?
  return $rc
}

[[ $# -ge 2 ]] || usage
case $1 in
  __install) shift; install_inside "$@"; exit ;;
  __run) shift; run_inside "$@"; exit ;;
esac
if [[ $(id -u) -ne 0 ]]; then
  echo "The test roots need root (debootstrap, mounts, chroot)." >&2
  exit 77
fi
command -v debootstrap >/dev/null || "$here/ensure-packages.sh" "$here/packages/wayland.txt"
mkdir -p "$cache"
action=$1 name=$2
shift 2
suite_of "$name" >/dev/null
case $action in
  build)
    exec 9>"$cache/$name.lock"
    flock 9
    sweep_mounts "$name"
    build "$name"
    ;;
  run)
    # A build holds the lock alone; runs share it, so a root is never replaced under a test.
    exec 9>"$cache/$name.lock"
    flock -s 9
    if [[ "$(head -n1 "$cache/$name-root.stamp" 2>/dev/null)" != "$(stamp_of "$name")" ]]; then
      flock -u 9
      flock 9
      sweep_mounts "$name"
      build "$name"
      flock -s 9
    fi
    exec unshare --mount --pid --net --fork --kill-child --propagation private -- \
      "$self" __run "$name" "$@"
    ;;
  *) usage ;;
esac
