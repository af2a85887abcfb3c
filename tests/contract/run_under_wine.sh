#!/usr/bin/env bash
# Runs a Windows test program under 64-bit Wine, in a Wine prefix of its own
# (made on first use, then reused), with the Korean ANSI code page 949.
# Usage: run_under_wine.sh <prefix folder> <program> [arguments...]
# Every Wine process of the prefix is stopped afterwards, pass or fail.
set -u
prefix=$(realpath -m "$1")
shift

export WINEPREFIX=$prefix WINEARCH=win64 WINEDEBUG=-all LC_ALL=ko_KR.UTF-8
# No Mono or Gecko installation prompts while the prefix is made.
export WINEDLLOVERRIDES="mscoree,mshtml="
# The program shows no window; without a display none can show up.
unset DISPLAY WAYLAND_DISPLAY
wine=/usr/lib/wine/wine64

trap 'wineserver -k 2>/dev/null' EXIT

if [ ! -f "$prefix/system.reg" ]; then
  mkdir -p "$prefix"
  "$wine" wineboot -i >/dev/null 2>&1
  wineserver -w
fi

"$wine" "$@"
