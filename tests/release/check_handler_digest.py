#!/usr/bin/env python3
"""The handler's image digest that the build gave the doctor, against
osslsigncode's own.

  check_handler_digest.py <quillarch-url-handler.exe> <quillarch-doctor.exe>
                          <release_handler.cpp>

osslsigncode extract-data writes the data it would sign for the handler:
a PKCS#7 structure whose only 32-byte OCTET STRING is the SHA-256 image
digest (what `osslsigncode verify` calls the message digest). It must be
the digest in the source the build generated, and those 32 bytes must be
in the doctor's program. The handler itself must hold none of the digest's
machinery: no name of the cryptography libraries the doctor loads. Exit
status 0 when all holds.
"""

import re
import subprocess
import sys
import tempfile
from pathlib import Path


def osslsigncode_digest(program: Path) -> bytes:
    with tempfile.TemporaryDirectory() as work:
        data = Path(work) / "data.der"
        subprocess.run(["osslsigncode", "extract-data", "-h", "sha256",
                        "-in", str(program), "-out", str(data)],
                       check=True, capture_output=True)
        parsed = subprocess.run(["openssl", "asn1parse", "-inform", "DER",
                                 "-in", str(data)], check=True,
                                capture_output=True, text=True).stdout
    digests = re.findall(r"l=\s*32 prim: OCTET STRING\s+\[HEX DUMP\]:"
                         r"([0-9A-F]{64})", parsed)
    if len(digests) != 1:
        sys.exit("expected one digest in osslsigncode's data:\n" + parsed)
    return bytes.fromhex(digests[0])


def generated_digest(source: Path) -> bytes:
    text = source.read_text(encoding="utf-8")
    array = re.search(r"\{((?:\s*0x[0-9a-f]{2},?)+)\s*\}", text)
    if array is None:
        sys.exit("no digest in %s" % source)
    return bytes(int(b, 16) for b in re.findall(r"0x([0-9a-f]{2})",
                                                array.group(1)))


def main() -> int:
    handler, doctor, source = map(Path, sys.argv[1:4])
    expected = osslsigncode_digest(handler)
    built = generated_digest(source)
    print("osslsigncode's digest of the handler: " + expected.hex())
    print("the digest the build gave the doctor:  " + built.hex())
    failures = []
    if built != expected:
        failures.append("the build's digest is not osslsigncode's")
    if expected not in doctor.read_bytes():
        failures.append("the doctor's program does not hold the digest")
    for library in (b"bcrypt.dll", b"crypt32.dll"):
        if library not in doctor.read_bytes():
            failures.append("the doctor does not name %s: is the check still "
                            "looking for the right names?" % library.decode())
        if library in handler.read_bytes().lower():
            failures.append("the handler names %s: it links the doctor's "
                            "digest code" % library.decode())
    for failure in failures:
        print("FAIL: " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
