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
# One object per file, compiled side by side. test-main.cpp holds only doctest's
# runner, which needs no optimisation and takes longest to compile.
pids=""
for src in "$here"/test-*.cpp; do
  obj="$out/$(basename "$src" .cpp).o"
  opt=-O2
  [ "$(basename "$src")" = test-main.cpp ] && opt=-O0
  ${CXX:-g++} ${CXXFLAGS:-} -std=c++17 $opt -Wall -Wextra -I"$here/../../src" -c "$src" \
    -o "$obj" &
  pids="$pids $!"
done
for pid in $pids; do wait "$pid"; done
${CXX:-g++} ${CXXFLAGS:-} "$out"/*.o -o "$out/tests"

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
