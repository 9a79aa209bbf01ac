#!/usr/bin/env bash
# R CMD check --as-cran --no-manual of this checkout, through rcmdcheck, which
# builds the tarball and checks it in a temporary directory (the package's tests
# run inside the check). Prints the check's findings and exits non-zero when it
# reports any ERROR or WARNING, or does not finish.
# The last line is "1 passed, 0 failed" for a clean check, "0 passed, 1 failed"
# otherwise.
#
# Usage: bash tools/check.sh        (KEEP=1 keeps the check directory)
# NOT_CRAN defaults to true: the tests run in full; NOT_CRAN=false skips what
# CRAN skips.
# Needs R, PROJ's development files, pkg-config, cpp11 and testthat (see
# tools/setup.sh); installs rcmdcheck (Debian: r-cran-rcmdcheck) and, for a
# complete check, the checkbashisms script (Debian: devscripts) when it can.
set -uo pipefail
cd "$(dirname "$0")/.."

verdict() {
  if [ "$1" -eq 0 ]; then echo "1 passed, 0 failed"; else echo "0 passed, 1 failed"; fi
  exit "$1"
}

# R CMD check needs checkbashisms to check configure and cleanup; without it the
# check warns.
missing=()
command -v checkbashisms >/dev/null 2>&1 || missing+=(devscripts)
Rscript -e 'quit(status = !requireNamespace("rcmdcheck", quietly = TRUE))' ||
  missing+=(r-cran-rcmdcheck)
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null 2>&1; then
    echo "Installing ${missing[*]}"
    apt_log=$(mktemp "${TMPDIR:-/tmp}/tarnwick-check-apt.XXXXXX")
    if { apt-get update -qq &&
      DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
        "${missing[@]}"; } >"$apt_log" 2>&1; then
      rm -f "$apt_log"
    else
      echo "Could not install ${missing[*]} (log: $apt_log)"
    fi
  else
    echo "Not installed: ${missing[*]}"
  fi
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/tarnwick-check.XXXXXX")
# No network here: skip the CRAN-incoming checks (they query CRAN) and the
# future-timestamp check (it asks a time server for the current time).
Rscript - "$work" <<'EOF'
work <- commandArgs(trailingOnly = TRUE)[[1]]
env <- c(
  `_R_CHECK_CRAN_INCOMING_` = "false",
  `_R_CHECK_CRAN_INCOMING_REMOTE_` = "false",
  `_R_CHECK_FUTURE_FILE_TIMESTAMPS_` = "false",
  `_R_CHECK_SYSTEM_CLOCK_` = "false",
  # The package's tests run in full, those that CRAN skips included.
  NOT_CRAN = Sys.getenv("NOT_CRAN", "true"),
  MAKEFLAGS = paste0("-j", parallel::detectCores())
)
result <- tryCatch(
  rcmdcheck::rcmdcheck(".", args = c("--as-cran", "--no-manual"),
                       build_args = "--no-manual", check_dir = work, env = env,
                       error_on = "never", quiet = TRUE),
  error = function(e) e
)
if (inherits(result, "error")) {
  cat("R CMD check did not finish:", conditionMessage(result), "\n")
  quit(status = 1)
}
print(result)
# The tests' own output when they failed, PROJ's messages left out.
for (name in names(result$test_fail)) {
  out <- strsplit(result$test_fail[[name]], "\n")[[1]]
  cat("== Last lines of", name, "\n")
  writeLines(utils::tail(grep("^proj_create: ", out, value = TRUE, invert = TRUE), 60))
}
quit(status = if (length(result$errors) + length(result$warnings) > 0) 1 else 0)
EOF
failed=$?

if [ "${KEEP:-0}" = 1 ] || [ "$failed" -ne 0 ]; then
  echo "Check directory kept: $work"
else
  rm -rf "$work"
fi
verdict "$failed"
