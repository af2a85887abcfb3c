#!/usr/bin/env bash
# Installs what is missing, builds the native and the Windows presets, and runs
# every test: the unit tests natively, then the Windows program's tests under
# Wine.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

cmake --preset host
cmake --build --preset host
ctest --preset host

cmake --preset windows
cmake --build --preset windows
ctest --preset windows
