#!/usr/bin/env bash
# Runs every benchmark of bench/ and writes bench/RESULTS.md.
# Needs the package installed (bash tools/setup.sh); installs the rest itself.
# BENCH_REPS sets the number of timed runs behind each median (default 7).
set -euo pipefail
cd "$(dirname "$0")/.."
bash bench/setup.sh

BENCH_TMP=$(mktemp -d)
export BENCH_TMP
trap 'rm -rf "$BENCH_TMP"' EXIT
start=$(date +%s)
load=$(cut -d ' ' -f 1-3 /proc/loadavg)
body="$BENCH_TMP/body.md"
: >"$body"
for script in densify shares batch mesh memory many-lines interrupt-calls; do
  echo "== bench/$script.R" >&2
  Rscript "bench/$script.R" | tee -a "$body"
done
elapsed=$(( $(date +%s) - start ))

commit=$(git rev-parse --short HEAD 2>/dev/null || echo unknown)
if [ -n "$(git status --porcelain -- src 2>/dev/null)" ]; then commit="$commit (src/ modified)"; fi
{
  echo "# Benchmark results"
  echo
  echo "Written by \`bash bench/run-all.sh\`; re-run it to refresh every figure."
  echo
  echo "- date: $(date -u '+%Y-%m-%d %H:%M UTC')"
  echo "- cores (nproc): $(nproc)"
  echo "- CPU: $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)"
  echo "- load average before the run: $load"
  echo "- PROJ: $(Rscript -e 'cat(tarnwick::proj_version_cpp())')"
  echo "- R: $(Rscript -e 'cat(R.version.string)'), tarnwick at commit $commit"
  echo "- timed repetitions per median: ${BENCH_REPS:-7}"
  echo "- run time of run-all.sh: ${elapsed} s"
  echo
  echo "## Goals"
  echo
  echo "| item | measure | value | goal | status |"
  echo "|---|---|---|---|---|"
  cat "$BENCH_TMP/goals.md"
  echo
  cat "$body"
} >bench/RESULTS.md
echo "bench/RESULTS.md written (${elapsed} s)" >&2
