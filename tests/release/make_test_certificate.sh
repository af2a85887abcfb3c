#!/usr/bin/env bash
# Makes throwaway certificates for the signing tests, in the given folder: a
# CA of its own (ca.pem), a code signer it issued (signer.p12, with the
# chain, under the password "test password"), a time-stamping certificate it
# issued (tsa.pem, tsa.key) and a second, unrelated CA (other-ca.pem). Valid
# for two days from now; nothing outside the folder trusts them.
#   make_test_certificate.sh <folder>
set -euo pipefail
folder=$1
mkdir -p "$folder"
cd "$folder"
rm -f ./*.pem ./*.key ./*.p12 ./*.srl

make_ca() {  # name, subject
  openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "$2" \
    -addext basicConstraints=critical,CA:TRUE \
    -addext keyUsage=critical,keyCertSign,cRLSign \
    -keyout "$1.key" -out "$1.pem" 2>/dev/null
}
make_ca ca "/O=Quillarch test/CN=Quillarch test CA"
make_ca other-ca "/O=Elsewhere test/CN=Unrelated test CA"

issue() {  # name, subject, extended key usage
  openssl req -newkey rsa:2048 -nodes -subj "$2" -keyout "$1.key" \
    -out "$1.csr" 2>/dev/null
  printf '%s\n' basicConstraints=CA:FALSE keyUsage=critical,digitalSignature \
    "extendedKeyUsage=$3" >"$1.ext"
  openssl x509 -req -in "$1.csr" -CA ca.pem -CAkey ca.key -CAcreateserial \
    -days 2 -extfile "$1.ext" -out "$1.pem" 2>/dev/null
  rm -f "$1.csr" "$1.ext"
}
issue signer "/O=Quillarch test/CN=Quillarch test signer" codeSigning
issue tsa "/O=Quillarch test/CN=Quillarch test time stamps" critical,timeStamping
rm -f ca.srl

openssl pkcs12 -export -inkey signer.key -in signer.pem -certfile ca.pem \
  -passout "pass:test password" -out signer.p12
