#!/usr/bin/env bash
# Builds the package with AddressSanitizer and UndefinedBehaviorSanitizer into a
# private library and runs, against that build: the testthat suite, the C++
# tests of the geometry header, the boundary fuzz (tools/fuzz.R) and a leak pass
# over every routine's normal and error paths. Fails on any test failure and on
# any sanitizer report: a memory error, undefined behaviour, or a leak that the
# package made.
#
# R itself is not instrumented: its sanitizer runtimes are preloaded. A leak
# counts as the package's when its allocation stack passes through the package
# (its routines, its shared object, its sources) or through PROJ, which only the
# package calls. Leaks of R itself and of the tools R starts (sh, sed) are dropped.
#
# Usage: tools/sanitize.sh [package-dir]   (default: this checkout)
# Environment: FUZZ_CALLS (default 2000), KEEP=1 keeps the work directory,
# NOT_CRAN (default true: the tests that CRAN skips run too).
# The last line is "N passed, N failed", counting the steps below.
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
src=$(cd "${1:-$here}" && pwd)
fuzz_calls=${FUZZ_CALLS:-2000}

for lib in libasan.so libubsan.so; do
  if [ ! -e "$(g++ -print-file-name=$lib)" ]; then
    echo "g++ has no $lib (Debian: it comes with g++, in libasan and libubsan)."
    echo "0 passed, 1 failed"
    exit 1
  fi
done

source "$(dirname "$0")/steps.sh"
work_dir sanitize
mkdir -p "$work/reports"

sanitizers="address,undefined"
san="-fsanitize=$sanitizers -fno-omit-frame-pointer -fno-sanitize-recover=undefined"

# 1. Build: a copy of the sources, compiled and linked with the sanitizers.
echo "== Building with sanitizers into $work/lib"
cxx=$(R CMD config CXX)
cat >"$work/Makevars" <<EOF
CXX = $cxx $san
CXX11 = g++ $san
CXX14 = g++ $san
CXX17 = g++ $san
CXXFLAGS = -g -O1 $san
CXX11FLAGS = -g -O1 $san
CXX14FLAGS = -g -O1 $san
CXX17FLAGS = -g -O1 $san
EOF
status=0
build_private "$work" "$src" "$work/Makevars" || status=1
if [ "$status" -eq 0 ] && ! grep -q -- "-fsanitize=address" "$work/install.log"; then
  echo "The compiler was not given the sanitizer flags."
  status=1
fi
if [ "$status" -eq 0 ] && ! nm -D "$so" | grep "__asan_report" >/dev/null; then
  echo "$so is not instrumented."
  status=1
fi
step "build" "$status"
[ "$status" -eq 0 ] || finish

# R runs with the sanitizer runtimes preloaded and the private library first.
# Reports go to files, one per process, named after the executable; leaks never
# change an exit status, since R's own are told apart from the package's below.
# (LSAN_OPTIONS=exitcode=0 would also zero the exit status of a memory error,
# hence abort_on_error: such an error ends R with SIGABRT.)
# Every R process writes where it loaded the package from into load.log, and is
# told in TARNWICK_SANITIZERS which sanitizers the package was built with.
preload="$(g++ -print-file-name=libasan.so) $(g++ -print-file-name=libubsan.so)"
load_profile "$work"
asan_common="detect_leaks=1:halt_on_error=1:abort_on_error=1:log_exe_name=1:log_path=$work/reports/asan"
run_r() {  # run_r fast|slow COMMAND...
  local opts="$asan_common"
  # The slow unwinder follows allocation stacks through code built without frame
  # pointers (PROJ, libstdc++, R), so that every allocation made for the package
  # shows the package's frames. It costs much time, so only the leak pass uses it.
  [ "$1" = slow ] && opts="$opts:fast_unwind_on_malloc=0:malloc_context_size=128"
  shift
  env LD_PRELOAD="$preload" ASAN_OPTIONS="$opts" LSAN_OPTIONS="exitcode=0" \
    UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:abort_on_error=1:log_path=$work/reports/ubsan" \
    R_LIBS="$work/lib${R_LIBS:+:$R_LIBS}" R_PROFILE_USER="$work/Rprofile" \
    TARNWICK_LOAD_LOG="$work/load.log" TARNWICK_SANITIZERS="$sanitizers" "$@"
}
cd "$work/pkg"
loaded_sanitized() { loaded_only "$work/load.log" "$so"; }

