#!/usr/bin/env bash
# Fails when a tracked C or C++ file is not laid out as .clang-format says.
# Run `tools/check-format.sh --fix` to format them in place.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.c' '*.cpp' '*.h')
if [[ ${1:-} == --fix ]]; then
  clang-format -i "${files[@]}"
  exit 0
fi
if ! clang-format --dry-run --Werror "${files[@]}" 2>/tmp/kreuzlicht-format.$$; then
  grep -E '^[^ ].*(warning|error):' /tmp/kreuzlicht-format.$$ | cut -d: -f1 | sort -u |
    sed 's/^/not formatted: /' >&2
  rm -f /tmp/kreuzlicht-format.$$
  echo "Run tools/check-format.sh --fix" >&2
  exit 1
fi
rm -f /tmp/kreuzlicht-format.$$
echo "format: ${#files[@]} files clean"
