#!/usr/bin/env bash
# Builds what the benchmarks need and prints their table: instructions per
# request of the core (callgrind), the Windows program's whole-process time
# under Wine against a floor program and an empty program, the time from a
# click in headless Chromium and Firefox to the first helper start against a
# floor program by the same route and the same click starting a trivial
# program, where that time goes, and both programs' sizes, imported DLLs and
# the run-time parts they link. Not a test; takes five to seven minutes.
#   scripts/bench.sh [alternating runs under Wine, at least 20; default 31
#                    [rounds of browser runs, at least 10; default 21]]
# Build folders: $QUILLARCH_BENCH_DIR (default build/bench) /host and /windows.
#
# Every step's output is kept; a step that fails stops the script with the
# steps that finished, the one that failed, its exit code and the end of its
# output, and the script exits with that code.
set -euo pipefail
cd "$(dirname "$0")/.."

runs=${1:-31}
rounds=${2:-21}
out=$(realpath -m "${QUILLARCH_BENCH_DIR:-build/bench}")

# The browsers' profiles, sockets and private desktop live in a short folder
# of their own: a Unix socket's path holds at most 107 bytes, which a deep
# clone's build tree overruns. The step logs go there too.
scratch=$(mktemp -d /tmp/qb.XXXX)
trap 'rm -rf "$scratch"' EXIT

finished=()
tables="$scratch/tables.md"
# How much of a failed step's output is shown.
tail_lines=40

# step NAME COMMAND...: runs COMMAND with its output in the scratch folder.
step() {
  local name=$1 log="$scratch/step-${#finished[@]}.log" code=0
  shift
  "$@" >"$log" 2>&1 || code=$?
  if [ "$code" -ne 0 ]; then
    {
      echo "bench.sh: FAILED at step \"$name\" (exit code $code)"
      if [ "${#finished[@]}" -eq 0 ]; then
        echo "bench.sh: no step finished before it"
      else
        echo "bench.sh: finished before it: $(printf '"%s", ' "${finished[@]}" |
          sed 's/, $//')"
      fi
      echo "bench.sh: the last $tail_lines lines of its output:"
      tail -n "$tail_lines" "$log" | sed 's/^/  | /'
      if [ -s "$tables" ]; then
        echo "bench.sh: the tables made before it:"
        cat "$tables"
      fi
    } >&2
    exit "$code"
  fi
  finished+=("$name")
}

step "install the benchmark's packages" bash scripts/install-deps.sh --bench
# The native driver is built for size, as the program is; the debug
# information (which changes no instruction) tells callgrind which calls come
# from the fake platform's own source.
step "configure the native build" cmake --preset host -B "$out/host" \
  -DCMAKE_BUILD_TYPE=MinSizeRel -DCMAKE_CXX_FLAGS=-g
step "build the request driver" cmake --build "$out/host" -j4 \
  --target quillarch_request_driver
# Linker maps beside the programs name the run-time parts each one takes in.
step "configure the Windows build" cmake --preset windows -B "$out/windows" \
  -DQUILLARCH_LINK_MAP=ON
step "build the Windows programs" cmake --build "$out/windows" -j4 \
  --target quillarch-url-handler quillarch-doctor quillarch-bench-floor \
  quillarch-bench-empty quillarch-bench-click-floor quillarch-bench-clocks \
  recording-helper message-box-driver request-starter short-name

# bench.py writes the tables into a file as it makes them and names the part
# that failed, if one does; all the tables are printed once all is done.
step "measure (bench/bench.py)" python3 bench/bench.py \
  --driver "$out/host/bench/quillarch_request_driver" \
  --windows-dir "$out/windows" --runs "$runs" \
  --node-modules "$PWD/build/node/node_modules" \
  --browser-rounds "$rounds" --browser-work "$scratch/browser" \
  --tables "$tables"
cat "$tables"
