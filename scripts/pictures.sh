#!/usr/bin/env bash
# Makes the pictures of docs/pictures afresh: every message box of the
# handler, the installer's pages in Korean and English and the doctor's
# report in a console, taken under Wine in a prefix of their own under
# build/windows/pictures with the Korean font of fonts-nanum.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build="$root/build/windows"
bash scripts/install-deps.sh
echo "pictures: building the Windows program in $build ..."
cmake --preset windows >/dev/null
cmake --build "$build" -j4 >/dev/null
/usr/bin/python3 "$root/tests/pictures/pictures.py" \
  --handler "$build/quillarch-url-handler.exe" \
  --doctor "$build/quillarch-doctor.exe" \
  --installer "$build/quillarch-url-handler-1.1.0-win64-setup.exe" \
  --tools "$build/test-tools" \
  --register "$root/packaging/register.cmd" \
  --work "$build/pictures" \
  --out "$root/docs/pictures" "$@"
