"""Checks the texts that an NSIS installer or uninstaller carries in its
compressed header (its pages, its branding line, its language strings):
  check_installer_texts.py <installer or uninstaller .exe> (+<text>|-<text>)...
"+" texts must be there, "-" texts must not. The header is LZMA-compressed,
either as the start of one solid stream or as a block of its own; the
strings of a Unicode installer are UTF-16LE."""

import lzma
import struct
import sys

FIRST_HEADER_MAGIC = b"\xef\xbe\xad\xdeNullsoftInst"
# The first header lies on a 512-byte boundary after the executable stub.
FIRST_HEADER_ALIGN = 512
FIRST_HEADER_SIZE = 28
COMPRESSED_BIT = 0x80000000


def lzma_raw(data, max_length):
    """What an NSIS LZMA stream (1 byte lc/lp/pb, 4 bytes dictionary size,
    then the data, no size and no end mark) decodes to, up to max_length."""
    props = data[0]
    (dict_size,) = struct.unpack_from("<I", data, 1)
    lc, rest = props % 9, props // 9
    lp, pb = rest % 5, rest // 5
    decoder = lzma.LZMADecompressor(
        format=lzma.FORMAT_RAW,
        filters=[{"id": lzma.FILTER_LZMA1, "dict_size": dict_size,
                  "lc": lc, "lp": lp, "pb": pb}])
    try:
        return decoder.decompress(data[5:], max_length)
    except lzma.LZMAError:
        return b""


def header(path):
    raw = open(path, "rb").read()
    offset = 0
    while True:
        offset = raw.find(FIRST_HEADER_MAGIC, offset + 1)
        if offset < 0:
            sys.exit("%s: no NSIS header" % path)
        start = offset - 4
        if start % FIRST_HEADER_ALIGN == 0:
            break
    header_size, _ = struct.unpack_from("<II", raw, start + 20)
    data = raw[start + FIRST_HEADER_SIZE:]
    (word,) = struct.unpack_from("<I", data)
    if word & COMPRESSED_BIT and (word & ~COMPRESSED_BIT) <= len(data) - 4:
        block = lzma_raw(data[4:4 + (word & ~COMPRESSED_BIT)], header_size)
        if len(block) == header_size:
            return block
    # Solid: the stream holds the header's size, then the header.
    block = lzma_raw(data, 4 + header_size)
    if len(block) != 4 + header_size:
        sys.exit("%s: the header does not decompress" % path)
    return block[4:]


def main():
    path, wanted = sys.argv[1], sys.argv[2:]
    text = header(path)
    ok = bool(wanted)
    for item in wanted:
        sign, words = item[0], item[1:]
        found = words.encode("utf-16-le") in text
        if sign not in "+-" or found != (sign == "+"):
            print("%s: %r %s" % (path, words,
                                 "is there" if found else "is not there"))
            ok = False
    sys.exit(0 if ok else 1)


if __name__ == "__main__":
    main()
