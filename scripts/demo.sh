#!/usr/bin/env bash
# The demo: installs what is missing, cross-builds the program and its test
# tools, and runs the handler under 64-bit Wine (ANSI code page 949) on a
# sample installation in a Wine prefix of its own under build/, on a virtual
# display of its own. It opens the request URL the way a browser does and
# prints a transcript: each message box (pressed OK), each helper start and
# the exit code.
#   bash scripts/demo.sh                      a sample startgame link
#   bash scripts/demo.sh 'quillarch:/?...'    your own request URL
# QUILLARCH_BUILD_DIR chooses another build folder than build/windows.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${QUILLARCH_BUILD_DIR:-build/windows}
bash scripts/install-deps.sh
echo "demo: building the Windows program in $build ..."
cmake --preset windows -B "$build" >/dev/null
cmake --build "$build" -j8 >/dev/null
exec python3 tests/e2e/demo.py --handler "$build/quillarch-url-handler.exe" \
  --tools "$build/test-tools" --work "$build/demo" "$@"
