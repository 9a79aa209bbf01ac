#!/usr/bin/env bash
# Installs what the benchmarks need beside the package itself (which
# tools/setup.sh installs): the world map data, the R peer, valgrind and GNU time.
# Installs only what is missing.
set -euo pipefail

missing=()
for pkg in r-cran-maps r-cran-sf r-cran-bench valgrind time g++ pkg-config libproj-dev; do
  dpkg -s "$pkg" >/dev/null 2>&1 || missing+=("$pkg")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "Installing for the benchmarks: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
fi
