#!/usr/bin/env bash
# Runs clang-tidy (.clang-tidy) over the sources of the given build directories, which must have
# compile_commands.json; fails on any finding. The Windows sources are cross-compiled with
# mingw and are checked by the compiler's warnings only.
set -euo pipefail
cd "$(dirname "$0")/.."
status=0
for build in "$@"; do
  [[ -f $build/compile_commands.json ]] || { echo "no compile_commands.json in $build" >&2; exit 1; }
  # Only the project's own files, not generated moc or autogen sources.
  # GCC's own warning options in the compile commands are unknown to clang; xcb_xkb.h renames
  # a keyword on purpose while it reads a C header.
  if ! run-clang-tidy -p "$build" -j "$(nproc)" -quiet -extra-arg=-Wno-unknown-warning-option \
      -extra-arg=-Wno-keyword-macro \
      "$PWD/(src|tests|bench)/" \
      >"$build/clang-tidy.log" 2>&1; then
    grep -E '(warning|error):' "$build/clang-tidy.log" | sed 's/\x1b\[[0-9;]*m//g' | sort -u >&2
    status=1
  fi
done
[[ $status -eq 0 ]] && echo "clang-tidy: clean ($*)"
exit $status
