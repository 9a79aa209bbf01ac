#!/usr/bin/env bash
# Runs the testthat suite under valgrind's memcheck against a private build of
# this checkout and fails on any invalid read or write (or other memcheck error)
# and on any block definitely lost by the package. R's own noise is suppressed by
# tools/valgrind.supp; leaks are counted only when their allocation stack passes
# through the package (its routines, its shared object, its sources) or through
# PROJ, which only the package calls.
#
# Slow: about four minutes on 8 cores. Not part of CI.
# Usage: tools/valgrind.sh [filter]   (filter as for tools/run-tests.R)
# Environment: KEEP=1 keeps the work directory with the valgrind logs.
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
mkdir -p "$work/pkg" "$work/lib" "$work/logs"


# 1. Build a copy of the sources with R's usual flags (-g -O2).
echo "== Building into $work/lib"
tar -C "$here" --exclude=.git -cf - . | tar -C "$work/pkg" -xf -
(cd "$work/pkg" && sh ./cleanup)
status=0
R CMD INSTALL --no-test-load --no-multiarch --library="$work/lib" "$work/pkg" \
  >"$work/install.log" 2>&1 || { tail -n 30 "$work/install.log"; status=1; }
step "build" "$status"
[ "$status" -eq 0 ] || finish
so="$work/lib/tarnwick/libs/tarnwick.so"

# 2. The suite under memcheck. Every R process writes where it loaded the
# package from into load.log (--vanilla would skip that profile; the options
# below are --vanilla less --no-init-file).
echo "== testthat suite under valgrind"
cat >"$work/Rprofile" <<'EOF'
setHook(packageEvent("tarnwick", "onLoad"), function(...) {
  cat(getLoadedDLLs()[["tarnwick"]][["path"]], "\n", sep = "",
      file = Sys.getenv("TARNWICK_LOAD_LOG"), append = TRUE)
})
EOF
vg="valgrind --tool=memcheck --leak-check=full --show-leak-kinds=definite"
vg="$vg --errors-for-leak-kinds=none --num-callers=50 --fullpath-after="
vg="$vg --suppressions=$here/tools/valgrind.supp --log-file=$work/logs/vg.%p.log"
status=0
cd "$work/pkg"
R_LIBS="$work/lib${R_LIBS:+:$R_LIBS}" R_PROFILE_USER="$work/Rprofile" \
  TARNWICK_LOAD_LOG="$work/load.log" \
  R -d "$vg" --no-save --no-restore --no-site-file --no-environ --no-echo \
  -f tools/run-tests.R --args $filter >"$work/tests.log" 2>&1 || status=1
grep -E '^(Failure|Error|\[ FAIL|[0-9]+ passed)' "$work/tests.log" | tail -n 40
grep -qE '^[0-9]+ passed, 0 failed' "$work/tests.log" || status=1
if [ ! -s "$work/load.log" ] || grep -qvxF "$so" "$work/load.log"; then
  echo "The suite did not (only) load $so:"
  sort -u "$work/load.log" 2>/dev/null
  status=1
else
  echo "Loaded $(wc -l <"$work/load.log") time(s), always from $so"
fi
step "testthat suite" "$status"

shopt -s nullglob
logs=("$work"/logs/vg.*.log)

# 3. Memcheck errors: invalid reads and writes, uses of uninitialised values,
# bad frees. The suppressed ones are R's own.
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

# 4. Definitely lost blocks from the package.
echo "== Leaks"
pattern="_tarnwick_|tarnwick\\.so|$work/pkg/src/|libproj\\.so|libsqlite3\\.so"
leaks=$(awk -v pat="$pattern" '
  /are definitely lost in loss record/ { rec = $0; inrec = 1; next }
  inrec && /^==[0-9]+== *$/ { if (rec ~ pat) print rec "\n"; inrec = 0; next }
  inrec { rec = rec "\n" $0 }
' "${logs[@]}" /dev/null)
all=$(cat "${logs[@]}" /dev/null | grep -c 'are definitely lost in loss record')
mine=$(printf '%s' "$leaks" | grep -c 'are definitely lost in loss record')
echo "$all definitely lost records, $mine of them the package's"
[ "$mine" -eq 0 ] || printf '%s\n' "$leaks" | head -n 80
step "leaks" "$([ "$mine" -eq 0 ] && echo 0 || echo 1)"

finish
