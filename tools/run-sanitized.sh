#!/usr/bin/env bash
# Runs a test command with the sanitizers of an ASan/UBSan build writing their reports to files
# of their own, and fails when any process of the test (the program, its helpers) wrote one:
# a leak or undefined behaviour fails the test even where the program's exit status goes unseen.
# LeakSanitizer skips the libraries' own leaks in tools/lsan.supp.
set -uo pipefail
reports=$(mktemp -d "${TMPDIR:-/tmp}/kreuzlicht-sanitizer.XXXXXX")
trap 'rm -rf "$reports"' EXIT
# The Wayland tests run their processes as an unprivileged user.
chmod 1777 "$reports"
here=$(cd "$(dirname "$0")" && pwd)
# NOTE: Qt and the system libraries have no frame pointers; the slow unwinder gives leaks their
# whole stacks, which the suppressions match on.
export ASAN_OPTIONS="detect_leaks=1:fast_unwind_on_malloc=0:log_path=$reports/asan${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:log_path=$reports/ubsan${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
export LSAN_OPTIONS="suppressions=$here/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
"$@"
status=$?
shopt -s nullglob
found=("$reports"/*)
if [[ ${#found[@]} -gt 0 ]]; then
  for report in "${found[@]}"; do
    echo "=== sanitizer report ${report##*/} ===" >&2
    cat "$report" >&2
  done
  echo "FAIL: the sanitizers reported ${#found[@]} time(s)" >&2
  exit 1
fi
exit $status
