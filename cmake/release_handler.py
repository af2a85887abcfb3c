#!/usr/bin/env python3
"""Writes the source that tells the doctor which handler it was built with.

  release_handler.py <quillarch-url-handler.exe> <file version> <out.cpp>

The handler's image digest is taken as Authenticode takes it: SHA-256 over
the file's bytes in order, leaving out the optional header's CheckSum, the
certificate table's data-directory entry and the certificate table (at the
file's end), with zero bytes up to a multiple of 8 when there is no table.
Signing changes none of these bytes, so a signed build's handler gives the
same digest as the unsigned one. Python 3 standard library only.
"""

import hashlib
import struct
import sys


def image_digest(data: bytes) -> bytes:
    if data[:2] != b"MZ" or len(data) < 64:
        raise ValueError("no DOS header")
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if data[pe:pe + 4] != b"PE\0\0":
        raise ValueError("no PE header")
    optional = pe + 24
    magic = struct.unpack_from("<H", data, optional)[0]
    directories = optional + {0x10B: 96, 0x20B: 112}[magic]
    checksum = optional + 64
    entry = directories + 4 * 8
    table, size = struct.unpack_from("<II", data, entry)
    if size == 0:
        end = len(data)
    elif table + size == len(data) and table % 8 == 0:
        end = table
    else:
        raise ValueError("the certificate table is not the file's last part")
    covered = data[:checksum] + data[checksum + 4:entry] + data[entry + 8:end]
    if size == 0:
        covered += b"\0" * (-end % 8)
    return hashlib.sha256(covered).digest()


def main() -> int:
    handler, version, out = sys.argv[1:4]
    with open(handler, "rb") as program:
        digest = image_digest(program.read())
    numbers = ", ".join("0x%02x" % b for b in digest)
    rows = [numbers[i:i + 72].strip() for i in range(0, len(numbers), 72)]
    text = (
        "// Made by cmake/release_handler.py from the handler built with this\n"
        "// doctor. Its image digest: %s\n"
        '#include "doctor/release_handler.h"\n\n'
        "const ReleaseHandler kReleaseHandler = {\n"
        '    "%s",\n'
        "    {%s},\n"
        "};\n" % (digest.hex(), version, "\n     ".join(rows)))
    with open(out, "w", encoding="utf-8") as new:
        new.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
