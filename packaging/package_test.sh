#!/usr/bin/env bash
# Builds the release ZIP from this build's CPack configuration and checks what
# is in it.
#   package_test.sh <CPackConfig.cmake> <work folder> <package name>
set -euo pipefail

config=$1
work=$2
name=$3

rm -rf "$work"
mkdir -p "$work"
cpack --config "$config" -B "$work" >"$work/cpack-output.txt" 2>&1 || {
  cat "$work/cpack-output.txt"
  exit 1
}
python3 "$(dirname "$0")/check_package.py" "$work/$name.zip" "$name" \
  "$(dirname "$config")/quillarch-url-handler.exe" \
  "$(dirname "$config")/quillarch-doctor.exe" \
  "$(dirname "$0")/../docs/pictures"
