#!/usr/bin/env bash
# Installs, upgrades and uninstalls with the installer under Wine, silently,
# for the current user and (/AllUsers) for all users, and checks every
# effect: the files (the program byte for byte as
# built), the scheme's registry tree, the uninstall entry, what the
# installer and the uninstaller report, and that the uninstaller leaves
# nothing of ours and everything of others. Wine can exit 0 when an
# installer did not run at all, so only the effects count.
# First it checks the browser policy samples of packaging/policies.
# It also follows the command the installer registers: a link opened with
# "wine start", as the shell opens it, must start the installed handler,
# which then starts the launcher's helper.
# Besides the installer under test it builds a few with makensis: with the
# help and about links, with a stand-in for the signing command, and the
# same installer twice from files of other times, which must not differ.
#   installer_test.sh <installer.exe> <handler.exe> <doctor.exe> <version>
#                     <work folder> <recording-helper.exe>
#                     [HELP_LINK=<url>] [ABOUT_URL=<url>] ICON=<quillarch.ico>
# HELP_LINK and ABOUT_URL give the links the installer under test was built
# with (an empty or missing one means none); ICON is the product's icon,
# for the installers built here.
# The Wine prefix lives in the work folder and is kept for the next run.
set -euo pipefail

installer=$(realpath "$1")
handler=$(realpath "$2")
doctor=$(realpath "$3")
version=$4
mkdir -p "$5"
work=$(realpath "$5")
recording_helper=$(realpath "$6")
# The message-box driver, built beside the recording helper.
box_driver=$(dirname "$recording_helper")/message-box-driver.exe
scripts=$(cd "$(dirname "$0")" && pwd)
help_link=
about_url=
icon=
for arg in "${@:7}"; do
  case $arg in
    HELP_LINK=*) help_link=${arg#HELP_LINK=} ;;
    ABOUT_URL=*) about_url=${arg#ABOUT_URL=} ;;
    ICON=*) icon=${arg#ICON=} ;;
    *) echo "unknown argument: $arg" >&2; exit 2 ;;
  esac
done

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# The browser policy samples for administrators: they parse, and the
# administrators' page (docs/installing.md) shows them as they are.
python3 "$scripts/check_policies.py" "$scripts/../docs/installing.md" "$scripts/policies" ||
  fail "the policy samples"

export WINEPREFIX="$work/wine-prefix"
export WINEARCH=win64
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
# The installer's language follows the user's: English here, Korean where
# a case runs under ko_KR.
export LC_ALL=C.UTF-8
unset DISPLAY

xvfb_pid=
trap 'wineserver -k 2>/dev/null || true; [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true' EXIT
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  wineboot -i >"$work/wineboot-output.txt" 2>&1 || {
    cat "$work/wineboot-output.txt"
    exit 1
  }
  wineserver -w
fi

scheme_key='HKCU\Software\Classes\quillarch'
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\quillarch-url-handler'
machine_scheme_key='HKLM\Software\Classes\quillarch'
machine_uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\quillarch-url-handler'
english_name='quillarch URL launch handler'
korean_name='quillarch 링크 처리기'

local_app_data=$(wine cmd /c 'echo %LOCALAPPDATA%' </dev/null | tr -d '\r')
# The Start menu's programs, the user's and every user's.
start_menu="$(wine cmd /c 'echo %APPDATA%' </dev/null | tr -d '\r')\\Microsoft\\Windows\\Start Menu\\Programs"
machine_start_menu="$(wine cmd /c 'echo %ProgramData%' </dev/null | tr -d '\r')\\Microsoft\\Windows\\Start Menu\\Programs"
check_shortcut='quillarch URL launch handler installation check.lnk'
korean_check_shortcut='quillarch 링크 처리기 설치 점검.lnk'
folder="$local_app_data\\Programs\\quillarch-url-handler"
unix_folder=$(winepath -u "$folder" 2>/dev/null)
programs=$(dirname "$unix_folder")
drive_c="$WINEPREFIX/drive_c"
# Every case's own folders and logs lie below C:\cases.
cases="$drive_c/cases"
machine_folder='C:\Program Files\quillarch-url-handler'
unix_machine_folder=$(winepath -u "$machine_folder" 2>/dev/null)
# The cases for all users have their folders below C:\Program Files\cases
# and C:\Program Files (x86)\cases.
program_files="$drive_c/Program Files"
program_files_x86="$drive_c/Program Files (x86)"
# The handler's request log and settings for the current user.
log_folder="$local_app_data\\quillarch-url-handler"
unix_log_folder=$(winepath -u "$log_folder" 2>/dev/null)
settings_key='HKCU\Software\quillarch-url-handler'
echo "install folder: $folder"

reg_add() { wine reg add "$@" /f </dev/null >/dev/null 2>&1 || fail "reg add $*"; }

# Runs an installer, which has ended when wine returns; its exit code is
# left in $status.
run_installer() {
  status=0
  wine "$@" </dev/null >"$work/run-output.txt" 2>&1 || status=$?
}

# The same through cmd, which passes the line on as it stands: wine would
# quote a /D= with a blank in it, and NSIS takes /D= only unquoted (with a
# quoted one the installer ends before it does anything, log included).
run_installer_line() {  # the installer's command line after its name
  status=0
  wine cmd /c "$(winepath -w "$installer") $1" </dev/null >"$work/run-output.txt" 2>&1 ||
    status=$?
}

# Runs an uninstaller and waits until every process has ended: it runs from
# a copy of itself and returns at once.
run_uninstaller() {
  wine "$@" </dev/null >"$work/run-output.txt" 2>&1 || true
  wineserver -w
}

export_key() {  # key, Unix path of the export; fails when the key is absent
  rm -f "$2"
  wine reg export "$1" "$(winepath -w "$2")" /y </dev/null >/dev/null 2>&1 &&
    [ -f "$2" ]
}

# A key that must be there: one more export after a failed one, since wine's
# reg tool now and then fails at a busy moment with the key in place (the
# very next check finds it). Said on standard error, so that a key that
# truly comes late still shows.
export_expected_key() {  # key, Unix path of the export
  export_key "$@" && return 0
  echo "note: exporting $1 failed once; trying again" >&2
  sleep 1
  export_key "$@"
}

