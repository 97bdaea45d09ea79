#!/usr/bin/env bash
# Runs clang-tidy (.clang-tidy) over the sources of the given build directories, which must have
# compile_commands.json; fails on any finding. A mingw cross build (the Windows program) is
# checked as the mingw target, on the C++ headers of its own compiler.
set -euo pipefail
cd "$(dirname "$0")/.."
status=0
for build in "$@"; do
  [[ -f $build/compile_commands.json ]] || { echo "no compile_commands.json in $build" >&2; exit 1; }
  # GCC's own warning options in the compile commands are unknown to clang; xcb_xkb.h renames
  # a keyword on purpose while it reads a C header.
  args=(-extra-arg=-Wno-unknown-warning-option -extra-arg=-Wno-keyword-macro)
  compiler=$(python3 -c 'import json, sys
print(json.load(open(sys.argv[1]))[0]["command"].split()[0])' "$build/compile_commands.json")
  if [[ $compiler == *-w64-mingw32-* ]]; then
    # NOTE: clang finds no mingw GCC of a versioned directory name (12-posix) by itself, so it
    # gets the target and the C++ library's directories from the compiler; clang keeps its own
    # builtin headers and the mingw C headers it finds for the target.
    triple=$(basename "$compiler" | grep -oE '^[a-z0-9_]+-w64-mingw32')
    args+=(-extra-arg=--target="$triple" -extra-arg=-nostdinc++)
    while read -r dir; do
      args+=(-extra-arg=-isystem"$(realpath "$dir")")
    done < <("$compiler" -E -x c++ - -v </dev/null 2>&1 |
             sed -n '/^#include <...> search starts here:/,/^End of search list./p' |
             grep -E '/include/c\+\+' )
  fi
  # Only the project's own files, not generated moc or autogen sources.
  if ! run-clang-tidy -p "$build" -j "$(nproc)" -quiet "${args[@]}" \
      "$PWD/(src|tests|bench)/" \
      >"$build/clang-tidy.log" 2>&1; then
    grep -E '(warning|error):' "$build/clang-tidy.log" | sed 's/\x1b\[[0-9;]*m//g' | sort -u >&2
    status=1
  fi
done
[[ $status -eq 0 ]] && echo "clang-tidy: clean ($*)"
exit $status