# 2 to 4 run side by side: the testthat suite in one process; the C++ tests and
# then the boundary fuzz in another. Each R process logs its loads to its own file.
run_r fast env TARNWICK_LOAD_LOG="$work/load-tests.log" Rscript tools/run-tests.R \
  >"$work/tests.log" 2>&1 &
tests_pid=$!

# 3. The C++ tests of the geometry header, compiled with the same flags. They are
# instrumented throughout, so every leak they report is real and fails them.
echo "== C++ tests"
status=0
CXX="g++ $san" ASAN_OPTIONS="detect_leaks=1:halt_on_error=1" \
  UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" sh tests/cpp/run.sh >"$work/cpp.log" 2>&1 ||
  status=1
tail -n 20 "$work/cpp.log"
grep -qE '^[0-9]+ passed, 0 failed' "$work/cpp.log" || status=1
grep -qE 'ERROR: [A-Za-z]+Sanitizer|runtime error:' "$work/cpp.log" && status=1
step "C++ tests" "$status"

# 4. The boundary fuzz.
echo "== Boundary fuzz ($fuzz_calls calls)"
status=0
run_r fast env TARNWICK_LOAD_LOG="$work/load-fuzz.log" Rscript tools/fuzz.R "$fuzz_calls" 600 \
  >"$work/fuzz.log" 2>&1 || status=1
tail -n 25 "$work/fuzz.log"
loaded_only "$work/load-fuzz.log" "$so" || status=1
step "boundary fuzz" "$status"

# 2. The testthat suite.
echo "== testthat suite"
status=0
wait "$tests_pid" || status=1
grep -E '^(Failure|Error|── |\[ FAIL|[0-9]+ passed)' "$work/tests.log" | tail -n 40
grep -qE '^[0-9]+ passed, 0 failed' "$work/tests.log" || status=1
loaded_only "$work/load-tests.log" "$so" || status=1
step "testthat suite" "$status"

# 5. Leak pass: every routine through its normal path and each of its error
# paths, with full allocation stacks. Among them inputs whose element reads fail
# or that have no data pointer (the ALTREP fixture of the tests, built without
# the sanitizers).
echo "== Leak pass"
status=0
mkdir -p "$work/altrep"
cp tests/testthat/fixtures/failing_altrep.c "$work/altrep/"
(cd "$work/altrep" && R CMD SHLIB failing_altrep.c >build.log 2>&1) ||
  { cat "$work/altrep/build.log"; status=1; }
