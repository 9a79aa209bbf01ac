#!/bin/sh
# Builds and runs the C++ tests of the geometry header (no R, no PROJ needed).
# Ends with "N passed, N failed".
set -e
here=$(cd "$(dirname "$0")" && pwd)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
${CXX:-g++} -std=c++11 -O2 -Wall -Wextra -I"$here/../../src" "$here"/test-*.cpp -o "$out/tests"
"$out/tests"
