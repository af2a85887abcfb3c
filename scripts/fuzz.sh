#!/usr/bin/env bash
# Builds the request fuzzer (preset fuzz) and runs it from the checked-in seed
# corpus for a bounded time. Inputs it finds go into the build folder, never
# into tests/fuzz/corpus; a finding stops the run, fails this script and
# leaves the input as <build>/crash-* (or leak-*, timeout-*) for replay:
#   build/fuzz/tests/fuzz/request_fuzzer build/fuzz/crash-...
# At the end it prints the executions of the run and the coverage (cov:
# edges, ft: features) of the whole corpus it leaves behind.
#
# Usage: bash scripts/fuzz.sh [seconds [workers]]
#   seconds  how long to fuzz (default 60, the smoke run of scripts/test.sh)
#   workers  parallel fuzzing processes sharing one corpus (default 1)
# FUZZ_BUILD_DIR overrides the build folder (default build/fuzz).
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
workers=${2:-1}
build=$(mkdir -p "${FUZZ_BUILD_DIR:-build/fuzz}" && cd "${FUZZ_BUILD_DIR:-build/fuzz}" && pwd)
seeds=$PWD/tests/fuzz/corpus

cmake --preset fuzz -B "$build" >/dev/null
cmake --build "$build" --target request_fuzzer

fuzzer="$build/tests/fuzz/request_fuzzer"
found="$build/corpus"
logs="$build/logs"
mkdir -p "$found"
rm -rf "$logs"
mkdir -p "$logs"
options=(
  -max_total_time="$seconds"
  -dict="$PWD/tests/fuzz/request.dict"
  -artifact_prefix="$build/"
  -print_final_stats=1
)
echo "fuzzing for ${seconds}s with $workers worker(s); logs in $logs"
status=0
if [ "$workers" -gt 1 ]; then
  # Each worker writes fuzz-<n>.log in the current folder.
  (cd "$logs" && "$fuzzer" -jobs="$workers" -workers="$workers" \
     "${options[@]}" "$found" "$seeds" >main.log 2>&1) || status=$?
else
  "$fuzzer" "${options[@]}" "$found" "$seeds" >"$logs/fuzz-0.log" 2>&1 ||
    status=$?
fi
if [ "$status" -ne 0 ]; then
  echo "request fuzzer failed (exit $status); the end of each log:" >&2
  for log in "$logs"/*.log; do
    echo "--- $log" >&2
    tail -n 40 "$log" >&2
  done
  exit "$status"
fi

executions=$(cat "$logs"/fuzz-*.log |
  awk '/^stat::number_of_executed_units:/ {sum += $2} END {print sum + 0}')
# Workers add inputs without pruning: keep only those that add coverage, so
# that the corpus stays small from one run to the next.
rm -rf "$found.merged"
mkdir -p "$found.merged"
"$fuzzer" -merge=1 "$found.merged" "$found" >"$logs/merge.log" 2>&1
rm -rf "$found"
mv "$found.merged" "$found"
# One pass over the corpus left behind, for its coverage as a whole.
coverage=$("$fuzzer" -runs=0 "$found" "$seeds" 2>&1 |
  grep -E '^#[0-9]+[[:space:]]+INITED' | tail -n 1 |
  sed -E 's/.*(cov: [0-9]+ ft: [0-9]+ corp: [0-9]+).*/\1/')
echo "request fuzzer: $executions executions in ${seconds}s by $workers" \
     "worker(s), no findings; corpus $coverage"
