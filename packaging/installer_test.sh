#!/usr/bin/env bash
# Installs, upgrades and uninstalls with the per-user installer under Wine,
# silently, and checks every effect: the files (the program byte for byte as
# built), the scheme's registry values, the uninstall entry, and that the
# uninstaller leaves nothing of ours. Wine can exit 0 when an installer did
# not run at all, so only the effects count.
# It also follows the command the installer registers: a link opened with
# "wine start", as the shell opens it, must start the installed handler,
# which then starts the launcher's helper.
#   installer_test.sh <installer.exe> <handler.exe> <doctor.exe> <version>
#                     <work folder> <recording-helper.exe>
# The Wine prefix lives in the work folder and is kept for the next run.
set -euo pipefail

installer=$(realpath "$1")
handler=$(realpath "$2")
doctor=$(realpath "$3")
version=$4
mkdir -p "$5"
work=$(realpath "$5")
recording_helper=$(realpath "$6")
scripts=$(cd "$(dirname "$0")" && pwd)

export WINEPREFIX="$work/wine-prefix"
export WINEARCH=win64
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
unset DISPLAY

trap 'wineserver -k 2>/dev/null || true' EXIT
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  wineboot -i >"$work/wineboot-output.txt" 2>&1 || {
    cat "$work/wineboot-output.txt"
    exit 1
  }
  wineserver -w
fi

scheme_key='HKCU\Software\Classes\quillarch'
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\quillarch-url-handler'
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

local_app_data=$(wine cmd /c 'echo %LOCALAPPDATA%' </dev/null | tr -d '\r')
folder="$local_app_data\\Programs\\quillarch-url-handler"
unix_folder=$(winepath -u "$folder" 2>/dev/null)
programs=$(dirname "$unix_folder")
echo "install folder: $folder"

# Runs a program and waits until every process it started has ended: the
# uninstaller runs from a copy of itself and returns at once.
run() {
  wine "$@" </dev/null >"$work/run-output.txt" 2>&1 || true
  wineserver -w
}

export_key() {  # key, Unix path of the export; fails when the key is absent
  rm -f "$2"
  wine reg export "$1" "$(winepath -w "$2")" /y </dev/null >/dev/null 2>&1 &&
    [ -f "$2" ]
}

check_installed() {
  local what=$1
  [ -f "$unix_folder/quillarch-url-handler.exe" ] &&
    cmp -s "$handler" "$unix_folder/quillarch-url-handler.exe" ||
    fail "$what: the installed program is not the one built"
  [ -f "$unix_folder/quillarch-doctor.exe" ] &&
    cmp -s "$doctor" "$unix_folder/quillarch-doctor.exe" ||
    fail "$what: the installed doctor is not the one built"
  [ -f "$unix_folder/uninstall.exe" ] || fail "$what: no uninstaller"
  local files
  files=$(cd "$unix_folder" && ls -A | sort | tr '\n' ' ')
  [ "$files" = "quillarch-doctor.exe quillarch-url-handler.exe uninstall.exe " ] ||
    fail "$what: files in the folder: $files"
  if export_key "$scheme_key" "$work/scheme.reg"; then
    python3 "$scripts/check_scheme_export.py" "$work/scheme.reg" \
      "$folder\\quillarch-url-handler.exe" || fail "$what: scheme values"
  else
    fail "$what: the scheme key was not written"
  fi
  if export_key "$uninstall_key" "$work/uninstall.reg"; then
    local size
    size=$(($(stat -c %s "$unix_folder/quillarch-url-handler.exe") +
            $(stat -c %s "$unix_folder/quillarch-doctor.exe") +
            $(stat -c %s "$unix_folder/uninstall.exe")))
    (cd "$scripts" && python3 check_uninstall_entry.py "$work/uninstall.reg" \
      "$folder" "$version" "$size") || fail "$what: uninstall entry"
  else
    fail "$what: the uninstall entry was not written"
  fi
}

check_removed() {
  [ ! -e "$unix_folder" ] || fail "the install folder is still there"
  [ -d "$programs" ] || fail "the user's Programs folder went too"
  export_key "$scheme_key" "$work/scheme.reg" &&
    fail "the scheme key is still there"
  export_key "$uninstall_key" "$work/uninstall.reg" &&
    fail "the uninstall entry is still there"
  return 0
}

# Start from nothing of ours.
rm -rf "$unix_folder"
wine reg delete "$scheme_key" /f </dev/null >/dev/null 2>&1 || true
wine reg delete "$uninstall_key" /f </dev/null >/dev/null 2>&1 || true
# Something beside ours in the user's Programs folder must stay.
mkdir -p "$programs/other-program"
echo keep >"$programs/other-program/file.txt"

run "$installer" /S
check_installed "install"

# The registered command, followed. Wine's shell looks schemes up only in
# the machine's classes (it does not merge the user's into them, as Windows
# does), so for Wine's sake the user's key is copied there; the command
# string in it is the installer's own.
drive_c="$WINEPREFIX/drive_c"
python3 - "$work/scheme.reg" "$work/scheme-machine.reg" <<'PY'
import sys
text = open(sys.argv[1], "rb").read().decode("utf-16")
text = text.replace("[HKEY_CURRENT_USER\\Software\\Classes\\",
                    "[HKEY_LOCAL_MACHINE\\Software\\Classes\\")
open(sys.argv[2], "wb").write(text.encode("utf-16"))
PY
wine reg import "$(winepath -w "$work/scheme-machine.reg")" </dev/null \
  >/dev/null 2>&1 || fail "the scheme could not be copied to the machine's classes"
rm -rf "$drive_c/Games" "$drive_c/installer-test"
mkdir -p "$drive_c/Games/Sample/bin" "$drive_c/installer-test"
printf '[INFO]\r\nVersion=205\r\nPatchExec=bin\\patch.exe\r\n' \
  >"$drive_c/Games/Sample/info.ini"
cp "$recording_helper" "$drive_c/Games/Sample/bin/patch.exe"
log="$drive_c/installer-test/starts.log"
(cd "$drive_c/installer-test" &&
  QUILLARCH_E2E_LOG='C:\installer-test\starts.log' timeout 60 wine start \
    'quillarch:/?%5CGames%5CSample,205,info.ini,,uninstgame,x,,' \
    </dev/null >"$work/start-output.txt" 2>&1) || true
timeout 60 wineserver -w || true
# A start record: "start", two times, then the program, the parameter
# string and the working directory, each as hex.
starts=$(python3 - "$log" <<'PY'
import sys
try:
    lines = open(sys.argv[1]).read().split("\n")
except OSError:
    lines = []
for line in lines:
    fields = line.split(" ")
    if fields[0] == "start":
        print(" | ".join(bytes.fromhex(f).decode("cp949") for f in fields[3:6]))
PY
)
expected='C:\Games\Sample\bin\patch.exe | 14 x | C:\installer-test'
[ "$starts" = "$expected" ] ||
  fail "the registered command: helper starts [$starts], expected [$expected]"
rm -rf "$drive_c/Games" "$drive_c/installer-test"
wine reg delete 'HKLM\Software\Classes\quillarch' /f </dev/null >/dev/null 2>&1 || true

# An upgrade over the first installation: the same state, once.
echo stale >"$unix_folder/quillarch-url-handler.exe"
run "$installer" /S
check_installed "upgrade"

run "$folder\\uninstall.exe" /S
check_removed
[ -f "$programs/other-program/file.txt" ] ||
  fail "the uninstaller removed something that is not ours"
rm -rf "$programs/other-program"

echo "installer: $(stat -c %s "$installer") bytes"
if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "installer: all checks passed"
