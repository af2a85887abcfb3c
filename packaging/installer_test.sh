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
#                     [HELP_LINK=<url>] [ABOUT_URL=<url>]
# The last two give the links the installer under test was built with; an
# empty or missing one means none.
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
help_link=
about_url=
for arg in "${@:7}"; do
  case $arg in
    HELP_LINK=*) help_link=${arg#HELP_LINK=} ;;
    ABOUT_URL=*) about_url=${arg#ABOUT_URL=} ;;
    *) echo "unknown argument: $arg" >&2; exit 2 ;;
  esac
done

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# The browser policy samples for administrators: they parse, and the
# README shows them as they are.
python3 "$scripts/check_policies.py" "$scripts/../README.md" "$scripts/policies" ||
  fail "the policy samples"

export WINEPREFIX="$work/wine-prefix"
export WINEARCH=win64
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
# The installer's language follows the user's: English here, Korean where
# a case runs under ko_KR.
export LC_ALL=C.UTF-8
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
machine_scheme_key='HKLM\Software\Classes\quillarch'
machine_uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\quillarch-url-handler'
english_name='quillarch URL launch handler'
korean_name='quillarch 링크 처리기'

local_app_data=$(wine cmd /c 'echo %LOCALAPPDATA%' </dev/null | tr -d '\r')
folder="$local_app_data\\Programs\\quillarch-url-handler"
unix_folder=$(winepath -u "$folder" 2>/dev/null)
programs=$(dirname "$unix_folder")
drive_c="$WINEPREFIX/drive_c"
# Every case's own folders and logs lie below C:\cases.
cases="$drive_c/cases"
machine_folder='C:\Program Files\quillarch-url-handler'
unix_machine_folder=$(winepath -u "$machine_folder" 2>/dev/null)
echo "install folder: $folder"

