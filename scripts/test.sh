#!/usr/bin/env bash
# Installs what is missing, builds the native and the Windows presets, and runs
# every test: the unit tests natively (also under ASan and UBSan), a short
# fuzzing run, the static checks, then the Windows program's tests under
# Wine.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

cmake --preset host
cmake --build --preset host
ctest --preset host

# The unit tests again under AddressSanitizer and UndefinedBehaviorSanitizer,
# then a short run of the request fuzzer (scripts/fuzz.sh, 60 seconds).
cmake --preset asan
cmake --build --preset asan
ctest --preset asan
bash scripts/fuzz.sh 60

# clang-tidy and cppcheck over src/, clang-format over every C++ file.
bash scripts/check.sh

cmake --preset windows
cmake --build --preset windows
ctest --preset windows
