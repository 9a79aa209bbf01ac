#!/bin/sh
# Builds and runs the C++ tests of the geometry header (no R, no PROJ needed).
# CXX and CXXFLAGS choose the compiler and add flags.
# Ends with "N passed, N failed".
set -e
here=$(cd "$(dirname "$0")" && pwd)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
${CXX:-g++} ${CXXFLAGS:-} -std=c++17 -O2 -Wall -Wextra -I"$here/../../src" "$here"/test-*.cpp -o "$out/tests"
"$out/tests"
