#!/usr/bin/env bash
# Signs copies of the built handler, doctor and installer with
# scripts/sign.sh and a throwaway certificate (make_test_certificate.sh),
# time-stamped by a server of the test's own on the loopback, and checks:
# every signature verifies against the test CA and not against another CA;
# a flipped byte fails the check; removing the signature gives back the
# built program; refused or failed signings leave the file as it was; the
# signed programs still run under Wine. Then it configures a build of its
# own with the signing variables set, and checks that the programs are
# signed after linking, that makensis signs the installer and the
# uninstaller it installs, and that a failed signing leaves no program
# behind for the next build to take as done.
#   signing_test.sh <source folder> <work folder> <handler.exe> <doctor.exe>
#                   <installer.exe> <version>
# The Wine prefix lives in the work folder and is kept for the next run.
set -euo pipefail

source=$(realpath "$1")
mkdir -p "$2"
work=$(realpath "$2")
built_handler=$(realpath "$3")
built_doctor=$(realpath "$4")
built_installer=$(realpath "$5")
version=$6
here=$(cd "$(dirname "$0")" && pwd)
sign="$source/scripts/sign.sh"

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

certs="$work/certificate"
bash "$here/make_test_certificate.sh" "$certs"
export no_proxy=127.0.0.1 NO_PROXY=127.0.0.1
unset QUILLARCH_SIGN_PKCS12 QUILLARCH_SIGN_PASSWORD QUILLARCH_SIGN_TIMESTAMP_URL

server_pid=""
cleanup() {
  [ -z "$server_pid" ] || kill "$server_pid" 2>/dev/null || true
  [ -z "${WINEPREFIX:-}" ] || wineserver -k 2>/dev/null || true
}
trap cleanup EXIT
python3 "$here/timestamp_server.py" "$certs" >"$work/timestamp-port.txt" \
  2>"$work/timestamp-server.txt" &
server_pid=$!
for _ in $(seq 50); do
  [ -s "$work/timestamp-port.txt" ] && break
  sleep 0.1
done
timestamp_url="http://127.0.0.1:$(head -1 "$work/timestamp-port.txt")/"

