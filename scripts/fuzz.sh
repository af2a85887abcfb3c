#!/usr/bin/env bash
# Builds the request fuzzer (preset fuzz) and runs it from the checked-in seed
# corpus for a bounded time. Inputs it finds go into the build folder, never
# into tests/fuzz/corpus; a finding stops the run, fails this script and
# leaves the input as <build>/crash-* for replay:
#   build/fuzz/tests/fuzz/request_fuzzer build/fuzz/crash-...
#
# Usage: bash scripts/fuzz.sh [seconds [workers]]
#   seconds  how long to fuzz (default 60, the smoke run of scripts/test.sh)
#   workers  parallel fuzzing processes (default 1; more runs libFuzzer's
#            fork mode, which shares one corpus between them)
# FUZZ_BUILD_DIR overrides the build folder (default build/fuzz).
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
workers=${2:-1}
build=${FUZZ_BUILD_DIR:-build/fuzz}

cmake --preset fuzz -B "$build" >/dev/null
cmake --build "$build" --target request_fuzzer

fuzzer="$build/tests/fuzz/request_fuzzer"
found="$build/corpus"
mkdir -p "$found"
options=(
  -max_total_time="$seconds"
  -dict=tests/fuzz/request.dict
  -artifact_prefix="$build/"
  -print_final_stats=1
)
if [ "$workers" -gt 1 ]; then
  options+=(-fork="$workers")
fi
log="$build/fuzz.log"
echo "fuzzing for ${seconds}s with $workers worker(s); log in $log"
status=0
"$fuzzer" "${options[@]}" "$found" tests/fuzz/corpus >"$log" 2>&1 || status=$?
# The last progress line holds the executions and coverage (cov, ft).
grep -E '^#[0-9]+' "$log" | tail -n 1 || true
grep -E '^stat::number_of_executed_units' "$log" || true
if [ "$status" -ne 0 ]; then
  echo "request fuzzer failed (exit $status); the end of $log:" >&2
  tail -n 60 "$log" >&2
  exit "$status"
fi
