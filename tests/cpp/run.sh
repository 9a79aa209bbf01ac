#!/bin/sh
# Builds and runs the C++ tests of the geometry header (no R, no PROJ needed) under
# doctest (Debian's doctest-dev). CXX and CXXFLAGS choose the compiler and add flags.
# Ends with "N passed, N failed", the test cases as doctest's summary counts them;
# exits non-zero when a case fails, when the tests exit non-zero, or when there is
# no summary (a crash).
set -e
here=$(cd "$(dirname "$0")" && pwd)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
${CXX:-g++} ${CXXFLAGS:-} -std=c++17 -O2 -Wall -Wextra -I"$here/../../src" "$here"/test-*.cpp -o "$out/tests"

# Run into a file and then show it, so that the counts line comes last.
status=0
"$out/tests" --no-colors >"$out/log" || status=$?
cat "$out/log"
# doctest's summary: "[doctest] test cases: N | N passed | N failed | N skipped".
summary='s/^\[doctest\] test cases: *[0-9]* *| *\([0-9]*\) passed *| *\([0-9]*\) failed.*/\1 \2/p'
counts=$(sed -n "$summary" "$out/log" | tail -n 1)
if [ -z "$counts" ]; then
  echo "No doctest summary in the output of the tests (exit status $status)." >&2
  exit 1
fi
set -- $counts
if [ "$status" -ne 0 ] && [ "$2" -eq 0 ]; then
  echo "The tests exited with status $status, though no case failed."
fi
echo "$1 passed, $2 failed"
[ "$status" -eq 0 ] && [ "$2" -eq 0 ]