# Checks the whole tree below a key against the one on standard input (see
# check_reg_tree.py).
expect_tree() {  # what, key
  if export_expected_key "$2" "$work/tree.reg"; then
    local root=${2/#HKCU/HKEY_CURRENT_USER}
    (cd "$scripts" && python3 check_reg_tree.py "$work/tree.reg" \
      "${root/#HKLM/HKEY_LOCAL_MACHINE}") || fail "$1: the tree of $2"
  else
    fail "$1: $2 is not there"
  fi
}

expect_absent() {  # what, key
  export_key "$2" "$work/tree.reg" && fail "$1: $2 is still there"
  return 0
}

# The scheme exactly as the installer writes it where no other program has
# a key: register.cmd's three values and the links' icon; the user's key,
# or the one $scheme_at names.
expect_our_scheme() {  # what, install folder
  expect_tree "$1" "${scheme_at:-$scheme_key}" <<EOF
[]
@=URL:quillarch
URL Protocol=
[DefaultIcon]
@="$2\\quillarch-url-handler.exe",0
[shell]
[shell\\open]
[shell\\open\\command]
@="$2\\quillarch-url-handler.exe" "%1"
EOF
}

# The files of an installation, the programs byte for byte as built, and
# its uninstall entry: the user's, or the machine's with entry_at=machine.
check_installed() {  # what, install folder, display name, [links...]
  local what=$1 win=$2 name=$3
  shift 3
  local dir
  dir=$(winepath -u "$win" 2>/dev/null)
  [ -f "$dir/quillarch-url-handler.exe" ] &&
    cmp -s "$handler" "$dir/quillarch-url-handler.exe" ||
    fail "$what: the installed program is not the one built"
  [ -f "$dir/quillarch-doctor.exe" ] &&
    cmp -s "$doctor" "$dir/quillarch-doctor.exe" ||
    fail "$what: the installed doctor is not the one built"
  local files
  files=$(cd "$dir" 2>/dev/null && ls -A | sort | tr '\n' ' ' || true)
  [ "$files" = "quillarch-doctor.exe quillarch-url-handler.exe uninstall.exe uninstall.ini " ] ||
    fail "$what: files in $win: $files"
  local key=$uninstall_key machine=()
  if [ "${entry_at:-}" = machine ]; then
    key=$machine_uninstall_key
    machine=(--machine)
  fi
  if export_expected_key "$key" "$work/uninstall.reg"; then
    local size
    size=$(cat "$dir"/* 2>/dev/null | wc -c || true)
    (cd "$scripts" && python3 check_uninstall_entry.py "${machine[@]}" \
      "$work/uninstall.reg" "$win" "$version" "$size" "$name" "$@") ||
      fail "$what: uninstall entry"
  else
    fail "$what: the uninstall entry was not written"
  fi
}

# The record of an installation: our product and this version, how many
# folders it made, and for whom.
expect_folders_made() {  # what, install folder, count, [users]
  local dir record= key
  dir=$(winepath -u "$2" 2>/dev/null)
  [ -f "$dir/uninstall.ini" ] && record=$(tr -d '\r' <"$dir/uninstall.ini")
  for key in product=quillarch-url-handler "version=$version" "folders_made=$3" \
    "users=${4:-current}"; do
    grep -qxF -- "$key" <<<"$record" ||
      fail "$1: the record of $2 does not say $key; it says [$record]"
  done
}

# The user's request log as the handler writes it, a link in clear in it,
# the older one beside it, and the setting that turns the log off.
put_user_data() {
  mkdir -p "$unix_log_folder"
  printf 'time=2026-12-19 09:30:05.250\tlink=quillarch:/?ticket=a1b2\texit=0\r\n' \
    >"$unix_log_folder/requests.log"
  cp "$unix_log_folder/requests.log" "$unix_log_folder/requests.1.log"
  reg_add "$settings_key" /v Log /t REG_DWORD /d 0
}

expect_user_data() {  # what, kept|removed
  local found=removed
  if [ -e "$unix_log_folder" ] || export_key "$settings_key" "$work/tree.reg"; then
    found=partly
  fi
  if [ -f "$unix_log_folder/requests.log" ] && [ -f "$unix_log_folder/requests.1.log" ] &&
    export_key "$settings_key" "$work/tree.reg"; then
    found=kept
  fi
  [ "$found" = "$2" ] || fail "$1: the user's request log and settings: $found, expected $2"
}

# An installation as 1.0.0 left it: the programs (stand-ins, so that an
# upgrade shows), its record (folders_made and users, no product: the bytes
# 1.0.0's installer writes) and the uninstall entry, the machine's for all.
put_earlier_installation() {  # install folder, users (current|all)
  local dir key=$uninstall_key
  [ "$2" = all ] && key=$machine_uninstall_key
  dir=$(winepath -u "$1" 2>/dev/null)
  mkdir -p "$dir"
  echo "handler 1.0.0" >"$dir/quillarch-url-handler.exe"
  echo "doctor 1.0.0" >"$dir/quillarch-doctor.exe"
  echo "uninstaller 1.0.0" >"$dir/uninstall.exe"
  printf '[uninstall]\r\nfolders_made=1\r\nusers=%s\r\n' "$2" >"$dir/uninstall.ini"
  reg_add "$key" /v DisplayVersion /d 1.0.0
  reg_add "$key" /v InstallLocation /d "$1"
  reg_add "$key" /v UninstallString /d "\"$1\\uninstall.exe\""
}

# Every file below a folder with its contents' hash, and every folder.
snapshot() {  # Unix path
  (cd "$1" && find . | sort && find . -type f -exec sha256sum {} + | sort)
}

# The installers and uninstallers write what they report, with "/LOG=", as
# UTF-16 text.
log_says() {  # what, Unix path of the log, text
  iconv -f UTF-16 -t UTF-8 "$2" 2>/dev/null | tr -d '\r' | grep -qxF -- "$3" ||
    fail "$1: the log does not say [$3]; it says [$(iconv -f UTF-16 -t UTF-8 "$2" 2>/dev/null | tr -d '\r')]"
}

# The whole log, line by line, against the lines on standard input; the
# entry's size, which depends on the build, reads "<size>".
log_is() {  # what, Unix path of the log
  iconv -f UTF-16 -t UTF-8 "$2" 2>/dev/null | tr -d '\r' |
    sed 's/, EstimatedSize = [0-9]*$/, EstimatedSize = <size>/' >"$work/log-got.txt"
  diff - "$work/log-got.txt" >"$work/log-diff.txt" ||
    fail "$1: the log is not as expected (< expected, > found): $(cat "$work/log-diff.txt")"
}

# The log's lines for the files of an installation in the folder given,
# written afresh, and for its Start-menu entry in the menu given.
files_log() {  # folder, Start menu
  printf '%s\n' "Written: $1\\quillarch-url-handler.exe" "Written: $1\\quillarch-doctor.exe" \
    "Written: $1\\uninstall.exe" "Written: $2\\$check_shortcut"
}

# The log's lines for our scheme values in the root given (HKCU or HKLM),
# for the folder given, with the icon.
scheme_log() {  # root, folder
  local key="$1\\Software\\Classes\\quillarch"
  printf '%s\n' "Registry value written: $key, (default) = URL:quillarch" \
    "Registry value written: $key, URL Protocol = " \
    "Registry value written: $key\\shell\\open\\command, (default) = \"$2\\quillarch-url-handler.exe\" \"%1\"" \
    "Registry value written: $key\\DefaultIcon, (default) = \"$2\\quillarch-url-handler.exe\",0"
}

# The log's lines for the uninstall entry of an installation in the folder
# given, and the last line, that it is installed.
entry_log() {  # root, folder
  local key="$1\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\quillarch-url-handler"
  printf '%s\n' "Registry value written: $key, DisplayName = $english_name" \
    "Registry value written: $key, DisplayIcon = \"$2\\quillarch-url-handler.exe\",0" \
    "Registry value written: $key, DisplayVersion = $version" \
    "Registry value written: $key, Publisher = Quillarch"
  [ -z "$help_link" ] || echo "Registry value written: $key, HelpLink = $help_link"
  [ -z "$about_url" ] || echo "Registry value written: $key, URLInfoAbout = $about_url"
  printf '%s\n' "Registry value written: $key, InstallLocation = $2" \
    "Registry value written: $key, UninstallString = \"$2\\uninstall.exe\"" \
    "Registry value written: $key, QuietUninstallString = \"$2\\uninstall.exe\" /S" \
    "Registry value written: $key, NoModify = 1" \
    "Registry value written: $key, NoRepair = 1" \
    "Registry value written: $key, EstimatedSize = <size>" \
    "Installed: quillarch URL launch handler $version in $2"
}

# The log's first lines of a first installation into the folder given: the
# folder, its record, its files and its Start-menu entry in the menu given.
first_install_start_log() {  # folder, Start menu
  printf '%s\n' "This is a first installation, in: $1" "Folder made: $1" \
    "Written: $1\\uninstall.ini"
  files_log "$1" "$2"
}

# The whole log of a first installation with nothing of another program in
# its way, into the root given (HKCU or HKLM).
first_install_log() {  # root, folder, Start menu
  first_install_start_log "$2" "$3"
  scheme_log "$1" "$2"
  entry_log "$1" "$2"
}

# The uninstaller's lines for our three programs in the folder given.
programs_removed_log() {  # folder
  printf '%s\n' "Removed: $1\\quillarch-url-handler.exe" "Removed: $1\\quillarch-doctor.exe" \
    "Removed: $1\\uninstall.exe"
}

# Nothing of ours, neither in the default folder nor in the registry; the
# cases' own folders are made afresh.
reset() {
  rm -rf "$unix_folder" "$unix_machine_folder" "$cases" "$program_files/cases" \
    "$program_files_x86/cases" "$drive_c/Program Files Evil" "$drive_c/users/Public/qh" \
    "$unix_log_folder" "$(winepath -u "$start_menu" 2>/dev/null)/$check_shortcut" \
    "$(winepath -u "$start_menu" 2>/dev/null)/$korean_check_shortcut" \
    "$(winepath -u "$machine_start_menu" 2>/dev/null)/$check_shortcut"
  local key
  for key in "$scheme_key" "$uninstall_key" "$machine_scheme_key" \
    "$machine_uninstall_key" "$settings_key"; do
    wine reg delete "$key" /f </dev/null >/dev/null 2>&1 || true
  done
  mkdir -p "$cases"
}

# Opens a link with "wine start", as the shell opens it: the registered
# handler must run and start the launcher's helper.
follow_link() {  # what
  rm -rf "$drive_c/Games" "$drive_c/installer-test"
  mkdir -p "$drive_c/Games/Sample/bin" "$drive_c/installer-test"
  printf '[INFO]\r\nVersion=205\r\nPatchExec=bin\\patch.exe\r\n' \
    >"$drive_c/Games/Sample/info.ini"
  cp "$recording_helper" "$drive_c/Games/Sample/bin/patch.exe"
  local log="$drive_c/installer-test/starts.log" starts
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
  local expected='C:\Games\Sample\bin\patch.exe | 14 x | C:\installer-test'
  [ "$starts" = "$expected" ] ||
    fail "$1: helper starts [$starts], expected [$expected]"
  rm -rf "$drive_c/Games" "$drive_c/installer-test"
}

installer_links=()
[ -z "$help_link" ] || installer_links+=("HelpLink=$help_link")
[ -z "$about_url" ] || installer_links+=("URLInfoAbout=$about_url")

# --- A first installation in the default folder, the registered command
# followed, an upgrade, and the uninstallation.
reset
# Something beside ours in the user's Programs folder must stay.
mkdir -p "$programs/other-program"
echo keep >"$programs/other-program/file.txt"

run_installer "$installer" /S '/LOG=C:\cases\install.log'
[ "$status" = 0 ] || fail "install: exit code $status"
check_installed "install" "$folder" "$english_name" "${installer_links[@]}"
expect_our_scheme "install" "$folder"
# Every action, as it happened, in the silent run's log; the first line is
# the finish page's news.
log_is "install" "$cases/install.log" <<EOF
$(first_install_log HKCU "$folder" "$start_menu")
EOF
# The doctor's installation check in the user's Start menu.
[ -f "$(winepath -u "$start_menu" 2>/dev/null)/$check_shortcut" ] ||
  fail "install: no Start-menu entry $start_menu\\$check_shortcut"
# The Programs folder was there: only the installation's own was made.
expect_folders_made "install" "$folder" 1
# Our branding line, in both languages, in place of the stock one, in the
# installer and in the uninstaller it wrote.
for exe in "$installer" "$unix_folder/uninstall.exe"; do
  python3 "$scripts/check_installer_texts.py" "$exe" \
    "+Quillarch · quillarch URL launch handler $version" \
    "+Quillarch · quillarch 링크 처리기 $version" \
    '-Nullsoft Install System' || fail "the branding of $(basename "$exe")"
  # The product's icon, each of its images as the icon file holds it, in
  # place of the stock one.
  python3 - "$icon" "$exe" <<'PY' || fail "the icon of $(basename "$exe")"
import struct, sys
icon = open(sys.argv[1], "rb").read()
exe = open(sys.argv[2], "rb").read()
count = struct.unpack_from("<H", icon, 4)[0]
missing = []
for i in range(count):
    size, offset = struct.unpack_from("<II", icon, 6 + 16 * i + 8)
    if icon[offset:offset + size] not in exe:
        missing.append(icon[6 + 16 * i])
if count == 0 or missing:
    sys.exit("images missing (by width): %r of %d" % (missing, count))
PY
done

# The registered command, followed. Wine's shell looks schemes up only in
# the machine's classes (it does not merge the user's into them, as Windows
# does), so for Wine's sake the user's key is copied there; the command
# string in it is the installer's own.
export_key "$scheme_key" "$work/scheme.reg" || true
python3 - "$work/scheme.reg" "$work/scheme-machine.reg" <<'PY'
import sys
text = open(sys.argv[1], "rb").read().decode("utf-16")
text = text.replace("[HKEY_CURRENT_USER\\Software\\Classes\\",
                    "[HKEY_LOCAL_MACHINE\\Software\\Classes\\")
open(sys.argv[2], "wb").write(text.encode("utf-16"))
PY
wine reg import "$(winepath -w "$work/scheme-machine.reg")" </dev/null \
  >/dev/null 2>&1 || fail "the scheme could not be copied to the machine's classes"
follow_link "the registered command"
wine reg delete 'HKLM\Software\Classes\quillarch' /f </dev/null >/dev/null 2>&1 || true

# An upgrade over the first installation: the same state, once.
echo stale >"$unix_folder/quillarch-url-handler.exe"
run_installer "$installer" /S '/LOG=C:\cases\upgrade.log'
check_installed "upgrade" "$folder" "$english_name" "${installer_links[@]}"
expect_our_scheme "upgrade" "$folder"
expect_folders_made "upgrade" "$folder" 1
# The scheme's values are ours already: written again, the icon left.
log_is "upgrade" "$cases/upgrade.log" <<EOF
Updating the earlier installation in its folder: $folder
Written: $folder\\uninstall.ini
Removed: $folder\\quillarch-url-handler.exe
Removed: $folder\\quillarch-doctor.exe
$(files_log "$folder" "$start_menu" | sed '$d')
Removed: $start_menu\\$check_shortcut
Written: $start_menu\\$check_shortcut
$(scheme_log HKCU "$folder" | sed '$d')
$(entry_log HKCU "$folder")
EOF

# The uninstallation takes the user's request log and settings with it.
put_user_data
run_uninstaller "$folder\\uninstall.exe" /S '/LOG=C:\cases\uninstall.log'
[ ! -e "$unix_folder" ] || fail "uninstall: the install folder is still there"
expect_user_data "uninstall" removed
[ ! -e "$(winepath -u "$start_menu" 2>/dev/null)/$check_shortcut" ] ||
  fail "uninstall: the Start-menu entry is still there"
log_is "uninstall" "$cases/uninstall.log" <<EOF
$(programs_removed_log "$folder")
Registry value removed: $scheme_key\\DefaultIcon, (default)
Registry key removed: $scheme_key\\DefaultIcon
Registry value removed: $scheme_key\\shell\\open\\command, (default)
Registry key removed: $scheme_key\\shell\\open\\command
Registry key removed: $scheme_key\\shell\\open
Registry key removed: $scheme_key\\shell
Registry value removed: $scheme_key, URL Protocol
Registry value removed: $scheme_key, (default)
Registry key removed: $scheme_key
Registry key removed: $uninstall_key
Removed: $start_menu\\$check_shortcut
Removed: $log_folder\\requests.log
Removed: $log_folder\\requests.1.log
Folder removed: $log_folder
Registry key removed: $settings_key
This user's request log and settings were removed: $log_folder, HKCU\\Software\\quillarch-url-handler
Removed: $folder\\uninstall.ini
Folder removed: $folder
Uninstalled: $folder
EOF
[ -d "$programs" ] || fail "uninstall: the user's Programs folder went too"
[ -f "$programs/other-program/file.txt" ] ||
  fail "uninstall: it removed something that is not ours"
expect_absent "uninstall" "$scheme_key"
expect_absent "uninstall" "$uninstall_key"
rm -rf "$programs/other-program"

# Whether a program by the name given runs in this prefix (other prefixes'
# programs run on the machine too).
runs_here() {  # part of the command line
  local pid
  for pid in $(pgrep -f -- "$1" || true); do
    tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX" &&
      return 0
  done
  return 1
}

wait_while_runs() {  # part of the command line, seconds
  local left=$(($2 * 10))
  while runs_here "$1" && [ "$left" -gt 0 ]; do
    sleep 0.1
    left=$((left - 1))
  done
  ! runs_here "$1"
}

# A virtual display for the cases with windows: a box stays open only where
# it can be shown. Wine's processes end first, so that the display is the
# one they all use.
start_display() {
  wineserver -k 2>/dev/null || true
  wineserver -w
  local number
  for number in $(seq $((300 + $$ % 200)) 520); do
    Xvfb ":$number" -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb-output.txt" 2>&1 &
    xvfb_pid=$!
    sleep 1
    if kill -0 "$xvfb_pid" 2>/dev/null; then
      export DISPLAY=":$number"
      return 0
    fi
  done
  xvfb_pid=
  fail "no virtual display could be started: $(cat "$work/xvfb-output.txt")"
  return 1
}

stop_display() {
  wineserver -k 2>/dev/null || true
  wineserver -w
  [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
  xvfb_pid=
  unset DISPLAY
}

# --- One setup at a time: two started at once (a double click twice)
# make one installation in the default folder, which one uninstallation
# removes whole, ten times over.
reset
for round in $(seq 1 10); do
  what="two setups at once, round $round"
  first_status=0
  second_status=0
  wine "$installer" /S </dev/null >"$work/first-output.txt" 2>&1 &
  first=$!
  wine "$installer" /S </dev/null >"$work/second-output.txt" 2>&1 || second_status=$?
  wait "$first" || first_status=$?
  [ "$first_status $second_status" = "0 0" ] ||
    fail "$what: exit codes $first_status and $second_status"
  check_installed "$what" "$folder" "$english_name" "${installer_links[@]}"
  expect_our_scheme "$what" "$folder"
  expect_folders_made "$what" "$folder" 1
  run_uninstaller "$folder\\uninstall.exe" /S
  [ ! -e "$unix_folder" ] ||
    fail "$what: the uninstallation left [$(cd "$unix_folder" && find . | sort | tr '\n' ' ')]"
  expect_absent "$what, uninstalled" "$scheme_key"
  expect_absent "$what, uninstalled" "$uninstall_key"
done

# Its twin, and the uninstallation with the handler still running, need
# windows that stay open.
start_display

# A setup that keeps its pages open holds the others off: a silent one
# (here built to wait 2 seconds, not a minute) gives up with its own code
# and changes nothing.
build_dir="$work/builds"
mkdir -p "$build_dir"
makensis -V2 -WX "-DVERSION=$version" "-DHANDLER=$handler" "-DDOCTOR=$doctor" \
  "-DICON=$icon" "-DOUTFILE=$build_dir/short-wait-setup.exe" -DSETUP_WAIT_SECONDS=2 \
  "$scripts/installer.nsi" >"$build_dir/makensis-output.txt" 2>&1 ||
  fail "makensis with a short wait: $(cat "$build_dir/makensis-output.txt")"
reset
wine "$installer" </dev/null >"$work/pages-output.txt" 2>&1 &
pages=$!
for _ in $(seq 1 100); do
  runs_here "$(basename "$installer")" && break
  sleep 0.1
done
# The installer takes the lock before its first page.
sleep 3
run_installer "$build_dir/short-wait-setup.exe" /S '/LOG=C:\cases\waited.log'
[ "$status" = 6 ] || fail "setup while another shows its pages: exit code $status, expected 6"
log_says "setup while another shows its pages" "$cases/waited.log" \
  'Another setup or uninstaller of this program is running. Nothing was changed; run this again when it has finished.'
[ ! -e "$unix_folder" ] || fail "setup while another shows its pages: it made the folder"
expect_absent "setup while another shows its pages" "$scheme_key"
expect_absent "setup while another shows its pages" "$uninstall_key"
kill "$pages" 2>/dev/null || true
wineserver -k 2>/dev/null || true
wineserver -w

# --- The uninstallation while the handler shows a box (a refused link) and
# so runs: the uninstaller waits a few seconds, then renames the program
# out of the way and keeps the record, so the folder stays known as ours;
# once the box is closed, the next installation goes into the same folder,
# removes the renamed file, and its uninstallation leaves nothing. Twice,
# the second time over the first's state.
reset
for round in 1 2; do
  what="uninstall while the handler runs, round $round"
  run_installer "$installer" /S
  check_installed "$what: install" "$folder" "$english_name" "${installer_links[@]}"
  wine "$folder\\quillarch-url-handler.exe" 'quillarch:refused' </dev/null \
    >"$work/handler-output.txt" 2>&1 &
  box=$!
  for _ in $(seq 1 100); do
    runs_here 'quillarch:refused' && break
    sleep 0.1
  done
  sleep 2
  rm -f "$cases/in-use.log"
  wine "$folder\\uninstall.exe" /S '/LOG=C:\cases\in-use.log' </dev/null >"$work/run-output.txt" 2>&1 || true
  sleep 1
  wait_while_runs 'nsu.*\.tmp.Un\.exe' 60 || fail "$what: the uninstaller did not end"
  kill -0 "$box" 2>/dev/null || fail "$what: the handler ended before the uninstaller did"
  left=$(cd "$unix_folder" 2>/dev/null && ls -A | sort | tr '\n' ' ' || true)
  [ "$left" = "quillarch-url-handler.exe.removed-1 uninstall.ini " ] ||
    fail "$what: left [$left]"
  log_says "$what" "$cases/in-use.log" \
    "This file is in use, so it was renamed out of the way; the next installation or uninstallation removes it: $folder\\quillarch-url-handler.exe.removed-1"
  log_says "$what" "$cases/in-use.log" \
    "Not every file of ours could be removed, so the installation's record (uninstall.ini) and its folder stay: $folder"
  expect_absent "$what" "$scheme_key"
  expect_absent "$what" "$uninstall_key"
  # The user closes the box; the handler ends.
  rm -f "$cases/boxes.log" "$cases/stop"
  QUILLARCH_E2E_LOG='C:\cases\boxes.log' wine "$box_driver" 'C:\cases\stop' </dev/null \
    >/dev/null 2>&1 &
  driver=$!
  for _ in $(seq 1 300); do
    kill -0 "$box" 2>/dev/null || break
    sleep 0.1
  done
  touch "$cases/stop"
  wait "$driver" || true
  grep -q '^box ' "$cases/boxes.log" 2>/dev/null ||
    fail "$what: the handler showed no box [$(cat "$cases/boxes.log" 2>/dev/null)]"
  kill -0 "$box" 2>/dev/null && fail "$what: the handler did not end with its box"
  wineserver -w
  run_installer "$installer" /S '/LOG=C:\cases\after-in-use.log'
  [ "$status" = 0 ] || fail "$what: the next install: exit code $status"
  check_installed "$what: the next install" "$folder" "$english_name" "${installer_links[@]}"
  expect_folders_made "$what: the next install" "$folder" 1
  run_uninstaller "$folder\\uninstall.exe" /S
  [ ! -e "$unix_folder" ] ||
    fail "$what: the next uninstallation left [$(cd "$unix_folder" && find . | sort | tr '\n' ' ')]"
  expect_absent "$what, uninstalled" "$scheme_key"
  expect_absent "$what, uninstalled" "$uninstall_key"
done
stop_display

# --- "uninstall.exe _?=<folder>", the way to wait for an uninstaller: it
# runs in place, returns when done, and cannot remove itself; its file,
# the record and the folder stay, and the next installation goes into the
# folder, not into one inside it.
reset
run_installer "$installer" /S
run_installer "$folder\\uninstall.exe" /S '/LOG=C:\cases\in-place.log' "_?=$folder"
[ "$status" = 0 ] || fail "uninstall with _?=: exit code $status"
left=$(cd "$unix_folder" 2>/dev/null && ls -A | sort | tr '\n' ' ' || true)
[ "$left" = "uninstall.exe uninstall.ini " ] || fail "uninstall with _?=: left [$left]"
expect_absent "uninstall with _?=" "$scheme_key"
expect_absent "uninstall with _?=" "$uninstall_key"
log_says "uninstall with _?=" "$cases/in-place.log" \
  "Not every file of ours could be removed, so the installation's record (uninstall.ini) and its folder stay: $folder"
run_installer "$installer" /S
check_installed "install after _?=" "$folder" "$english_name" "${installer_links[@]}"
run_uninstaller "$folder\\uninstall.exe" /S
[ ! -e "$unix_folder" ] || fail "uninstall after _?=: the folder is still there"

# --- A German user gets the English name in the list of apps (the
# installer has no German, and Korean is for Korean users only); a Korean
# user's installation over it, the Korean name. A ZIP copy registered
# afterwards keeps its registration through the uninstallation, which says
# so in Korean.
reset
locales="$work/locales"
if [ ! -d "$locales/de_DE.UTF-8" ]; then
  mkdir -p "$locales"
  localedef -i de_DE -f UTF-8 "$locales/de_DE.UTF-8" >"$work/localedef-output.txt" 2>&1 ||
    fail "localedef de_DE: $(cat "$work/localedef-output.txt")"
fi
# (The shell itself, which does not read LOCPATH, would warn of the locale.)
(LOCPATH="$locales" LC_ALL=de_DE.UTF-8 run_installer "$installer" /S) 2>/dev/null
# Wine took the locale (else this case would be an English one).
(LOCPATH="$locales" LC_ALL=de_DE.UTF-8 wine reg query 'HKCU\Control Panel\International' \
  /v LocaleName) </dev/null 2>/dev/null | tr -d '\r' | grep -q 'REG_SZ *de-DE$' ||
  fail "Wine did not take the German locale"
check_installed "German install" "$folder" "$english_name" "${installer_links[@]}"
LC_ALL=ko_KR.UTF-8 run_installer "$installer" /S
check_installed "Korean install" "$folder" "$korean_name" "${installer_links[@]}"
zip_copy="$cases/zip-copy"
mkdir -p "$zip_copy"
cp "$handler" "$scripts/register.cmd" "$zip_copy/"
(cd "$zip_copy" && wine cmd /c register.cmd) </dev/null >"$work/register-output.txt" 2>&1 ||
  fail "register.cmd failed: $(cat "$work/register-output.txt")"
put_user_data
LC_ALL=ko_KR.UTF-8 run_uninstaller "$folder\\uninstall.exe" /S '/LOG=C:\cases\uninstall.log'
# The ZIP copy goes on writing the user's log and reading the settings.
expect_user_data "uninstall after register.cmd" kept
log_says "uninstall after register.cmd" "$cases/uninstall.log" \
  'quillarch: 링크는 계속 다른 곳의 처리기로 열리므로 이 사용자의 요청 기록과 설정을 그대로 둡니다: "C:\cases\zip-copy\quillarch-url-handler.exe" "%1"'
[ ! -e "$unix_folder" ] || fail "uninstall after register.cmd: the install folder is still there"
[ -f "$zip_copy/quillarch-url-handler.exe" ] && [ -f "$zip_copy/register.cmd" ] ||
  fail "uninstall after register.cmd: the ZIP copy was touched"
expect_absent "uninstall after register.cmd" "$uninstall_key"
# Our icon named the program the uninstaller deleted; it goes, the rest is
# the ZIP copy's registration.
expect_tree "uninstall after register.cmd" "$scheme_key" <<'EOF'
[]
@=URL:quillarch
URL Protocol=
[shell]
[shell\open]
[shell\open\command]
@="C:\cases\zip-copy\quillarch-url-handler.exe" "%1"
EOF
log_says "uninstall after register.cmd" "$cases/uninstall.log" \
  'quillarch: 링크는 다른 곳의 처리기로 열리므로 그 등록을 그대로 둡니다: "C:\cases\zip-copy\quillarch-url-handler.exe" "%1"'

# --- /D= names a folder that holds another program: ours goes into a
# folder of its own inside it, and theirs stays byte for byte through the
# installation and the uninstallation: a plain file beside another
# uninstall.exe; another program's uninstall.ini and uninstall.exe; a
# record like 1.0.0's without our handler beside it.
reset
head -c 4096 /dev/urandom >"$work/foreign-uninstall.exe"
while IFS='|' read -r name file text; do
  other="$cases/$name"
  mkdir -p "$other"
  cp "$work/foreign-uninstall.exe" "$other/uninstall.exe"
  printf "$text" >"$other/$file"
  snapshot "$other" >"$work/other-before.txt"
  run_installer "$installer" /S "/LOG=C:\\cases\\$name.log" "/D=C:\\cases\\$name"
  [ "$status" = 0 ] || fail "install into $name: exit code $status"
  snapshot "$other" | grep -v '^\./quillarch-url-handler\|  \./quillarch-url-handler/' |
    cmp -s - "$work/other-before.txt" || fail "install into $name: the other program's files changed"
  check_installed "install into $name" "C:\\cases\\$name\\quillarch-url-handler" \
    "$english_name" "${installer_links[@]}"
  expect_folders_made "install into $name" "C:\\cases\\$name\\quillarch-url-handler" 1
  log_says "install into $name" "$cases/$name.log" \
    "The chosen folder is not empty, so this installs into a quillarch-url-handler folder inside it: C:\\cases\\$name\\quillarch-url-handler"
  run_uninstaller "C:\\cases\\$name\\quillarch-url-handler\\uninstall.exe" /S
  snapshot "$other" | cmp -s - "$work/other-before.txt" ||
    fail "uninstall from $name: the other program's files are not as they were"
  expect_absent "uninstall from $name" "$uninstall_key"
  expect_absent "uninstall from $name" "$scheme_key"
done <<'EOF'
tools|readme.txt|another program\r\n
other|uninstall.ini|[uninstall]\r\nname=Other\r\nfolders_made=1\r\n
lookalike|uninstall.ini|[uninstall]\r\nfolders_made=1\r\nusers=current\r\n
EOF
# The lookalike's twin: that record beside our handler is 1.0.0's, an
# installation whose entry was lost, updated in place.
put_earlier_installation 'C:\cases\lost' current
wine reg delete "$uninstall_key" /f </dev/null >/dev/null 2>&1 || true
run_installer "$installer" /S '/LOG=C:\cases\lost.log' '/D=C:\cases\lost'
check_installed "install over 1.0.0 without its entry" 'C:\cases\lost' "$english_name" \
  "${installer_links[@]}"
expect_folders_made "install over 1.0.0 without its entry" 'C:\cases\lost' 1
log_says "install over 1.0.0 without its entry" "$cases/lost.log" \
  'Updating the earlier installation in its folder: C:\cases\lost'
run_uninstaller 'C:\cases\lost\uninstall.exe' /S
[ ! -e "$cases/lost" ] || fail "uninstall after 1.0.0 without its entry: the folder is still there"
tools="$cases/tools"

# When that folder of its own holds files too, nothing is installed.
mkdir -p "$tools/quillarch-url-handler"
echo "notes" >"$tools/quillarch-url-handler/notes.txt"
run_installer "$installer" /S '/LOG=C:\cases\busy.log' '/D=C:\cases\tools'
# The exit code of this refusal.
[ "$status" = 3 ] || fail "install into a full folder of ours: exit code $status, expected 3"
[ "$(cd "$tools/quillarch-url-handler" && ls -A)" = "notes.txt" ] ||
  fail "install into a full folder of ours: it wrote into it"
expect_absent "install into a full folder of ours" "$uninstall_key"
expect_absent "install into a full folder of ours" "$scheme_key"
log_says "install into a full folder of ours" "$cases/busy.log" \
  'Nothing was installed: this folder holds other files: C:\cases\tools\quillarch-url-handler'

# --- /D= names an empty folder that is there already: it is used and
# kept; a folder the installer made goes at uninstall, with each missing
# one above it, unless it holds a file of the user's.
reset
mkdir -p "$cases/empty"
run_installer "$installer" /S '/D=C:\cases\empty'
check_installed "install into an empty folder" 'C:\cases\empty' "$english_name" "${installer_links[@]}"
expect_folders_made "install into an empty folder" 'C:\cases\empty' 0
run_uninstaller 'C:\cases\empty\uninstall.exe' /S
[ -d "$cases/empty" ] && [ -z "$(ls -A "$cases/empty")" ] ||
  fail "uninstall from an empty folder: it is not there, empty, any more"
expect_absent "uninstall from an empty folder" "$uninstall_key"

run_installer "$installer" /S '/D=C:\cases\made\deep'
check_installed "install into a new folder" 'C:\cases\made\deep' "$english_name" "${installer_links[@]}"
expect_folders_made "install into a new folder" 'C:\cases\made\deep' 2
run_uninstaller 'C:\cases\made\deep\uninstall.exe' /S
[ ! -e "$cases/made" ] || fail "uninstall from a new folder: the folders it made are still there"
[ -d "$cases" ] || fail "uninstall from a new folder: it removed a folder it did not make"
expect_absent "uninstall from a new folder" "$uninstall_key"

run_installer "$installer" /S '/D=C:\cases\made\deep'
echo "mine" >"$cases/made/deep/notes.txt"
run_uninstaller 'C:\cases\made\deep\uninstall.exe' /S '/LOG=C:\cases\uninstall.log'
[ "$(cd "$cases/made/deep" 2>/dev/null && ls -A)" = "notes.txt" ] ||
  fail "uninstall from a new folder with a file of the user's: it is not left alone"
log_says "uninstall from a new folder with a file of the user's" "$cases/uninstall.log" \
  'The folder holds other files, so it stays: C:\cases\made\deep'
expect_absent "uninstall from a new folder with a file of the user's" "$uninstall_key"

# --- A scheme key of another program's (the launcher's own, say), with its
# icon, flags and verb: the installer writes only its three values, and the
# uninstaller takes away only those.
reset
reg_add "$scheme_key" /ve /d 'URL:quillarch'
reg_add "$scheme_key" /v 'URL Protocol' /d ''
reg_add "$scheme_key" /v EditFlags /t REG_DWORD /d 2
reg_add "$scheme_key\\DefaultIcon" /ve /d '"C:\cases\launcher\launcher.exe",1'
reg_add "$scheme_key\\shell\\open\\command" /ve /d '"C:\cases\launcher\launcher.exe" "%1"'
reg_add "$scheme_key\\shell\\repair\\command" /ve /d '"C:\cases\launcher\launcher.exe" /repair "%1"'
run_installer "$installer" /S '/LOG=C:\cases\install.log'
check_installed "install over another key" "$folder" "$english_name" "${installer_links[@]}"
expect_tree "install over another key" "$scheme_key" <<EOF
[]
@=URL:quillarch
URL Protocol=
EditFlags=dword:2
[DefaultIcon]
@="C:\\cases\\launcher\\launcher.exe",1
[shell]
[shell\\open]
[shell\\open\\command]
@="$folder\\quillarch-url-handler.exe" "%1"
[shell\\repair]
[shell\\repair\\command]
@="C:\\cases\\launcher\\launcher.exe" /repair "%1"
EOF
# The takeover, named, in the log as on the finish page, and the other
# program's icon kept.
log_is "install over another key" "$cases/install.log" <<EOF
$(first_install_start_log "$folder" "$start_menu")
quillarch: links now open this installation instead of: "C:\\cases\\launcher\\launcher.exe" "%1"
$(scheme_log HKCU "$folder" | sed '$d')
Registry value kept: $scheme_key\\DefaultIcon, (default) = "C:\\cases\\launcher\\launcher.exe",1
$(entry_log HKCU "$folder")
EOF
run_uninstaller "$folder\\uninstall.exe" /S '/LOG=C:\cases\uninstall.log'
log_is "uninstall from another key" "$cases/uninstall.log" <<EOF
$(programs_removed_log "$folder")
Registry value kept: $scheme_key\\DefaultIcon, (default) = "C:\\cases\\launcher\\launcher.exe",1
Registry value removed: $scheme_key\\shell\\open\\command, (default)
Registry key removed: $scheme_key\\shell\\open\\command
Registry key removed: $scheme_key\\shell\\open
Registry value removed: $scheme_key, URL Protocol
Registry value removed: $scheme_key, (default)
The quillarch key holds values of another program, so the key stays.
Registry key removed: $uninstall_key
Removed: $start_menu\\$check_shortcut
Removed: $folder\\uninstall.ini
Folder removed: $folder
Uninstalled: $folder
EOF
expect_tree "uninstall from another key" "$scheme_key" <<'EOF'
[]
EditFlags=dword:2
[DefaultIcon]
@="C:\cases\launcher\launcher.exe",1
[shell]
[shell\repair]
[shell\repair\command]
@="C:\cases\launcher\launcher.exe" /repair "%1"
EOF
log_says "uninstall from another key" "$cases/uninstall.log" \
  'The quillarch key holds values of another program, so the key stays.'
expect_absent "uninstall from another key" "$uninstall_key"
[ ! -e "$unix_folder" ] || fail "uninstall from another key: the install folder is still there"

# --- An upgrade goes where the first installation went: a plain /S after
# /D=, and a /D= of another folder, update the first folder; no copy is
# made elsewhere.
reset
run_installer "$installer" /S '/D=C:\cases\chosen'
echo stale >"$cases/chosen/quillarch-url-handler.exe"
run_installer "$installer" /S '/LOG=C:\cases\upgrade.log'
check_installed "plain upgrade after /D=" 'C:\cases\chosen' "$english_name" "${installer_links[@]}"
expect_our_scheme "plain upgrade after /D=" 'C:\cases\chosen'
log_says "plain upgrade after /D=" "$cases/upgrade.log" \
  'Updating the earlier installation in its folder: C:\cases\chosen'
[ ! -e "$unix_folder" ] || fail "plain upgrade after /D=: a copy went into the default folder"
echo stale >"$cases/chosen/quillarch-doctor.exe"
run_installer "$installer" /S '/D=C:\cases\elsewhere'
check_installed "upgrade with another /D=" 'C:\cases\chosen' "$english_name" "${installer_links[@]}"
expect_folders_made "upgrade with another /D=" 'C:\cases\chosen' 1
[ ! -e "$cases/elsewhere" ] || fail "upgrade with another /D=: a copy went into the other folder"

# A copy left elsewhere (as an older installer left the first one behind):
# its uninstaller removes its own files, and neither the scheme nor the
# entry, which name the installation in use.
cp -r "$cases/chosen" "$cases/orphan"
run_uninstaller 'C:\cases\orphan\uninstall.exe' /S '/LOG=C:\cases\orphan.log'
[ ! -e "$cases/orphan" ] || fail "uninstall of a stray copy: its files are still there"
check_installed "uninstall of a stray copy" 'C:\cases\chosen' "$english_name" "${installer_links[@]}"
expect_our_scheme "uninstall of a stray copy" 'C:\cases\chosen'
log_says "uninstall of a stray copy" "$cases/orphan.log" \
  'quillarch: links open a handler elsewhere, so that registration is left as it is: "C:\cases\chosen\quillarch-url-handler.exe" "%1"'
log_says "uninstall of a stray copy" "$cases/orphan.log" \
  'The entry in the list of apps names an installation in another folder, so it is left as it is: C:\cases\chosen'
run_uninstaller 'C:\cases\chosen\uninstall.exe' /S
[ ! -e "$cases/chosen" ] || fail "uninstall after the upgrades: the folder is still there"
expect_absent "uninstall after the upgrades" "$scheme_key"
expect_absent "uninstall after the upgrades" "$uninstall_key"

# --- For all users (/AllUsers): Program Files, the machine's classes and
# the machine's uninstall entry; the link followed through the machine's
# registration itself; a per-user installation beside it, which neither
# the machine's upgrade nor its uninstallation touches. Wine runs every
# program as an administrator (UserInfo says "Admin" even to a manifest of
# asInvoker), so the refusal without the rights cannot run here: its texts
# are checked in both languages instead.
reset
run_installer "$installer" /AllUsers /S '/LOG=C:\cases\machine.log'
[ "$status" = 0 ] || fail "install for all users: exit code $status"
entry_at=machine check_installed "install for all users" "$machine_folder" \
  "$english_name" "${installer_links[@]}"
scheme_at=$machine_scheme_key expect_our_scheme "install for all users" "$machine_folder"
expect_folders_made "install for all users" "$machine_folder" 1 all
expect_absent "install for all users" "$scheme_key"
expect_absent "install for all users" "$uninstall_key"
[ ! -e "$unix_folder" ] || fail "install for all users: a copy went into the user's folder"
# Every action in the log, the Start-menu entry in every user's menu.
log_is "install for all users" "$cases/machine.log" <<EOF
$(first_install_log HKLM "$machine_folder" "$machine_start_menu")
EOF
[ -f "$(winepath -u "$machine_start_menu" 2>/dev/null)/$check_shortcut" ] ||
  fail "install for all users: no Start-menu entry in $machine_start_menu"
[ ! -e "$(winepath -u "$start_menu" 2>/dev/null)/$check_shortcut" ] ||
  fail "install for all users: a Start-menu entry in the user's menu"
follow_link "the command registered for all users"
python3 "$scripts/check_installer_texts.py" "$installer" \
  '+Nothing was installed: installing for all users (/AllUsers) needs administrator rights. Run it again from a command prompt opened as administrator, or without /AllUsers for the current user only.' \
  '+설치하지 않았습니다. 모든 사용자용 설치(/AllUsers)에는 관리자 권한이 필요합니다. 관리자 권한으로 연 명령 프롬프트에서 다시 실행하거나, /AllUsers 없이 현재 사용자에게만 설치하십시오.' ||
  fail "the installer's refusal without administrator rights"
# (The folder at its end is a variable, stored as a code of its own.)
python3 "$scripts/check_installer_texts.py" "$unix_machine_folder/uninstall.exe" \
  '+Nothing was removed: this installation is for all users, and removing it needs administrator rights: ' \
  '+제거하지 않았습니다. 이 설치는 모든 사용자용이어서 제거에는 관리자 권한이 필요합니다: ' ||
  fail "the uninstaller's refusal without administrator rights"

# The user's own installation beside it, asked for by name.
run_installer "$installer" /CurrentUser /S
check_installed "install for the user beside all users'" "$folder" "$english_name" \
  "${installer_links[@]}"
expect_our_scheme "install for the user beside all users'" "$folder"
expect_folders_made "install for the user beside all users'" "$folder" 1
entry_at=machine check_installed "all users' beside the user's" "$machine_folder" \
  "$english_name" "${installer_links[@]}"
scheme_at=$machine_scheme_key expect_our_scheme "all users' beside the user's" "$machine_folder"

# The machine's upgrade goes into its own first folder, whatever /D= says,
# and leaves the user's alone; so does the user's.
echo stale >"$unix_machine_folder/quillarch-url-handler.exe"
echo stale >"$unix_folder/quillarch-doctor.exe"
cp "$unix_folder/quillarch-doctor.exe" "$work/user-doctor-before.exe"
run_installer "$installer" /AllUsers /S '/LOG=C:\cases\machine-upgrade.log' '/D=C:\cases\elsewhere'
entry_at=machine check_installed "upgrade for all users" "$machine_folder" \
  "$english_name" "${installer_links[@]}"
log_says "upgrade for all users" "$cases/machine-upgrade.log" \
  "Updating the earlier installation in its folder: $machine_folder"
[ ! -e "$cases/elsewhere" ] || fail "upgrade for all users: a copy went into the /D= folder"
cmp -s "$work/user-doctor-before.exe" "$unix_folder/quillarch-doctor.exe" ||
  fail "upgrade for all users: it wrote into the user's installation"
expect_our_scheme "the user's, after all users' upgrade" "$folder"
run_installer "$installer" /S
check_installed "the user's upgrade beside all users'" "$folder" "$english_name" \
  "${installer_links[@]}"
entry_at=machine check_installed "all users', after the user's upgrade" "$machine_folder" \
  "$english_name" "${installer_links[@]}"

# Each uninstaller removes its own installation and nothing of the other;
# the machine's leaves the users' request logs and settings.
put_user_data
run_uninstaller "$machine_folder\\uninstall.exe" /S '/LOG=C:\cases\machine-uninstall.log'
expect_user_data "uninstall for all users" kept
[ ! -e "$unix_machine_folder" ] || fail "uninstall for all users: the install folder is still there"
[ -d "$(dirname "$unix_machine_folder")" ] || fail "uninstall for all users: Program Files went too"
expect_absent "uninstall for all users" "$machine_scheme_key"
expect_absent "uninstall for all users" "$machine_uninstall_key"
[ ! -e "$(winepath -u "$machine_start_menu" 2>/dev/null)/$check_shortcut" ] ||
  fail "uninstall for all users: the Start-menu entry is still there"
[ -f "$(winepath -u "$start_menu" 2>/dev/null)/$check_shortcut" ] ||
  fail "uninstall for all users: the user's Start-menu entry went too"
check_installed "the user's, after all users' uninstall" "$folder" "$english_name" \
  "${installer_links[@]}"
expect_our_scheme "the user's, after all users' uninstall" "$folder"
run_installer "$installer" /AllUsers /S
run_uninstaller "$folder\\uninstall.exe" /S '/LOG=C:\cases\uninstall.log'
[ ! -e "$unix_folder" ] || fail "the user's uninstall beside all users': the install folder is still there"
# The user's links now open the machine's copy, which goes on with them.
expect_user_data "the user's uninstall beside all users'" kept
log_says "the user's uninstall beside all users'" "$cases/uninstall.log" \
  "quillarch: links still open a handler elsewhere, which goes on using this user's request log and settings, so they stay: \"$machine_folder\\quillarch-url-handler.exe\" \"%1\""
expect_absent "the user's uninstall beside all users'" "$scheme_key"
expect_absent "the user's uninstall beside all users'" "$uninstall_key"
entry_at=machine check_installed "all users', after the user's uninstall" "$machine_folder" \
  "$english_name" "${installer_links[@]}"
scheme_at=$machine_scheme_key expect_our_scheme "all users', after the user's uninstall" "$machine_folder"
run_uninstaller "$machine_folder\\uninstall.exe" /S
expect_absent "uninstall for all users, again" "$machine_scheme_key"
expect_absent "uninstall for all users, again" "$machine_uninstall_key"

# /D= for all users names a folder with the user's own installation in it:
# that is not the machine's to take over, so the machine's goes into a
# folder of its own inside it. Another program's machine key keeps its
# values, and a registration that the machine's uninstaller finds pointing
# at another copy stays, as for the user's.
reset
run_installer_line '/S /D=C:\Program Files\cases\shared'
reg_add "$machine_scheme_key" /v EditFlags /t REG_DWORD /d 2
reg_add "$machine_scheme_key\\DefaultIcon" /ve /d '"C:\cases\launcher\launcher.exe",1'
run_installer_line '/AllUsers /S /LOG=C:\cases\machine.log /D=C:\Program Files\cases\shared'
entry_at=machine check_installed "install for all users over the user's folder" \
  'C:\Program Files\cases\shared\quillarch-url-handler' "$english_name" "${installer_links[@]}"
expect_folders_made "install for all users over the user's folder" \
  'C:\Program Files\cases\shared\quillarch-url-handler' 1 all
log_says "install for all users over the user's folder" "$cases/machine.log" \
  'The chosen folder is not empty, so this installs into a quillarch-url-handler folder inside it: C:\Program Files\cases\shared\quillarch-url-handler'
cmp -s "$handler" "$program_files/cases/shared/quillarch-url-handler.exe" &&
  [ -f "$program_files/cases/shared/uninstall.exe" ] && [ -f "$program_files/cases/shared/uninstall.ini" ] ||
  fail "install for all users over the user's folder: the user's files changed"
expect_folders_made "the user's, under all users' folder" 'C:\Program Files\cases\shared' 2
expect_our_scheme "the user's, under all users' folder" 'C:\Program Files\cases\shared'
expect_tree "install for all users over another key" "$machine_scheme_key" <<'EOF2'
[]
@=URL:quillarch
URL Protocol=
EditFlags=dword:2
[DefaultIcon]
@="C:\cases\launcher\launcher.exe",1
[shell]
[shell\open]
[shell\open\command]
@="C:\Program Files\cases\shared\quillarch-url-handler\quillarch-url-handler.exe" "%1"
EOF2
reg_add "$machine_scheme_key\\shell\\open\\command" /ve /d '"C:\cases\launcher\launcher.exe" "%1"'
run_uninstaller 'C:\Program Files\cases\shared\quillarch-url-handler\uninstall.exe' /S '/LOG=C:\cases\machine-uninstall.log'
[ ! -e "$program_files/cases/shared/quillarch-url-handler" ] ||
  fail "uninstall for all users from the user's folder: its folder is still there"
expect_absent "uninstall for all users from the user's folder" "$machine_uninstall_key"
expect_tree "uninstall for all users from another key" "$machine_scheme_key" <<'EOF2'
[]
@=URL:quillarch
URL Protocol=
EditFlags=dword:2
[DefaultIcon]
@="C:\cases\launcher\launcher.exe",1
[shell]
[shell\open]
[shell\open\command]
@="C:\cases\launcher\launcher.exe" "%1"
EOF2
log_says "uninstall for all users from another key" "$cases/machine-uninstall.log" \
  'quillarch: links open a handler elsewhere, so that registration is left as it is: "C:\cases\launcher\launcher.exe" "%1"'
check_installed "the user's, after all users' uninstall in its folder" 'C:\Program Files\cases\shared' \
  "$english_name" "${installer_links[@]}"
expect_our_scheme "the user's, after all users' uninstall in its folder" 'C:\Program Files\cases\shared'
run_uninstaller 'C:\Program Files\cases\shared\uninstall.exe' /S

# --- For all users only inside a Program Files folder, as the system
# resolves the folder: any other /D= exits with 4 and changes nothing, its
# honest twins install, each by the folder it resolves to. Wine maps a Unix
# symbolic link in the prefix as a link that the system follows, in both
# directions: out of Program Files, and into it from a folder any user
# could point elsewhere.
reset
mkdir -p "$cases/outside" "$program_files/cases/real" "$drive_c/Program Files Evil"
ln -s "$cases/outside" "$program_files/cases/out-link"
ln -s "$program_files/cases/real" "$cases/in-link"
while IFS='|' read -r asked verdict where; do
  what="/AllUsers /D=$asked"
  run_installer_line "/AllUsers /S /LOG=C:\\cases\\machine.log /D=$asked"
  if [ "$verdict" = refused ]; then
    [ "$status" = 4 ] || fail "$what: exit code $status, expected 4"
    log_says "$what" "$cases/machine.log" \
      "Nothing was installed: an installation for all users (/AllUsers) goes only inside a Program Files folder, which only administrators may change, and this folder lies outside: $where"
    [ -z "$(ls -A "$cases/outside")" ] || fail "$what: it wrote into $cases/outside"
    [ ! -e "$drive_c/users/Public/qh" ] && [ -z "$(ls -A "$drive_c/Program Files Evil")" ] &&
      [ ! -e "$cases/escape" ] || fail "$what: it made a folder"
    expect_absent "$what" "$machine_scheme_key"
    expect_absent "$what" "$machine_uninstall_key"
  else
    [ "$status" = 0 ] || fail "$what: exit code $status"
    entry_at=machine check_installed "$what" "$where" "$english_name" "${installer_links[@]}"
    scheme_at=$machine_scheme_key expect_our_scheme "$what" "$where"
    run_uninstaller "$where\\uninstall.exe" /S
    [ ! -e "$(winepath -u "$where" 2>/dev/null)" ] || fail "$what: uninstall left the folder"
    expect_absent "$what, uninstalled" "$machine_uninstall_key"
  fi
  rm -f "$cases/machine.log"
done <<'EOF'
C:\users\Public\qh|refused|C:\users\Public\qh (resolved: C:\users\Public\qh)
C:\Program Files Evil\x|refused|C:\Program Files Evil\x (resolved: C:\Program Files Evil\x)
C:\Program Files\..\cases\escape|refused|C:\cases\escape (resolved: C:\cases\escape)
C:\Program Files\cases\out-link\qh|refused|C:\Program Files\cases\out-link\qh (resolved: C:\cases\outside\qh)
C:\Program Files\cases\new\deep|installs|C:\Program Files\cases\new\deep
C:\Program Files (x86)\cases\qh|installs|C:\Program Files (x86)\cases\qh
C:\Program Files\cases\..\cases\dots|installs|C:\Program Files\cases\dots
C:\cases\in-link\qh|installs|C:\Program Files\cases\real\qh
EOF
# The refusal as a Korean user reads it.
LC_ALL=ko_KR.UTF-8 run_installer_line '/AllUsers /S /LOG=C:\cases\machine-ko.log /D=C:\users\Public\qh'
[ "$status" = 4 ] || fail "Korean /AllUsers outside Program Files: exit code $status, expected 4"
log_says "Korean /AllUsers outside Program Files" "$cases/machine-ko.log" \
  '설치하지 않았습니다. 모든 사용자용 설치(/AllUsers)는 관리자만 바꿀 수 있는 Program Files 폴더 안에만 할 수 있는데, 이 폴더는 그 밖에 있습니다: C:\users\Public\qh (실제 위치: C:\users\Public\qh)'
[ ! -e "$drive_c/users/Public/qh" ] || fail "Korean /AllUsers outside Program Files: it made the folder"

# --- Upgrades of an installation as 1.0.0 left it. The user's goes in
# place and removes the request logs 1.0.0 wrote, which hold links in clear;
# an upgrade from this version keeps the logs it finds.
reset
put_earlier_installation "$folder" current
put_user_data
run_installer "$installer" /S '/LOG=C:\cases\upgrade.log'
[ "$status" = 0 ] || fail "upgrade of 1.0.0: exit code $status"
check_installed "upgrade of 1.0.0" "$folder" "$english_name" "${installer_links[@]}"
expect_folders_made "upgrade of 1.0.0" "$folder" 1
log_says "upgrade of 1.0.0" "$cases/upgrade.log" \
  "Updating the earlier installation in its folder: $folder"
log_says "upgrade of 1.0.0" "$cases/upgrade.log" \
  "The request log of the earlier version holds links in clear, so it was removed: $log_folder"
[ ! -e "$unix_log_folder" ] || fail "upgrade of 1.0.0: the request log folder is still there"
export_expected_key "$settings_key" "$work/tree.reg" || fail "upgrade of 1.0.0: the settings went too"
put_user_data
run_installer "$installer" /S '/LOG=C:\cases\upgrade-again.log'
check_installed "upgrade of this version" "$folder" "$english_name" "${installer_links[@]}"
expect_user_data "upgrade of this version" kept
run_uninstaller "$folder\\uninstall.exe" /S

# The machine's, where 1.0.0 let it go outside Program Files, is not
# upgraded: the installer exits with 5, names the fix and changes nothing.
# Its twin in Program Files is upgraded in place.
reset
put_earlier_installation 'C:\users\Public\qh' all
snapshot "$drive_c/users/Public/qh" >"$work/earlier-before.txt"
run_installer "$installer" /AllUsers /S '/LOG=C:\cases\machine-upgrade.log'
[ "$status" = 5 ] || fail "upgrade of 1.0.0 for all users outside Program Files: exit code $status, expected 5"
snapshot "$drive_c/users/Public/qh" | cmp -s - "$work/earlier-before.txt" ||
  fail "upgrade of 1.0.0 for all users outside Program Files: its files changed"
wine reg query "$machine_uninstall_key" /v DisplayVersion </dev/null 2>/dev/null | grep -q '1\.0\.0' ||
  fail "upgrade of 1.0.0 for all users outside Program Files: its entry changed"
expect_absent "upgrade of 1.0.0 for all users outside Program Files" "$machine_scheme_key"
[ ! -e "$unix_machine_folder" ] ||
  fail "upgrade of 1.0.0 for all users outside Program Files: it installed into Program Files"
log_says "upgrade of 1.0.0 for all users outside Program Files" "$cases/machine-upgrade.log" \
  'Nothing was installed: the earlier installation for all users lies outside Program Files, where other users may change its files: C:\users\Public\qh'
log_says "upgrade of 1.0.0 for all users outside Program Files" "$cases/machine-upgrade.log" \
  'Uninstall it first (from the list of apps, or with uninstall.exe in that folder), then install again.'
LC_ALL=ko_KR.UTF-8 run_installer "$installer" /AllUsers /S '/LOG=C:\cases\machine-upgrade-ko.log'
[ "$status" = 5 ] || fail "Korean upgrade of 1.0.0 for all users outside Program Files: exit code $status, expected 5"
log_says "Korean upgrade of 1.0.0 for all users outside Program Files" "$cases/machine-upgrade-ko.log" \
  '설치하지 않았습니다. 이전의 모든 사용자용 설치가 Program Files 밖에 있어 다른 사용자도 그 파일을 바꿀 수 있습니다: C:\users\Public\qh'
snapshot "$drive_c/users/Public/qh" | cmp -s - "$work/earlier-before.txt" ||
  fail "Korean upgrade of 1.0.0 for all users outside Program Files: its files changed"
reset
put_earlier_installation "$machine_folder" all
run_installer "$installer" /AllUsers /S
[ "$status" = 0 ] || fail "upgrade of 1.0.0 for all users: exit code $status"
entry_at=machine check_installed "upgrade of 1.0.0 for all users" "$machine_folder" \
  "$english_name" "${installer_links[@]}"
expect_folders_made "upgrade of 1.0.0 for all users" "$machine_folder" 1 all
run_uninstaller "$machine_folder\\uninstall.exe" /S
[ ! -e "$unix_machine_folder" ] || fail "uninstall after the upgrade of 1.0.0 for all users: its folder is still there"

# --- The user's entry names a folder of another program's (its own
# uninstall.ini among the files): the upgrade does not follow it but
# installs as a first installation, says so, and the other program's
# files stay byte for byte through the installation and the uninstallation.
reset
foreign="$cases/foreign"
mkdir -p "$foreign"
cp "$work/foreign-uninstall.exe" "$foreign/uninstall.exe"
printf '[uninstall]\r\nfolders_made=0\r\n' >"$foreign/uninstall.ini"
echo "another program" >"$foreign/quillarch-doctor.exe"
snapshot "$foreign" >"$work/foreign-before.txt"
reg_add "$uninstall_key" /v InstallLocation /d 'C:\cases\foreign'
run_installer "$installer" /S '/LOG=C:\cases\install.log'
[ "$status" = 0 ] || fail "install beside a foreign entry: exit code $status"
check_installed "install beside a foreign entry" "$folder" "$english_name" "${installer_links[@]}"
log_says "install beside a foreign entry" "$cases/install.log" \
  'The entry in the list of apps names a folder that holds no installation of ours, so this installs as a first installation: C:\cases\foreign'
snapshot "$foreign" | cmp -s - "$work/foreign-before.txt" ||
  fail "install beside a foreign entry: the other program's files changed"
run_uninstaller "$folder\\uninstall.exe" /S
snapshot "$foreign" | cmp -s - "$work/foreign-before.txt" ||
  fail "uninstall beside a foreign entry: the other program's files changed"
expect_absent "uninstall beside a foreign entry" "$uninstall_key"

# --- A file of ours that cannot be removed (here a folder by the doctor's
# name): the record stays, so that the folder is still known as ours.
reset
run_installer "$installer" /S
rm "$unix_folder/quillarch-doctor.exe"
mkdir -p "$unix_folder/quillarch-doctor.exe"
echo busy >"$unix_folder/quillarch-doctor.exe/in-use"
run_uninstaller "$folder\\uninstall.exe" /S '/LOG=C:\cases\uninstall.log'
[ "$(cd "$unix_folder" 2>/dev/null && ls -A | tr '\n' ' ')" = "quillarch-doctor.exe uninstall.ini " ] ||
  fail "uninstall with a file in use: left [$(cd "$unix_folder" 2>/dev/null && ls -A | tr '\n' ' ')]"
log_says "uninstall with a file in use" "$cases/uninstall.log" \
  "Not every file of ours could be removed, so the installation's record (uninstall.ini) and its folder stay: $folder"

# --- Installers built here: with both links and a stand-in for the
# signing command, which marks the file it is given; with the about link
# alone and no signing.
builds="$work/builds"
rm -rf "$builds"
mkdir -p "$builds"
cat >"$builds/stand-in-signer.sh" <<'SH'
# Records the file it is given and appends a mark to it, as a signature is
# appended.
printf '%s\n' "$2" >>"$1"
printf 'stand-in signature' >>"$2"
SH
build() {  # output, defines...
  local out=$1
  shift
  makensis -V2 -WX "-DVERSION=$version" "-DHANDLER=$handler" \
    "-DDOCTOR=$doctor" "-DICON=$icon" "-DOUTFILE=$out" "$@" "$scripts/installer.nsi" \
    >"$builds/makensis-output.txt" 2>&1 ||
    fail "makensis $*: $(cat "$builds/makensis-output.txt")"
}
ends_with_mark() {
  tail -c 18 "$1" 2>/dev/null | cmp -s - <(printf 'stand-in signature')
}
signed_help='https://help.quillarch.example/links?lang=ko&topic=install'
signed_about='https://quillarch.example/url-handler'
build "$builds/signed-setup.exe" "-DHELP_LINK=$signed_help" \
  "-DABOUT_URL=$signed_about" \
  "-DSIGN_COMMAND=sh $builds/stand-in-signer.sh $builds/signed.txt"
build "$builds/about-setup.exe" "-DABOUT_URL=$signed_about"

reset
ends_with_mark "$builds/signed-setup.exe" || fail "the signing command did not run on the installer"
# First the uninstaller, in a file of makensis' own, then the installer.
signed=$(cat "$builds/signed.txt" 2>/dev/null || true)
[ "$(wc -l <<<"$signed")" = 2 ] && [ "$(tail -n 1 <<<"$signed")" = "$builds/signed-setup.exe" ] ||
  fail "the signing command ran on [$signed], expected the uninstaller and the installer"
run_installer "$builds/signed-setup.exe" /S
check_installed "install with the links" "$folder" "$english_name" \
  "HelpLink=$signed_help" "URLInfoAbout=$signed_about"
ends_with_mark "$unix_folder/uninstall.exe" ||
  fail "install with signing: the uninstaller it wrote is not the signed one"
run_uninstaller "$folder\\uninstall.exe" /S
[ ! -e "$unix_folder" ] || fail "signed uninstaller: the install folder is still there"
expect_absent "signed uninstaller" "$scheme_key"
expect_absent "signed uninstaller" "$uninstall_key"

ends_with_mark "$builds/about-setup.exe" && fail "an installer built without signing was signed"
run_installer "$builds/about-setup.exe" /S
check_installed "install with the about link" "$folder" "$english_name" \
  "URLInfoAbout=$signed_about"
ends_with_mark "$unix_folder/uninstall.exe" &&
  fail "install without signing: the uninstaller it wrote was signed"
# An upgrade by a build without the link leaves none of the earlier build's.
run_installer "$installer" /S
check_installed "upgrade without the about link" "$folder" "$english_name" \
  "${installer_links[@]}"
run_uninstaller "$folder\\uninstall.exe" /S
expect_absent "uninstall after the links" "$uninstall_key"

# --- An older setup over a newer installation (by the entry's version,
# compared part by part as numbers: 1.10.0 is newer than 1.9.0) exits with
# 7 and changes nothing; with /AllowDowngrade it installs, and says so; the
# same version again installs in place.
newer_version=1.10.0
makensis -V2 -WX "-DVERSION=$newer_version" "-DHANDLER=$handler" "-DDOCTOR=$doctor" \
  "-DICON=$icon" "-DOUTFILE=$builds/newer-setup.exe" "$scripts/installer.nsi" \
  >"$builds/makensis-output.txt" 2>&1 ||
  fail "makensis $newer_version: $(cat "$builds/makensis-output.txt")"
reset
run_installer "$builds/newer-setup.exe" /S
[ "$status" = 0 ] || fail "install of $newer_version: exit code $status"
snapshot "$unix_folder" >"$work/newer-before.txt"
export_expected_key "$uninstall_key" "$work/newer-entry-before.reg" || fail "install of $newer_version: no entry"
export_expected_key "$scheme_key" "$work/newer-scheme-before.reg" || fail "install of $newer_version: no scheme"
run_installer "$installer" /S '/LOG=C:\cases\downgrade.log'
[ "$status" = 7 ] || fail "older setup over $newer_version: exit code $status, expected 7"
log_is "older setup over $newer_version" "$cases/downgrade.log" <<EOF
Nothing was installed: a newer version ($newer_version) is installed already: $folder
To go back to this version ($version) on purpose, run it with /AllowDowngrade.
EOF
snapshot "$unix_folder" | cmp -s - "$work/newer-before.txt" ||
  fail "older setup over $newer_version: the files changed"
export_key "$uninstall_key" "$work/tree.reg" && cmp -s "$work/tree.reg" "$work/newer-entry-before.reg" ||
  fail "older setup over $newer_version: the entry changed"
export_key "$scheme_key" "$work/tree.reg" && cmp -s "$work/tree.reg" "$work/newer-scheme-before.reg" ||
  fail "older setup over $newer_version: the scheme changed"
run_installer "$installer" /S /AllowDowngrade '/LOG=C:\cases\downgrade.log'
[ "$status" = 0 ] || fail "/AllowDowngrade over $newer_version: exit code $status"
check_installed "/AllowDowngrade over $newer_version" "$folder" "$english_name" "${installer_links[@]}"
log_says "/AllowDowngrade over $newer_version" "$cases/downgrade.log" \
  "/AllowDowngrade: the newer version ($newer_version) is replaced with this version ($version)."
log_says "/AllowDowngrade over $newer_version" "$cases/downgrade.log" \
  "Updating the earlier installation in its folder: $folder"
# The same version: in place, no refusal.
rm -f "$cases/again.log"
run_installer "$installer" /S '/LOG=C:\cases\again.log'
[ "$status" = 0 ] || fail "the same version again: exit code $status"
check_installed "the same version again" "$folder" "$english_name" "${installer_links[@]}"
log_says "the same version again" "$cases/again.log" \
  "Updating the earlier installation in its folder: $folder"
# A Korean user's installation over it renames the Start-menu entry.
LC_ALL=ko_KR.UTF-8 run_installer "$installer" /S
[ -f "$(winepath -u "$start_menu" 2>/dev/null)/$korean_check_shortcut" ] &&
  [ ! -e "$(winepath -u "$start_menu" 2>/dev/null)/$check_shortcut" ] ||
  fail "Korean upgrade: the Start-menu entry is not the Korean one alone"
run_uninstaller "$folder\\uninstall.exe" /S
[ ! -e "$(winepath -u "$start_menu" 2>/dev/null)/$korean_check_shortcut" ] ||
  fail "uninstall after the Korean upgrade: the Start-menu entry is still there"
[ ! -e "$unix_folder" ] || fail "uninstall after the downgrade: the folder is still there"

# The same installer from the same programs with other file times (and
# another output folder) is the same, byte for byte.
mkdir -p "$builds/early" "$builds/late"
cp "$handler" "$builds/early/handler.exe"
cp "$doctor" "$builds/early/doctor.exe"
cp "$handler" "$builds/late/handler.exe"
cp "$doctor" "$builds/late/doctor.exe"
touch -d '2001-02-03 04:05:06' "$builds/early/"*.exe
touch -d '2031-12-30 23:59:58' "$builds/late/"*.exe
for when in early late; do
  makensis -V2 -WX "-DVERSION=$version" "-DHANDLER=$builds/$when/handler.exe" \
    "-DDOCTOR=$builds/$when/doctor.exe" "-DICON=$icon" \
    "-DOUTFILE=$builds/$when/quillarch-setup.exe" \
    "$scripts/installer.nsi" >"$builds/makensis-output.txt" 2>&1 ||
    fail "makensis ($when): $(cat "$builds/makensis-output.txt")"
done
cmp -s "$builds/early/quillarch-setup.exe" "$builds/late/quillarch-setup.exe" ||
  fail "two builds from the same programs of other times differ"

echo "installer: $(stat -c %s "$installer") bytes"
if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "installer: all checks passed"
