#!/usr/bin/env bash
# Authenticode-signs Windows programs and installers in place, with
# osslsigncode (SHA-256), for the release: the last step after the
# reproducible build, so that removing the signature gives back the built
# file byte for byte.
#   sign.sh <file>...
# From the environment:
#   QUILLARCH_SIGN_PKCS12         the PKCS#12 file with the code-signing
#                                 certificate, its chain and its key
#   QUILLARCH_SIGN_PASSWORD       its password (handed to osslsigncode on its
#                                 standard input, never on a command line)
#   QUILLARCH_SIGN_TIMESTAMP_URL  optional: an RFC 3161 time-stamping server,
#                                 so that the signature stays valid after the
#                                 certificate expires
# Each file is signed into a copy beside it that then replaces it; a file
# that could not be signed is left as it was, and the script fails.
set -euo pipefail

fail() {
  echo "sign.sh: $*" >&2
  exit 1
}

[ $# -gt 0 ] || fail "usage: sign.sh <file>..."
[ -n "${QUILLARCH_SIGN_PKCS12:-}" ] || fail "QUILLARCH_SIGN_PKCS12 is not set"
[ -f "$QUILLARCH_SIGN_PKCS12" ] ||
  fail "QUILLARCH_SIGN_PKCS12: no such file: $QUILLARCH_SIGN_PKCS12"
# An empty password is a password too; only a missing one is refused.
[ -n "${QUILLARCH_SIGN_PASSWORD+set}" ] ||
  fail "QUILLARCH_SIGN_PASSWORD is not set (it is read at signing time, and never stored in a build folder)"
command -v osslsigncode >/dev/null ||
  fail "osslsigncode is missing (scripts/install-deps.sh installs it)"

timestamp=()
if [ -n "${QUILLARCH_SIGN_TIMESTAMP_URL:-}" ]; then
  timestamp=(-ts "$QUILLARCH_SIGN_TIMESTAMP_URL")
fi

for file in "$@"; do
  [ -f "$file" ] || fail "no such file: $file"
  signed="$file.signing"
  rm -f "$signed"
  if ! printf '%s' "$QUILLARCH_SIGN_PASSWORD" |
      osslsigncode sign -pkcs12 "$QUILLARCH_SIGN_PKCS12" -readpass - \
        -h sha256 "${timestamp[@]}" -in "$file" -out "$signed" \
        >"$file.signing-output" 2>&1; then
    cat "$file.signing-output" >&2
    rm -f "$signed" "$file.signing-output"
    fail "could not sign $file"
  fi
  rm -f "$file.signing-output"
  chmod --reference="$file" "$signed"
  mv -f "$signed" "$file"
  echo "sign.sh: signed $file"
done
