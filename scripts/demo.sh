#!/usr/bin/env bash
# The demo: installs what is missing, cross-builds the program and its test
# tools, and runs the handler under 64-bit Wine (ANSI code page 949) on a
# sample installation in a Wine prefix of its own under build/, on a virtual
# display of its own. It opens the request URL the way a browser does and
# prints a transcript: each message box (pressed OK), each helper start and
# the exit code with its meaning, then the doctor's account of the run from
# the request log (each box with its meaning in English and its reason).
#   bash scripts/demo.sh                      a sample startgame link
#   bash scripts/demo.sh 'quillarch:/?...'    your own request URL
# With --browser [chromium|firefox] first (Chromium when no name follows),
# the URL is a link on a page served on 127.0.0.1 that a real headless
# browser clicks; the browser hands it to the desktop's quillarch: handler,
# which starts the program under Wine (see tests/browser/README.md):
#   bash scripts/demo.sh --browser [chromium|firefox] ['quillarch:/?...']
# --help (or -h) prints the usage. QUILLARCH_BUILD_DIR chooses another build
# folder than build/windows.
set -euo pipefail
cd "$(dirname "$0")/.."

# The arguments are judged before anything is installed or built: --help,
# a misspelt browser or a link that is not a quillarch: link ends here
# (usage errors with exit status 2).
python3 tests/e2e/demo.py --check -- "$@" || exit $?
build=${QUILLARCH_BUILD_DIR:-build/windows}
browser=()
# Only the browser route needs puppeteer-core (npm, into build/node).
deps=(--no-puppeteer)
for arg in "$@"; do
  case $arg in
    -h | --help) exit 0 ;;
    --browser)
      browser=(--browser-work "$build/demo-browser"
        --node-modules build/node/node_modules)
      deps=()
      ;;
  esac
done
bash scripts/install-deps.sh "${deps[@]}"
echo "demo: building the Windows program in $build ..."
cmake --preset windows -B "$build" >/dev/null
cmake --build "$build" -j8 >/dev/null
exec python3 tests/e2e/demo.py --handler "$build/quillarch-url-handler.exe" \
  --tools "$build/test-tools" --work "$build/demo" \
  --doctor "$build/quillarch-doctor.exe" "${browser[@]}" -- "$@"
