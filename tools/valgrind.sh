#!/usr/bin/env bash
# Runs the testthat suite under valgrind's memcheck against a private build of
# this checkout and fails on any invalid read or write (or other memcheck error)
# and on any block definitely lost by the package. Leaks count only when their
# allocation stack passes through the package or through PROJ, which only the
# package calls; R's own are left out.
#
# Slow: about four minutes. Not part of CI.
# Usage: tools/valgrind.sh [filter]   (filter as for tools/run-tests.R)
# Environment: KEEP=1 keeps the work directory with the valgrind logs; NOT_CRAN
# (default true: the tests that CRAN skips run too).
# The last line is "N passed, N failed", counting the steps below.
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
filter=${1:-}

if ! command -v valgrind >/dev/null 2>&1; then
  echo "valgrind is not installed (Debian: apt-get install valgrind)."
  echo "0 passed, 1 failed"
  exit 1
fi

source "$(dirname "$0")/steps.sh"
work_dir valgrind
mkdir -p "$work/logs"

# 1. Build a copy of the sources with R's usual flags (-g -O2).
echo "== Building into $work/lib"
status=0
build_private "$work" "$here" || status=1
step "build" "$status"
[ "$status" -eq 0 ] || finish

# 2. The suite under memcheck. Every R process writes where it loaded the
# package from into load.log (--vanilla would skip that profile; the options
# below are --vanilla less --no-init-file).
echo "== testthat suite under valgrind"
load_profile "$work"
vg="valgrind --tool=memcheck --leak-check=full --show-leak-kinds=definite"
vg="$vg --errors-for-leak-kinds=none --num-callers=50 --fullpath-after="
vg="$vg --log-file=$work/logs/vg.%p.log"
status=0
cd "$work/pkg"
R_LIBS="$work/lib${R_LIBS:+:$R_LIBS}" R_PROFILE_USER="$work/Rprofile" \
  TARNWICK_LOAD_LOG="$work/load.log" \
  R -d "$vg" --no-save --no-restore --no-site-file --no-environ --no-echo \
  -f tools/run-tests.R --args $filter >"$work/tests.log" 2>&1 || status=1
grep -E '^(Failure|Error|\[ FAIL|[0-9]+ passed)' "$work/tests.log" | tail -n 40
grep -qE '^[0-9]+ passed, 0 failed' "$work/tests.log" || status=1
loaded_only "$work/load.log" "$so" || status=1
step "testthat suite" "$status"

shopt -s nullglob
logs=("$work"/logs/vg.*.log)

# 3. Memcheck errors: invalid reads and writes, uses of uninitialised values,
# bad frees.
echo "== Memory errors"
errors=0
for f in "${logs[@]}"; do
  n=$(sed -nE 's/.*ERROR SUMMARY: ([0-9]+) errors.*/\1/p' "$f" | tail -n 1)
  if [ -n "$n" ] && [ "$n" -gt 0 ]; then
    echo "$f: $n errors"
    grep -A 20 -E '== (Invalid|Conditional|Use of|Syscall|Mismatched|Source and|Argument)' "$f" |
      head -n 80
    errors=$((errors + n))
  fi
done
echo "${#logs[@]} valgrind logs, $errors errors"
step "memory errors" "$([ "$errors" -eq 0 ] && echo 0 || echo 1)"

# 4. Definitely lost blocks from the package. A record runs from its "definitely
# lost" line to the next empty valgrind line.
echo "== Leaks"
start='are definitely lost in loss record'
leaks=$(package_leaks "$work/pkg" "$start" '^==[0-9]+== *$' "${logs[@]}")
all=$(cat "${logs[@]}" /dev/null | grep -c "$start")
mine=$(printf '%s' "$leaks" | grep -c "$start")
echo "$all definitely lost records, $mine of them the package's"
[ "$mine" -eq 0 ] || printf '%s\n' "$leaks" | head -n 80
step "leaks" "$([ "$mine" -eq 0 ] && echo 0 || echo 1)"

finish
