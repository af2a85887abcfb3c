#!/usr/bin/env bash
# Runs a Windows test program under 64-bit Wine, in a Wine prefix of its own
# (made on first use, then reused), with the Korean ANSI code page 949, or
# with the Japanese code page 932 when QUILLARCH_WINE_LOCALE=ja_JP.UTF-8.
# Usage: run_under_wine.sh <prefix folder> <program> [arguments...]
# Every Wine process of the prefix is stopped afterwards, pass or fail.
set -u
prefix=$(realpath -m "$1")
shift

locale=${QUILLARCH_WINE_LOCALE:-ko_KR.UTF-8}
# Wine takes the ANSI code page from the locale. A locale the system lacks is
# compiled once into the build tree beside the prefix, not into the system.
if ! LC_ALL=$locale locale charmap 2>/dev/null | grep -q UTF-8; then
  locales=$(dirname "$prefix")/locales
  if [ ! -d "$locales/$locale" ]; then
    mkdir -p "$locales"
    localedef -i "${locale%%.*}" -f UTF-8 "$locales/$locale" || exit 1
  fi
  export LOCPATH=$locales
fi

export WINEPREFIX=$prefix WINEARCH=win64 WINEDEBUG=-all LC_ALL=$locale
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

# Drive R: is a folder beside the prefix that the system reports as remote,
# as a drive mapped to a file server is: Wine's drive table takes the type
# from the registry when its server starts.
if [ ! -e "$prefix/dosdevices/r:" ]; then
  mkdir -p "$prefix.remote-drive"
  ln -s "$prefix.remote-drive" "$prefix/dosdevices/r:"
  "$wine" reg add 'HKLM\Software\Wine\Drives' /v r: /d network /f \
    >/dev/null 2>&1
  wineserver -w
fi

"$wine" "$@"
