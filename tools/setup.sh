#!/usr/bin/env bash
# Sets up a fresh Debian machine (as root) and installs the package from this
# checkout. Installs only what is missing, so a second run is quick.
set -euo pipefail
cd "$(dirname "$0")/.."

missing=()
for pkg in r-base-dev libproj-dev proj-data pkg-config doctest-dev; do
  dpkg -s "$pkg" >/dev/null 2>&1 || missing+=("$pkg")
done
if ! command -v Rscript >/dev/null 2>&1; then missing+=(r-base-dev); fi

r_missing() {
  Rscript -e 'pkgs <- commandArgs(TRUE)
    cat(pkgs[!vapply(pkgs, requireNamespace, logical(1), quietly = TRUE)])' "$@"
}

updated=no
apt_install() {
  if [ "$updated" = no ]; then apt-get update -qq; updated=yes; fi
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$@" >/dev/null
}

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing system packages: ${missing[*]}"
  apt_install "${missing[@]}"
fi

r_pkgs=$(r_missing cpp11 testthat)
if [ -n "$r_pkgs" ]; then
  # Debian's builds match Debian's R; CRAN is the fallback for any other R.
  debs=$(printf 'r-cran-%s ' $r_pkgs)
  echo "Installing R packages: $r_pkgs"
  apt_install $debs || true
  r_pkgs=$(r_missing $r_pkgs)
  if [ -n "$r_pkgs" ]; then
    Rscript -e 'install.packages(commandArgs(TRUE), repos = "https://cloud.r-project.org")' $r_pkgs
  fi
fi

# The log is this run's own: two runs at once must not share one.
log=$(mktemp "${TMPDIR:-/tmp}/tarnwick-install.XXXXXX")
trap 'rm -f "$log"' EXIT
R CMD INSTALL --preclean --no-multiarch . >"$log" 2>&1 || {
  cat "$log"
  echo "Building and installing tarnwick failed (log above)." >&2
  exit 1
}
./cleanup
echo "tarnwick installed (PROJ $(pkg-config --modversion proj))"
