# Shared by the checking scripts: a work directory, and counting of named steps
# with a closing "N passed, N failed" line. Source it; then call work_dir NAME.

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
step() {  # step NAME STATUS
  if [ "$2" -eq 0 ]; then
    passed=$((passed + 1))
    echo "-- $1: ok"
  else
    failed=$((failed + 1))
    echo "-- $1: FAILED"
  fi
}
finish() {
  echo "$passed passed, $failed failed"
  [ "$failed" -eq 0 ]
  exit
}