# Runs an installer, which has ended when wine returns; its exit code is
# left in $status.
run_installer() {
  status=0
  wine "$@" </dev/null >"$work/run-output.txt" 2>&1 || status=$?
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

# Checks the whole tree below a key against the one on standard input (see
# check_reg_tree.py).
expect_tree() {  # what, key
  if export_key "$2" "$work/tree.reg"; then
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
  if export_key "$key" "$work/uninstall.reg"; then
    local size
    size=$(cat "$dir"/* 2>/dev/null | wc -c || true)
    (cd "$scripts" && python3 check_uninstall_entry.py "${machine[@]}" \
      "$work/uninstall.reg" "$win" "$version" "$size" "$name" "$@") ||
      fail "$what: uninstall entry"
  else
    fail "$what: the uninstall entry was not written"
  fi
}

# How many folders the installation made, and for whom, as its record says.
expect_folders_made() {  # what, install folder, count, [users]
  local dir line= users=
  dir=$(winepath -u "$2" 2>/dev/null)
  if [ -f "$dir/uninstall.ini" ]; then
    line=$(tr -d '\r' <"$dir/uninstall.ini" | grep '^folders_made=' || true)
    users=$(tr -d '\r' <"$dir/uninstall.ini" | grep '^users=' || true)
  fi
  [ "$line" = "folders_made=$3" ] ||
    fail "$1: the record of $2 says [$line], expected folders_made=$3"
  [ "$users" = "users=${4:-current}" ] ||
    fail "$1: the record of $2 says [$users], expected users=${4:-current}"
}

# The installers and uninstallers write what they report, with "/LOG=", as
# UTF-16 text.
log_says() {  # what, Unix path of the log, text
  iconv -f UTF-16 -t UTF-8 "$2" 2>/dev/null | tr -d '\r' | grep -qxF -- "$3" ||
    fail "$1: the log does not say [$3]; it says [$(iconv -f UTF-16 -t UTF-8 "$2" 2>/dev/null | tr -d '\r')]"
}

# Nothing of ours, neither in the default folder nor in the registry; the
# cases' own folders are made afresh.
reset() {
  rm -rf "$unix_folder" "$unix_machine_folder" "$cases"
  local key
  for key in "$scheme_key" "$uninstall_key" "$machine_scheme_key" \
    "$machine_uninstall_key"; do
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

run_installer "$installer" /S
[ "$status" = 0 ] || fail "install: exit code $status"
check_installed "install" "$folder" "$english_name" "${installer_links[@]}"
expect_our_scheme "install" "$folder"
# The Programs folder was there: only the installation's own was made.
expect_folders_made "install" "$folder" 1
# Our branding line, in both languages, in place of the stock one, in the
# installer and in the uninstaller it wrote.
for exe in "$installer" "$unix_folder/uninstall.exe"; do
  python3 "$scripts/check_installer_texts.py" "$exe" \
    "+Quillarch · quillarch URL launch handler $version" \
    "+Quillarch · quillarch 링크 처리기 $version" \
    '-Nullsoft Install System' || fail "the branding of $(basename "$exe")"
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
run_installer "$installer" /S
check_installed "upgrade" "$folder" "$english_name" "${installer_links[@]}"
expect_our_scheme "upgrade" "$folder"
expect_folders_made "upgrade" "$folder" 1

run_uninstaller "$folder\\uninstall.exe" /S
[ ! -e "$unix_folder" ] || fail "uninstall: the install folder is still there"
[ -d "$programs" ] || fail "uninstall: the user's Programs folder went too"
[ -f "$programs/other-program/file.txt" ] ||
  fail "uninstall: it removed something that is not ours"
expect_absent "uninstall" "$scheme_key"
expect_absent "uninstall" "$uninstall_key"
rm -rf "$programs/other-program"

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
LC_ALL=ko_KR.UTF-8 run_uninstaller "$folder\\uninstall.exe" /S '/LOG=C:\cases\uninstall.log'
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

# --- /D= names a folder that holds another program, its uninstall.exe
# among them: ours goes into a folder of its own inside it, and theirs stays
# byte for byte.
reset
tools="$cases/tools"
mkdir -p "$tools"
head -c 4096 /dev/urandom >"$work/foreign-uninstall.exe"
cp "$work/foreign-uninstall.exe" "$tools/uninstall.exe"
echo "another program" >"$tools/readme.txt"
run_installer "$installer" /S '/LOG=C:\cases\install.log' '/D=C:\cases\tools'
cmp -s "$work/foreign-uninstall.exe" "$tools/uninstall.exe" ||
  fail "install into a full folder: the other program's uninstall.exe changed"
check_installed "install into a full folder" 'C:\cases\tools\quillarch-url-handler' \
  "$english_name" "${installer_links[@]}"
expect_folders_made "install into a full folder" 'C:\cases\tools\quillarch-url-handler' 1
log_says "install into a full folder" "$cases/install.log" \
  'The chosen folder is not empty, so this installs into a quillarch-url-handler folder inside it: C:\cases\tools\quillarch-url-handler'
run_uninstaller 'C:\cases\tools\quillarch-url-handler\uninstall.exe' /S
[ "$(cd "$tools" && ls -A | tr '\n' ' ')" = "readme.txt uninstall.exe " ] ||
  fail "uninstall from a full folder: left $(cd "$tools" && ls -A | tr '\n' ' ')"
cmp -s "$work/foreign-uninstall.exe" "$tools/uninstall.exe" ||
  fail "uninstall from a full folder: the other program's uninstall.exe changed"
expect_absent "uninstall from a full folder" "$uninstall_key"
expect_absent "uninstall from a full folder" "$scheme_key"

# When that folder of its own holds files too, nothing is installed.
mkdir -p "$tools/quillarch-url-handler"
echo "notes" >"$tools/quillarch-url-handler/notes.txt"
run_installer "$installer" /S '/LOG=C:\cases\busy.log' '/D=C:\cases\tools'
# NSIS's exit code for an installation the script refused.
[ "$status" = 2 ] || fail "install into a full folder of ours: exit code $status, expected 2"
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
reg_add() { wine reg add "$@" /f </dev/null >/dev/null 2>&1 || fail "reg add $*"; }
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
log_says "install over another key" "$cases/install.log" \
  'quillarch: links now open this installation instead of: "C:\cases\launcher\launcher.exe" "%1"'
run_uninstaller "$folder\\uninstall.exe" /S '/LOG=C:\cases\uninstall.log'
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

# Each uninstaller removes its own installation and nothing of the other.
run_uninstaller "$machine_folder\\uninstall.exe" /S '/LOG=C:\cases\machine-uninstall.log'
[ ! -e "$unix_machine_folder" ] || fail "uninstall for all users: the install folder is still there"
[ -d "$(dirname "$unix_machine_folder")" ] || fail "uninstall for all users: Program Files went too"
expect_absent "uninstall for all users" "$machine_scheme_key"
expect_absent "uninstall for all users" "$machine_uninstall_key"
check_installed "the user's, after all users' uninstall" "$folder" "$english_name" \
  "${installer_links[@]}"
expect_our_scheme "the user's, after all users' uninstall" "$folder"
run_installer "$installer" /AllUsers /S
run_uninstaller "$folder\\uninstall.exe" /S
[ ! -e "$unix_folder" ] || fail "the user's uninstall beside all users': the install folder is still there"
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
run_installer "$installer" /S '/D=C:\cases\shared'
reg_add "$machine_scheme_key" /v EditFlags /t REG_DWORD /d 2
reg_add "$machine_scheme_key\\DefaultIcon" /ve /d '"C:\cases\launcher\launcher.exe",1'
run_installer "$installer" /AllUsers /S '/LOG=C:\cases\machine.log' '/D=C:\cases\shared'
entry_at=machine check_installed "install for all users over the user's folder" \
  'C:\cases\shared\quillarch-url-handler' "$english_name" "${installer_links[@]}"
expect_folders_made "install for all users over the user's folder" \
  'C:\cases\shared\quillarch-url-handler' 1 all
log_says "install for all users over the user's folder" "$cases/machine.log" \
  'The chosen folder is not empty, so this installs into a quillarch-url-handler folder inside it: C:\cases\shared\quillarch-url-handler'
cmp -s "$handler" "$cases/shared/quillarch-url-handler.exe" &&
  [ -f "$cases/shared/uninstall.exe" ] && [ -f "$cases/shared/uninstall.ini" ] ||
  fail "install for all users over the user's folder: the user's files changed"
expect_folders_made "the user's, under all users' folder" 'C:\cases\shared' 1
expect_our_scheme "the user's, under all users' folder" 'C:\cases\shared'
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
@="C:\cases\shared\quillarch-url-handler\quillarch-url-handler.exe" "%1"
EOF2
reg_add "$machine_scheme_key\\shell\\open\\command" /ve /d '"C:\cases\launcher\launcher.exe" "%1"'
run_uninstaller 'C:\cases\shared\quillarch-url-handler\uninstall.exe' /S '/LOG=C:\cases\machine-uninstall.log'
[ ! -e "$cases/shared/quillarch-url-handler" ] ||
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
check_installed "the user's, after all users' uninstall in its folder" 'C:\cases\shared' \
  "$english_name" "${installer_links[@]}"
expect_our_scheme "the user's, after all users' uninstall in its folder" 'C:\cases\shared'
run_uninstaller 'C:\cases\shared\uninstall.exe' /S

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
    "-DDOCTOR=$doctor" "-DOUTFILE=$out" "$@" "$scripts/installer.nsi" \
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
    "-DDOCTOR=$builds/$when/doctor.exe" "-DOUTFILE=$builds/$when/quillarch-setup.exe" \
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
