#!/usr/bin/env bash
# Fails when an end-to-end test file under tests/e2e is not run by any CTest test of the given
# build directories. A test file is a `test_*.py` or a `*.sh`; the shell files that tests
# source rather than run are listed below as helpers.
set -euo pipefail
cd "$(dirname "$0")/.."
helpers=(
  tests/e2e/windows/lib.sh  # the Wine session, waits and probes the Windows tests share
)
commands=$(for build in "$@"; do
  [[ -d $build ]] || { echo "no build directory $build" >&2; exit 1; }
  ctest --test-dir "$build" --show-only=json-v1 |
    python3 -c 'import json, sys
for test in json.load(sys.stdin)["tests"]:
    print("\n".join(test.get("command", [])))'
done)
missing=0
count=0
while IFS= read -r file; do
  for helper in "${helpers[@]}"; do [[ $file == "$helper" ]] && continue 2; done
  count=$((count + 1))
  if ! grep -qxF "$PWD/$file" <<<"$commands"; then
    echo "not registered with CTest: $file (add it to the list in $(dirname "$file")/CMakeLists.txt)" >&2
    missing=1
  fi
done < <(find tests/e2e -type f \( -name 'test_*.py' -o -name '*.sh' \) | sort)
[[ $missing -eq 0 ]] && echo "e2e: $count test files registered"
exit $missing