cat >"$work/leaks.R" <<'EOF'
library(tarnwick)
dll <- dyn.load(Sys.getenv("TARNWICK_ALTREP_LIB"))
failing <- function(kind, readable = 5000, fault = "none") {
  .Call(getNativeSymbolInfo("make_failing", dll), kind, 20000, readable, fault, "this vector")
}
good <- as.double(seq_len(20000) %% 80)
edges <- rep(c(0L, 1L), 10000)
geo <- "+proj=longlat +R=6371008.8"
ortho <- "+proj=ortho +lat_0=30 +lon_0=0"
x <- c(0, 60, 120, 179, -179)
y <- c(0, 40, -20, 10, 10)
calls <- list(
  quote(proj_version_cpp()),
  quote(densify_path_cpp(x, y, geo, ortho, 1e5, 6L)),
  quote(densify_path_cpp(x, y, geo, ortho, 0, 4L)),
  quote(densify_path_cpp(x, y, geo, "+proj=bogus", 1e5, 6L)),
  quote(densify_path_cpp(x, y[-1], geo, ortho, 1e5, 6L)),
  quote(densify_path_cpp(x, as.character(y), geo, ortho, 1e5, 6L)),
  quote(densify_path_cpp(x, y, geo, ortho, 1e5, 2.5)),
  quote(densify_mesh_cpp(x, y, 0:3, 1:4, geo, ortho, 1e5, 6L)),
  quote(densify_mesh_cpp(x, y, c(0L, 1L, 0L), c(1L, 0L, 1L), geo, ortho, 1e5, 6L)),
  quote(densify_mesh_cpp(x, y, 0:3, c(1L, 2L, 3L, 5L), geo, ortho, 1e5, 6L)),
  quote(densify_mesh_cpp(x, y, 0:3, 1:3, geo, ortho, 1e5, 6L)),
  quote(densify_mesh_cpp(x, y[-1], 0:3, 1:4, geo, ortho, 1e5, 6L)),
  quote(densify_mesh_cpp(1:2^31, 1:2^31, 0L, 1L, geo, ortho, 1e5, 6L)),
  quote(densify_mesh_cpp(x, y, c(0, 1), 1:2, geo, ortho, 1e5, 6L)),
  quote(densify_mesh_cpp(x, y, 0:3, 1:4, "not a crs", ortho, 1e5, 6L)),
  quote(proj_coords(list(x, y), geo, ortho)),
  quote(proj_coords(list(x, y), geo, "+proj=bogus")),
  quote(proj_coords(list(x), geo, ortho)),
  quote(proj_coords(list(x, 1:5), geo, ortho)),
  quote(proj_coords(x, geo, ortho)),
  quote(proj_coords(list(x, y), c(geo, geo), ortho)),
  quote(proj_coords(list(x, y[-1]), geo, ortho)),
  quote(proj_coords(list(x, y), NA_character_, ortho)),
  quote(densify_path_cpp(x, y, geo, NA_character_, 1e5, 6L)),
  quote(densify_path_cpp(failing("double"), good, geo, ortho, 1e5, 6L)),
  quote(densify_path_cpp(good, failing("double"), geo, ortho, 1e5, 6L)),
  quote(densify_mesh_cpp(failing("double"), good, edges, edges, geo, ortho, 1e5, 6L)),
  quote(densify_mesh_cpp(good, good, failing("integer"), edges, geo, ortho, 1e5, 6L)),
  quote(densify_mesh_cpp(good, good, edges, failing("integer"), geo, ortho, 1e5, 6L)),
  quote(densify_path_cpp(failing("double", 20000, "short_region"), good, geo, ortho, 1e5, 6L)),
  quote(densify_mesh_cpp(good, good, edges, failing("integer", 20000, "short_region"), geo,
                         ortho, 1e5, 6L)),
  quote(proj_coords(list(failing("double"), good), geo, ortho)),
  quote(proj_coords(list(good, failing("double")), geo, ortho)),
  quote(proj_coords(list(failing("double", 20000, "null_dataptr"), good), geo, ortho)),
  quote(proj_coords(list(c(x, NA), c(y, NaN)), geo, ortho))
)
errors <- 0
for (round in 1:2) for (call in calls) {
  r <- tryCatch(eval(call), error = function(e) { errors <<- errors + 1; NULL })
}
cat(length(calls), "calls, run twice;", errors, "errors raised\n")
EOF
TARNWICK_ALTREP_LIB="$work/altrep/failing_altrep.so" run_r slow Rscript "$work/leaks.R" \
  >"$work/leaks.log" 2>&1 || status=1
grep -v "^proj_create" "$work/leaks.log"
loaded_sanitized || status=1
step "leak pass" "$status"

# 6. Sanitizer reports from every process above.
echo "== Sanitizer reports"
status=0
shopt -s nullglob
reports=("$work"/reports/*)
errors=0
for f in "${reports[@]}"; do
  if grep -qE 'ERROR: (AddressSanitizer|UndefinedBehaviorSanitizer)|runtime error:' "$f"; then
    echo "Report $f:"
    head -n 60 "$f"
    errors=$((errors + 1))
  fi
done
# A leak record runs from its "Direct leak" or "Indirect leak" line to the next
# blank line. (A leaked PROJ object shows as many indirect leaks allocated in
# PROJ; with the fast unwinder their stacks may stop inside PROJ.)
leaks=$(package_leaks "$work/pkg" '^(Direct|Indirect) leak' '^$' "${reports[@]}")
all_leaks=$(cat "${reports[@]}" /dev/null | grep -cE '^(Direct|Indirect) leak')
package_leaks=$(printf '%s' "$leaks" | grep -cE '^(Direct|Indirect) leak')
echo "${#reports[@]} report files; $errors with memory errors or undefined behaviour;" \
  "$all_leaks leak records, $package_leaks of them the package's"
if [ "$package_leaks" -gt 0 ]; then
  printf '%s\n' "$leaks" | head -n 80
fi
[ "$errors" -eq 0 ] && [ "$package_leaks" -eq 0 ] || status=1
step "sanitizer reports" "$status"

finish
