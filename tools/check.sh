#!/usr/bin/env bash
# Builds the package tarball from this checkout in a temporary directory and runs
# `R CMD check --as-cran --no-manual` on it there (the package's tests run
# inside the check). Prints the check's summary and exits non-zero when the
# check reports any ERROR or WARNING, or does not finish.
# The last line is "1 passed, 0 failed" for a clean check, "0 passed, 1 failed"
# otherwise.
#
# Usage: bash tools/check.sh        (KEEP=1 keeps the temporary directory)
# Needs R, PROJ's development files, pkg-config, cpp11 and testthat (see
# tools/setup.sh) and, for a complete check, the checkbashisms script, which it
# installs from Debian's devscripts package when it can.
set -uo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)

verdict() {
  if [ "$1" -eq 0 ]; then echo "1 passed, 0 failed"; else echo "0 passed, 1 failed"; fi
}

# R CMD check needs checkbashisms to check configure and cleanup; without it the
# check warns. Install it when this is a Debian machine and we are root.
if ! command -v checkbashisms >/dev/null 2>&1; then
  if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null 2>&1; then
    echo "Installing checkbashisms (Debian package devscripts)"
    { apt-get update -qq &&
      DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
        devscripts; } >/tmp/tarnwick-check-apt.log 2>&1 ||
      echo "Could not install devscripts (log: /tmp/tarnwick-check-apt.log)"
  else
    echo "checkbashisms not found: the check will warn about configure and cleanup"
  fi
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/tarnwick-check.XXXXXX")
finish() {
  if [ "${KEEP:-0}" = 1 ] || [ "$1" -ne 0 ]; then
    echo "Check directory kept: $work"
  else
    rm -rf "$work"
  fi
}

# No network here: skip the CRAN-incoming checks (they query CRAN) and the
# future-timestamp check (it asks a time server for the current time).
export _R_CHECK_CRAN_INCOMING_=false
export _R_CHECK_CRAN_INCOMING_REMOTE_=false
export _R_CHECK_FUTURE_FILE_TIMESTAMPS_=false
export _R_CHECK_SYSTEM_CLOCK_=false
export MAKEFLAGS="-j$(nproc 2>/dev/null || echo 2)"

echo "== R CMD build"
if ! (cd "$work" && R CMD build --no-manual "$repo") >"$work/build.log" 2>&1; then
  cat "$work/build.log"
  echo "R CMD build failed"
  finish 1
  verdict 1
  exit 1
fi
tarball=$(cd "$work" && ls tarnwick_*.tar.gz)
echo "built $tarball"

echo "== R CMD check --as-cran --no-manual $tarball"
(cd "$work" && R CMD check --as-cran --no-manual "$tarball") >"$work/check.log" 2>&1
status=$?
rcheck="$work/tarnwick.Rcheck"

# The check's own summary: every entry that is not OK, with its details, then
# the closing status line.
echo "== Summary"
awk '
  function flush() { if (entry != "" && last !~ / OK$/) printf "%s", entry }
  /^\* (using|this is package|package encoding|DONE)/ { flush(); entry = ""; last = ""; next }
  /^\* / { flush(); entry = ""; collecting = 1 }
  /^Status:/ { flush(); entry = ""; collecting = 0; print; next }
  collecting { entry = entry $0 "\n"; last = $0 }
  END { flush() }
' "$work/check.log"

if [ -d "$rcheck/tests" ]; then
  for f in "$rcheck"/tests/*.Rout.fail; do
    [ -e "$f" ] || continue
    echo "== Last lines of $(basename "$f") (PROJ's proj_create messages left out)"
    grep -v '^proj_create: ' "$f" | tail -n 60
  done
fi

status_line=$(grep -E '^Status: ' "$work/check.log" | tail -n 1)
failed=0
if [ "$status" -ne 0 ] || [ -z "$status_line" ]; then
  echo "R CMD check did not finish cleanly (exit status $status)"
  failed=1
elif echo "$status_line" | grep -Eq 'ERROR|WARNING'; then
  failed=1
fi

finish "$failed"
verdict "$failed"
exit "$failed"
