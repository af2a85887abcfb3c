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
set -euo pipefail
cd "$(dirname "$0")/.."

runs=${1:-31}
rounds=${2:-21}
out=${QUILLARCH_BENCH_DIR:-build/bench}

bash scripts/install-deps.sh --bench
# The native driver is built for size, as the program is; the debug
# information (which changes no instruction) tells callgrind which calls come
# from the fake platform's own source.
cmake --preset host -B "$out/host" -DCMAKE_BUILD_TYPE=MinSizeRel \
  -DCMAKE_CXX_FLAGS=-g >/dev/null
cmake --build "$out/host" -j4 --target quillarch_request_driver >/dev/null
# Linker maps beside the programs name the run-time parts each one takes in.
cmake --preset windows -B "$out/windows" -DQUILLARCH_LINK_MAP=ON >/dev/null
cmake --build "$out/windows" -j4 --target quillarch-url-handler \
  quillarch-doctor quillarch-bench-floor quillarch-bench-empty \
  quillarch-bench-click-floor quillarch-bench-clocks recording-helper \
  message-box-driver request-starter short-name >/dev/null

python3 bench/bench.py --driver "$out/host/bench/quillarch_request_driver" \
  --windows-dir "$(realpath "$out/windows")" --runs "$runs" \
  --node-modules "$(realpath build/node/node_modules)" --browser-rounds "$rounds"
