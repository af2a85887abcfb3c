#!/usr/bin/env bash
# Runs register.cmd and unregister.cmd under Wine with `wine cmd /c`, as a
# user would run them from the unpacked folder, and checks the registry values
# that they write and remove, and the messages they show in a console (a
# terminal, so that Wine gives cmd a console of its own): in Korean and
# English under ko_KR.UTF-8 (code page 949), in English alone under
# en_US.UTF-8 (code page 437).
#   registration_test.sh <handler.exe> <folder of the scripts> <work folder>
# The Wine prefix lives in the work folder and is kept for the next run.
set -euo pipefail

mkdir -p "$3"
handler=$(realpath "$1")
scripts=$(realpath "$2")
work=$(realpath "$3")

export WINEPREFIX="$work/wine-prefix"
export WINEARCH=win64
export WINEDEBUG=-all
unset DISPLAY

# Only the wineserver of this prefix is ended.
trap 'wineserver -k 2>/dev/null || true' EXIT
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  wineboot -i >"$work/wineboot-output.txt" 2>&1 || {
    cat "$work/wineboot-output.txt"
    exit 1
  }
fi

key='HKCU\Software\Classes\quillarch'
drive_c="$WINEPREFIX/drive_c"
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# Folders the program may be unpacked into, as Windows and Unix paths; the
# spaces, parentheses and "&" must reach the registry unchanged. ("!" and "%"
# in a folder name are kept by Windows' cmd but dropped by Wine's, so they
# cannot be checked here.)
declare -A folders=(
  ['C:\quillarch']="$drive_c/quillarch"
  ['C:\Program Files (x86)\Quill & Arch\URL handler']="$drive_c/Program Files (x86)/Quill & Arch/URL handler"
)

install_into() {
  mkdir -p "$2"
  cp "$handler" "$scripts/register.cmd" "$scripts/unregister.cmd" "$2/"
}

# A locale the system lacks is compiled into the work folder, and found
# there through LOCPATH for its runs alone.
declare -A locpath=()
for locale in ko_KR.UTF-8 en_US.UTF-8; do
  if [ "$(LC_ALL=$locale locale charmap 2>/dev/null)" != UTF-8 ]; then
    if [ ! -d "$work/locales/$locale" ]; then
      mkdir -p "$work/locales"
      localedef -i "${locale%%.*}" -f UTF-8 "$work/locales/$locale"
    fi
    locpath[$locale]=$work/locales
  fi
done

# Runs a script from its own folder (given as a Unix path), as a double-click
# does, so that the folder's name reaches the script only through %~dp0, in
# the locale $locale and in a terminal (script(1)), where Wine's console
# shows cmd's output as Unicode text: the text as the console decoded it
# (the terminal is made wide enough that no message is wrapped).
# Keeps that output's lines, without the terminal's control sequences and
# cmd's own "press any key" line, in script-output.txt; prints the exit code.
run_script() {
  local status=0
  LC_ALL=$locale LOCPATH=${locpath[$locale]-} script -qec \
    "stty cols 500 && cd $(printf %q "$1") && wine cmd /c $2 </dev/null" \
    /dev/null >"$work/script-terminal.txt" 2>&1 </dev/null || status=$?
  python3 - "$work/script-terminal.txt" >"$work/script-output.txt" <<'PY'
import re, sys
text = open(sys.argv[1], "rb").read().decode("utf-8", errors="backslashreplace")
text = re.sub(r"\x1b\[[0-9;?]*[A-Za-z]", "", text).replace("\r", "")
for line in text.split("\n"):
    if line and not line.startswith(("계속하려면 아무 키나", "Press any key",
                                      "bash: warning: setlocale")):
        print(line)
PY
  echo "$status"
}

# The messages a run must have shown, one line each, in the current locale:
# the Korean line (under ko_KR.UTF-8 only), then the English one.
expect_messages() {
  local what=$1 korean=$2 english=$3 expected
  if [ "$locale" = ko_KR.UTF-8 ]; then
    expected=$(printf '%s\n%s' "$korean" "$english")
  else
    expected=$english
  fi
  if [ "$(cat "$work/script-output.txt")" != "$expected" ]; then
    fail "$what ($locale) showed:"
    cat "$work/script-output.txt"
    echo "  instead of:"
    echo "$expected"
  fi
}

# Checks the exported scheme key against the folder it should point to, or
# that the key is absent when no folder is given.
check_registry() {
  local expected_folder=${1-}
  rm -f "$drive_c/scheme-export.reg"
  local status=0
  wine reg export "$key" 'C:\scheme-export.reg' /y >/dev/null 2>&1 </dev/null ||
    status=$?
  if [ -z "$expected_folder" ]; then
    if [ "$status" -eq 0 ] && [ -f "$drive_c/scheme-export.reg" ]; then
      fail "the scheme key is still there:"
      iconv -f UTF-16 -t UTF-8 "$drive_c/scheme-export.reg" || true
    fi
    return
  fi
  if [ "$status" -ne 0 ] || [ ! -f "$drive_c/scheme-export.reg" ]; then
    fail "the scheme key was not written"
    return
  fi
  python3 "$scripts/check_scheme_export.py" "$drive_c/scheme-export.reg" \
    "$expected_folder\\quillarch-url-handler.exe" || fail "values for $expected_folder"
}

for locale in ko_KR.UTF-8 en_US.UTF-8; do
  # A scheme registered by someone else is replaced; start from no key.
  wine reg delete "$key" /f >/dev/null 2>&1 </dev/null || true

  previous=""
  for folder in 'C:\quillarch' 'C:\Program Files (x86)\Quill & Arch\URL handler'; do
    install_into "$folder" "${folders[$folder]}"
    status=$(run_script "${folders[$folder]}" register.cmd)
    [ "$status" -eq 0 ] || { fail "register.cmd in $folder exited with $status"; cat "$work/script-output.txt"; }
    expect_messages "register.cmd in $folder" \
      "이제 quillarch: 링크는 \"$folder\\quillarch-url-handler.exe\" 로 열립니다." \
      "quillarch: links now open \"$folder\\quillarch-url-handler.exe\"."
    # Registering again from another folder moves the scheme there.
    check_registry "$folder"
    previous=$folder
  done

  status=$(run_script "${folders[$previous]}" unregister.cmd)
  [ "$status" -eq 0 ] || { fail "unregister.cmd exited with $status"; cat "$work/script-output.txt"; }
  expect_messages "unregister.cmd" "quillarch: 링크 등록을 지웠습니다." \
    "The quillarch: scheme is no longer registered."
  check_registry ""

  # Removing what is not there is no failure.
  status=$(run_script "${folders[$previous]}" unregister.cmd)
  [ "$status" -eq 0 ] || fail "unregister.cmd without a registration exited with $status"
  expect_messages "unregister.cmd without a registration" \
    "이 사용자에게는 quillarch: 링크가 등록되어 있지 않습니다." \
    "The quillarch: scheme is not registered for this user."
  check_registry ""

  # Without the program beside it, register.cmd writes nothing and says so.
  mkdir -p "$drive_c/scripts-only"
  cp "$scripts/register.cmd" "$drive_c/scripts-only/"
  status=$(run_script "$drive_c/scripts-only" register.cmd)
  [ "$status" -ne 0 ] || fail "register.cmd without the program exited with 0"
  expect_messages "register.cmd without the program" \
    "이 스크립트가 있는 폴더에 quillarch-url-handler.exe 가 없습니다." \
    "quillarch-url-handler.exe is not in the folder of this script."
  check_registry ""
done

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "scheme registration: all checks passed"