# The files as built, without a signature (a signed build tree's files have
# one already).
plain="$work/plain"
rm -rf "$plain" "$work/files"
mkdir -p "$plain" "$work/files"
for pair in "handler.exe:$built_handler" "doctor.exe:$built_doctor" \
    "setup.exe:$built_installer"; do
  name=${pair%%:*}
  file=${pair#*:}
  osslsigncode remove-signature -in "$file" -out "$plain/$name" \
    >/dev/null 2>&1 || cp "$file" "$plain/$name"
done
names=(handler.exe doctor.exe setup.exe)

verify() {  # file, CA file: 0 when the signature and its time stamp verify
  local output
  output=$(osslsigncode verify -CAfile "$2" -TSA-CAfile "$2" -in "$1" 2>&1) &&
    grep -q '^Signature verification: ok' <<<"$output" &&
    grep -q '^Timestamp Server Signature verification: ok' <<<"$output"
}

# Refused and failed signings: each fails with its reason and leaves the
# file as it was, with nothing beside it.
refusal() {  # case, expected message, then the environment
  local what=$1 message=$2
  shift 2
  cp "$plain/handler.exe" "$work/files/refused.exe"
  if env "$@" bash "$sign" "$work/files/refused.exe" >"$work/refusal.txt" 2>&1; then
    fail "$what: signed"
  fi
  grep -qF "$message" "$work/refusal.txt" ||
    fail "$what: no \"$message\" in: $(cat "$work/refusal.txt")"
  cmp -s "$plain/handler.exe" "$work/files/refused.exe" ||
    fail "$what: the file was changed"
  [ "$(ls "$work/files")" = refused.exe ] ||
    fail "$what: left beside the file: $(ls "$work/files")"
  rm -f "$work/files/refused.exe"
}
p12="$certs/signer.p12"
refusal "no PKCS#12 file" "QUILLARCH_SIGN_PKCS12 is not set" \
  QUILLARCH_SIGN_PASSWORD="test password"
refusal "a missing PKCS#12 file" "no such file: $certs/missing.p12" \
  QUILLARCH_SIGN_PKCS12="$certs/missing.p12" QUILLARCH_SIGN_PASSWORD="test password"
refusal "no password" "QUILLARCH_SIGN_PASSWORD is not set" \
  QUILLARCH_SIGN_PKCS12="$p12"
refusal "a wrong password" "could not sign" \
  QUILLARCH_SIGN_PKCS12="$p12" QUILLARCH_SIGN_PASSWORD="test passwort"
# A closed port on the loopback: no time stamp, so no signature either.
refusal "an unreachable time-stamping server" "could not sign" \
  QUILLARCH_SIGN_PKCS12="$p12" QUILLARCH_SIGN_PASSWORD="test password" \
  QUILLARCH_SIGN_TIMESTAMP_URL="http://127.0.0.1:9/"

# The honest signing: all three files at once, time-stamped.
signed="$work/files"
for name in "${names[@]}"; do cp "$plain/$name" "$signed/$name"; done
QUILLARCH_SIGN_PKCS12="$p12" QUILLARCH_SIGN_PASSWORD="test password" \
  QUILLARCH_SIGN_TIMESTAMP_URL="$timestamp_url" \
  bash "$sign" "$signed/handler.exe" "$signed/doctor.exe" "$signed/setup.exe" \
  >"$work/sign-output.txt" 2>&1 || fail "signing: $(cat "$work/sign-output.txt")"
[ "$(ls "$signed" | tr '\n' ' ')" = "doctor.exe handler.exe setup.exe " ] ||
  fail "files after signing: $(ls "$signed")"
[ -x "$signed/handler.exe" ] || fail "the signed handler lost its mode"
for name in "${names[@]}"; do
  verify "$signed/$name" "$certs/ca.pem" ||
    fail "$name: the signature does not verify against the test CA"
  verify "$signed/$name" "$certs/other-ca.pem" &&
    fail "$name: the signature verifies against an unrelated CA"
  verify "$plain/$name" "$certs/ca.pem" && fail "$name: verifies unsigned"
  # A byte in the middle of the signed content.
  python3 - "$signed/$name" "$work/flipped.exe" <<'EOF'
import sys
data = bytearray(open(sys.argv[1], "rb").read())
data[len(data) // 3] ^= 0x01
open(sys.argv[2], "wb").write(data)
EOF
  verify "$work/flipped.exe" "$certs/ca.pem" &&
    fail "$name: verifies with a flipped byte"
  # Without the signature a program is the built one again. (The installer
  # is not: osslsigncode pads it to 8 bytes and sets its PE checksum, which
  # makensis leaves 0; a signed build signs it inside makensis anyway.)
  [ "$name" = setup.exe ] && continue
  rm -f "$work/removed.exe"
  osslsigncode remove-signature -in "$signed/$name" -out "$work/removed.exe" \
    >/dev/null 2>&1 || fail "$name: the signature could not be removed"
  cmp -s "$work/removed.exe" "$plain/$name" ||
    fail "$name: without its signature it differs from the built file"
done
# Signing a signed file replaces its signature.
cp "$signed/doctor.exe" "$work/resigned.exe"
QUILLARCH_SIGN_PKCS12="$p12" QUILLARCH_SIGN_PASSWORD="test password" \
  QUILLARCH_SIGN_TIMESTAMP_URL="$timestamp_url" \
  bash "$sign" "$work/resigned.exe" >/dev/null 2>&1 || fail "signing again failed"
osslsigncode verify -CAfile "$certs/ca.pem" -TSA-CAfile "$certs/ca.pem" \
  -in "$work/resigned.exe" 2>&1 | grep -q '^Number of verified signatures: 1$' ||
  fail "a file signed twice does not hold exactly one signature"

# The signed programs under Wine: the doctor knows the signed handler,
# through the registration, as this release's by its image digest and names
# its signer, and the handler handles a link
# (an incomplete one: no box, but a record in its request log).
export WINEPREFIX="$work/wine-prefix"
export WINEARCH=win64
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export LC_ALL=ko_KR.UTF-8
unset DISPLAY
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  wineboot -i >"$work/wineboot-output.txt" 2>&1 || {
    cat "$work/wineboot-output.txt"
    exit 1
  }
  wineserver -w
fi
drive_c="$WINEPREFIX/drive_c"
rm -rf "$drive_c/signed"
mkdir -p "$drive_c/signed"
cp "$signed/handler.exe" "$drive_c/signed/quillarch-url-handler.exe"
cp "$signed/doctor.exe" "$drive_c/signed/quillarch-doctor.exe"
key='HKCU\Software\Classes\quillarch'
wine reg add "$key" /ve /d "URL:quillarch" /f </dev/null >/dev/null 2>&1
wine reg add "$key" /v "URL Protocol" /d "" /f </dev/null >/dev/null 2>&1
wine reg add "$key\\shell\\open\\command" /ve \
  /d '"C:\signed\quillarch-url-handler.exe" "%1"' /f </dev/null >/dev/null 2>&1

doctor_rc=0
wine 'C:\signed\quillarch-doctor.exe' --version </dev/null \
  >"$work/doctor-version.txt" 2>/dev/null || doctor_rc=$?
[ "$doctor_rc" = 0 ] || fail "signed doctor --version: exit code $doctor_rc"
[ "$(cat "$work/doctor-version.txt")" = $'\xef\xbb\xbfquillarch-doctor '"$version" ] ||
  fail "signed doctor --version printed: $(cat -v "$work/doctor-version.txt")"
wine 'C:\signed\quillarch-doctor.exe' </dev/null >"$work/doctor-check.txt" \
  2>/dev/null || true
grep -qF "[정상 / OK] 프로그램 / program: 이 릴리스의 처리기 / this release's handler: quillarch-url-handler $version.0" \
  "$work/doctor-check.txt" ||
  fail "the signed doctor does not know the signed handler: $(cat "$work/doctor-check.txt")"
grep -qF '[정보 / INFO] 서명 / signature: 서명자 (신뢰 여부는 확인하지 않음) / signed by (its trust is not checked): "Quillarch test signer"' \
  "$work/doctor-check.txt" ||
  fail "the signed doctor does not name the handler's signer: $(cat "$work/doctor-check.txt")"

local_app_data=$(wine cmd /c 'echo %LOCALAPPDATA%' </dev/null | tr -d '\r')
log="$(winepath -u "$local_app_data" 2>/dev/null)/quillarch-url-handler/requests.log"
rm -f "$log"
handler_rc=0
wine 'C:\signed\quillarch-url-handler.exe' 'quillarch:/?signed-handler' \
  </dev/null >/dev/null 2>&1 || handler_rc=$?
[ "$handler_rc" = 1 ] || fail "signed handler: exit code $handler_rc, not 1"
grep -q $'\tlink=quillarch:/?signed-handler\treason=request-incomplete\t.*\texit=1\tcheck=[0-9]*$' \
  "$log" 2>/dev/null ||
  fail "signed handler: no record of its run in the request log"

# A signed build: the signing variables at configure time, the password
# also at build time.
build="$work/signed-build"
rm -rf "$build"
jobs=$(nproc)
[ "$jobs" -le 8 ] || jobs=8
signing_env=(QUILLARCH_SIGN_PKCS12="$p12" QUILLARCH_SIGN_PASSWORD="test password"
             QUILLARCH_SIGN_TIMESTAMP_URL="$timestamp_url")
if ! (cd "$source" && env "${signing_env[@]}" cmake --preset windows -B "$build" &&
      env QUILLARCH_SIGN_PASSWORD="test password" \
        cmake --build "$build" -j "$jobs" --target installer) \
    >"$work/signed-build.log" 2>&1; then
  tail -30 "$work/signed-build.log"
  fail "the signed build failed"
else
  installer="$build/quillarch-url-handler-$version-win64-setup.exe"
  for file in "$build/quillarch-url-handler.exe" "$build/quillarch-doctor.exe" \
      "$installer"; do
    verify "$file" "$certs/ca.pem" || fail "signed build: $file is not signed and time-stamped"
  done
  # The doctor is the unsigned build's too: the handler's image digest it
  # was given, taken from the signed handler, is the unsigned one's.
  for pair in handler.exe:quillarch-url-handler.exe doctor.exe:quillarch-doctor.exe; do
    rm -f "$work/removed.exe"
    osslsigncode remove-signature -in "$build/${pair#*:}" -out "$work/removed.exe" \
      >/dev/null 2>&1 || true
    cmp -s "$work/removed.exe" "$plain/${pair%%:*}" ||
      fail "signed build: ${pair#*:} without its signature differs from the unsigned build's"
  done
  # The uninstaller, signed inside the installer, is seen once installed.
  rm -rf "$drive_c/signed-install"
  wine "$(winepath -w "$installer" 2>/dev/null)" /S '/D=C:\signed-install' \
    </dev/null >/dev/null 2>&1 || true
  wineserver -w
  [ -f "$drive_c/signed-install/uninstall.exe" ] ||
    fail "signed build: the installer installed nothing"
  verify "$drive_c/signed-install/uninstall.exe" "$certs/ca.pem" ||
    fail "signed build: the installed uninstaller is not signed and time-stamped"
  cmp -s "$drive_c/signed-install/quillarch-url-handler.exe" \
    "$build/quillarch-url-handler.exe" ||
    fail "signed build: the installed handler is not the signed one"

  # A signing that fails after linking (no password at build time) leaves
  # no program; the next build links and signs it again.
  rm -f "$build/quillarch-doctor.exe"
  if (env -u QUILLARCH_SIGN_PASSWORD cmake --build "$build" --target quillarch-doctor) \
      >"$work/unsigned-build.log" 2>&1; then
    fail "signed build: a build without the password succeeded"
  fi
  grep -q "QUILLARCH_SIGN_PASSWORD is not set" "$work/unsigned-build.log" ||
    fail "signed build: no word of the missing password"
  [ ! -e "$build/quillarch-doctor.exe" ] ||
    fail "signed build: an unsigned doctor was left after the failed signing"
  env QUILLARCH_SIGN_PASSWORD="test password" \
    cmake --build "$build" --target quillarch-doctor >>"$work/unsigned-build.log" 2>&1 ||
    fail "signed build: the build after the failed signing failed"
  verify "$build/quillarch-doctor.exe" "$certs/ca.pem" ||
    fail "signed build: the doctor built again is not signed and time-stamped"
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "signing: all checks passed"
