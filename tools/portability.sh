#!/usr/bin/env bash
# Builds the package with other compilers and code generation than the default
# and runs the testthat suite and the C++ tests against each build, so that a
# result or an error that depends on the compiler or the CPU shows up here:
#   clang  clang++ in place of g++ (the compiler of macOS): another order of
#          evaluation for the arguments of a call;
#   fma    g++ with -mfma, as on arm64 and on x86-64 builds for newer CPUs: free to
#          fuse a multiply and an add into one instruction that rounds once.
#          Runs only where the CPU has FMA (x86-64); elsewhere it is skipped.
#
# Usage: tools/portability.sh [clang] [fma]   (default: both)
# Environment: KEEP=1 keeps the work directory; NOT_CRAN (default true: the tests
# that CRAN skips run too).
# The last line is "N passed, N failed" (", N skipped"), counting the steps below.
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
variants=("$@")
[ ${#variants[@]} -gt 0 ] || variants=(clang fma)

source "$(dirname "$0")/steps.sh"
work_dir portability

for variant in "${variants[@]}"; do
  cxx=$(R CMD config CXX)
  flags=$(R CMD config CXXFLAGS)
  case "$variant" in
    clang)
      if ! command -v clang++ >/dev/null 2>&1; then
        skip "$variant" "clang++ not found (Debian: apt-get install clang)"
        continue
      fi
      cxx="clang++ $(echo "$cxx" | grep -o -- '-std=[^ ]*')"
      ;;
    fma)
      if ! grep -qw fma /proc/cpuinfo 2>/dev/null || [ "$(uname -m)" != x86_64 ]; then
        skip "$variant" "not an x86-64 CPU with FMA"
        continue
      fi
      flags="$flags -mfma"
      ;;
    *)
      echo "unknown variant: $variant"
      step "$variant" 1
      continue
      ;;
  esac
  echo "== $variant: $cxx $flags"
  mkdir -p "$work/$variant"
  for v in CXX CXX11 CXX14 CXX17; do
    printf '%s = %s\n%sFLAGS = %s\n' "$v" "$cxx" "$v" "$flags"
  done >"$work/$variant/Makevars"
  status=0
  build_private "$work/$variant" "$here" "$work/$variant/Makevars" || status=1
  lib="$work/$variant/lib"
  # The build must really have used the variant's compiler and flags.
  if [ "$status" -eq 0 ] && ! grep -qF -- "$cxx" "$work/$variant/install.log"; then
    echo "The build did not use $cxx."
    status=1
  fi
  if [ "$status" -eq 0 ] && ! grep -qF -- "$flags" "$work/$variant/install.log"; then
    echo "The build did not use the flags $flags."
    status=1
  fi
  step "$variant: build" "$status"
  [ "$status" -eq 0 ] || continue

  status=0
  loaded=$(R_LIBS="$lib" Rscript -e 'cat(find.package("tarnwick"))')
  if [ "$loaded" != "$lib/tarnwick" ]; then
    echo "R finds tarnwick in $loaded, not in $lib."
    status=1
  fi
  (cd "$here" && R_LIBS="$lib" Rscript tools/run-tests.R) >"$work/$variant/tests.log" 2>&1 ||
    status=1
  grep -E '^(Failure|Error|── |[0-9]+ passed)' "$work/$variant/tests.log" | tail -n 40
  grep -qE '^[0-9]+ passed, 0 failed' "$work/$variant/tests.log" || status=1
  step "$variant: testthat suite" "$status"

  status=0
  CXX="$cxx" CXXFLAGS="$flags" sh "$here/tests/cpp/run.sh" >"$work/$variant/cpp.log" 2>&1 ||
    status=1
  tail -n 20 "$work/$variant/cpp.log"
  grep -qE '^[0-9]+ passed, 0 failed' "$work/$variant/cpp.log" || status=1
  step "$variant: C++ tests" "$status"
done

finish
