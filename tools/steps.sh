# Shared by the checking scripts: a work directory, counting of named steps with
# a closing "N passed, N failed" line, a private build of the checkout, a check
# that R loaded that build, and the leak records that belong to the package.
# Source it; then call work_dir NAME.

# The suites run here skip nothing that only CRAN skips (NOT_CRAN=false to
# run them as CRAN would).
export NOT_CRAN=${NOT_CRAN:-true}

work_dir() {  # work_dir NAME: sets $work (kept with KEEP=1, else removed on exit)
  work=$(mktemp -d "${TMPDIR:-/tmp}/tarnwick-$1.XXXXXX")
  if [ "${KEEP:-0}" = 1 ]; then
    echo "Work directory: $work"
  else
    trap 'rm -rf "$work"' EXIT
  fi
}

passed=0
failed=0
skipped=0
step() {  # step NAME STATUS
  if [ "$2" -eq 0 ]; then
    passed=$((passed + 1))
    echo "-- $1: ok"
  else
    failed=$((failed + 1))
    echo "-- $1: FAILED"
  fi
}
skip() {  # skip NAME WHY
  skipped=$((skipped + 1))
  echo "-- $1: skipped ($2)"
}
finish() {
  local line="$passed passed, $failed failed"
  [ "$skipped" -gt 0 ] && line="$line, $skipped skipped"
  echo "$line"
  [ "$failed" -eq 0 ]
  exit
}

# build_private DIR SOURCE [MAKEVARS]: installs a copy of the package at SOURCE
# into DIR/lib, built from DIR/pkg (with the user Makevars file MAKEVARS, if
# given) and logged to DIR/install.log. Sets $so to the shared object.
build_private() {
  local dir=$1 source=$2 makevars=${3:-}
  mkdir -p "$dir/pkg" "$dir/lib"
  tar -C "$source" --exclude=.git -cf - . | tar -C "$dir/pkg" -xf -
  (cd "$dir/pkg" && sh ./cleanup)
  so="$dir/lib/tarnwick/libs/tarnwick.so"
  R_MAKEVARS_USER="${makevars:-/dev/null}" R CMD INSTALL --no-test-load --no-multiarch \
    --library="$dir/lib" "$dir/pkg" >"$dir/install.log" 2>&1 ||
    { tail -n 30 "$dir/install.log"; return 1; }
}

# load_profile DIR: writes DIR/Rprofile, with which every R process started with
# R_PROFILE_USER=DIR/Rprofile and TARNWICK_LOAD_LOG=DIR/load.log writes where it
# loaded the package from.
load_profile() {
  cat >"$1/Rprofile" <<'EOF'
setHook(packageEvent("tarnwick", "onLoad"), function(...) {
  cat(getLoadedDLLs()[["tarnwick"]][["path"]], "\n", sep = "",
      file = Sys.getenv("TARNWICK_LOAD_LOG"), append = TRUE)
})
EOF
}

# loaded_only LOG SO: whether every load written to LOG since the last call was
# of SO; empties LOG.
loaded_only() {
  local log=$1 so=$2 ok=0
  if [ ! -s "$log" ]; then
    echo "The package was not loaded."
    ok=1
  elif grep -qvxF "$so" "$log"; then
    echo "Loaded from elsewhere:"
    sort -u "$log"
    ok=1
  else
    echo "Loaded $(wc -l <"$log") time(s), always from $so"
  fi
  rm -f "$log"
  return $ok
}

# package_leaks PKG START END FILE...: the leak records of the FILEs, each from a
# line matching START up to one matching END, whose allocation stack passes
# through the package (its routines, its shared object, its sources under PKG)
# or through PROJ, which only the package calls.
package_leaks() {
  local pkg=$1 start=$2 end=$3
  shift 3
  local pattern="_tarnwick_|tarnwick\\.so|$pkg/src/|libproj\\.so|libsqlite3\\.so"
  awk -v start="$start" -v end="$end" -v pat="$pattern" '
    $0 ~ start { rec = $0; inrec = 1; next }
    inrec && $0 ~ end { if (rec ~ pat) print rec "\n"; inrec = 0; next }
    inrec { rec = rec "\n" $0 }
    END { if (inrec && rec ~ pat) print rec "\n" }
  ' "$@" /dev/null
}
