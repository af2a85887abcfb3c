#!/usr/bin/env bash
# Builds the Windows program and runs it under 64-bit Wine, in a prefix of its
# own under build/, with the ANSI code page 949, on the given request URL:
#   scripts/run.sh 'quillarch:/?...'
# With DISPLAY set, message boxes appear there; without one a virtual display
# is used and the run is ended after a time limit.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

bash scripts/install-deps.sh
cmake --preset windows >/dev/null
cmake --build --preset windows >/dev/null

export WINEPREFIX="$root/build/wine-run"
export WINEDEBUG=-all
export LC_ALL=ko_KR.UTF-8
export WINEARCH=win64

xvfb_pid=""
cleanup() {
  wineserver -k 2>/dev/null || true
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
}
trap cleanup EXIT

limit=""
if [ -z "${DISPLAY:-}" ]; then
  display=99
  while [ -e "/tmp/.X${display}-lock" ] || [ -e "/tmp/.X11-unix/X${display}" ]; do
    display=$((display + 1))
  done
  Xvfb ":$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  export DISPLAY=":$display"
  limit=20
  echo "run: no DISPLAY; using a virtual display $DISPLAY, ending the run after ${limit}s"
fi

if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "run: creating the Wine prefix $WINEPREFIX"
  wineboot -i >/dev/null 2>&1
fi

status=0
if [ -n "$limit" ]; then
  timeout "$limit" wine build/windows/quillarch-url-handler.exe "$@" || status=$?
  if [ "$status" -eq 124 ]; then
    echo "run: time limit reached (a message box was probably waiting for OK on the virtual display)"
  fi
else
  wine build/windows/quillarch-url-handler.exe "$@" || status=$?
fi
echo "exit code: $status"
