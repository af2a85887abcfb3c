#!/usr/bin/env bash
# Runs register.cmd and unregister.cmd under Wine with `wine cmd /c`, as a
# user would run them from the unpacked folder, and checks the registry values
# that they write and remove.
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

# Runs a script from its own folder (given as a Unix path), as a double-click
# does, so that the folder's name reaches the script only through %~dp0;
# prints its exit code.
run_script() {
  local status=0
  (cd "$1" && wine cmd /c "$2") >"$work/script-output.txt" 2>&1 </dev/null ||
    status=$?
  echo "$status"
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

# A scheme registered by someone else is replaced; start from no key.
wine reg delete "$key" /f >/dev/null 2>&1 </dev/null || true

previous=""
for folder in 'C:\quillarch' 'C:\Program Files (x86)\Quill & Arch\URL handler'; do
  install_into "$folder" "${folders[$folder]}"
  status=$(run_script "${folders[$folder]}" register.cmd)
  [ "$status" -eq 0 ] || { fail "register.cmd in $folder exited with $status"; cat "$work/script-output.txt"; }
  # Registering again from another folder moves the scheme there.
  check_registry "$folder"
  previous=$folder
done

status=$(run_script "${folders[$previous]}" unregister.cmd)
[ "$status" -eq 0 ] || { fail "unregister.cmd exited with $status"; cat "$work/script-output.txt"; }
check_registry ""

# Removing what is not there is no failure.
status=$(run_script "${folders[$previous]}" unregister.cmd)
[ "$status" -eq 0 ] || fail "unregister.cmd without a registration exited with $status"
check_registry ""

# Without the program beside it, register.cmd writes nothing and says so.
mkdir -p "$drive_c/scripts-only"
cp "$scripts/register.cmd" "$drive_c/scripts-only/"
status=$(run_script "$drive_c/scripts-only" register.cmd)
[ "$status" -ne 0 ] || fail "register.cmd without the program exited with 0"
check_registry ""

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "scheme registration: all checks passed"
