#!/usr/bin/env python3
"""Writes the code page 949 header of a list of texts.

  cp949_texts.py <list.h> <out.h>

The list is a C++ header that holds the texts as UTF-8, one entry a line:

  X(kWrongAccessText, "잘못된 접근입니다.") \\

Every line that starts with X( must be such an entry: a constant's name and
one string literal, whose only escapes are \\\\, \\" and \\n (the compiler reads
the same line for the tests, so both must agree on what it says). The header
written declares each constant with its text as CP949 bytes:

  inline constexpr char kWrongAccessText[] = "\\xc0\\xdf...";

A text CP949 cannot hold, a line that is not an entry and a name given twice
stop the script with a message naming the line; nothing is written then. The
header is rewritten only when its bytes change, so that a new configure
rebuilds nothing. Python 3 standard library only.
"""

import os
import re
import sys

ENTRY = re.compile(r'^\s*X\((k[A-Za-z0-9]+), "((?:[^"\\]|\\.)*)"\)\s*\\?\s*$')
ESCAPES = {"\\": "\\", '"': '"', "n": "\n"}
HEX_DIGITS = "0123456789abcdefABCDEF"


class ListError(Exception):
    pass


def unescape(literal: str) -> str:
    """The text a C++ compiler reads from the literal's inside."""
    text = []
    i = 0
    while i < len(literal):
        c = literal[i]
        if c == "\\":
            escaped = literal[i + 1]
            if escaped not in ESCAPES:
                raise ListError(f"the escape \\{escaped} is not one of \\\\ \\\" \\n")
            text.append(ESCAPES[escaped])
            i += 2
        else:
            text.append(c)
            i += 1
    return "".join(text)


def c_literal(data: bytes) -> str:
    """A C++ string literal of the bytes: printable ASCII as it stands, the
    rest as hex escapes. A hex escape takes every hex digit after it, so a
    digit that follows one starts a literal of its own ("\\xb0" "A")."""
    out = []
    after_hex = False
    for byte in data:
        c = chr(byte)
        if c == "\\":
            out.append("\\\\")
        elif c == '"':
            out.append('\\"')
        elif c == "\n":
            out.append("\\n")
        elif 0x20 <= byte < 0x7F:
            if after_hex and c in HEX_DIGITS:
                out.append('" "')
            out.append(c)
        else:
            out.append(f"\\x{byte:02x}")
            after_hex = True
            continue
        after_hex = False
    return '"' + "".join(out) + '"'


def read_entries(list_path: str):
    """(name, CP949 bytes) of every entry, in the list's order."""
    entries = []
    seen = set()
    with open(list_path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    for number, line in enumerate(lines, start=1):
        if not line.lstrip().startswith("X("):
            continue
        where = f"{list_path}:{number}"
        match = ENTRY.match(line)
        if not match:
            raise ListError(f'{where}: not an entry X(kName, "text")')
        name, literal = match.groups()
        if name in seen:
            raise ListError(f"{where}: {name} is in the list already")
        seen.add(name)
        try:
            text = unescape(literal)
        except ListError as error:
            raise ListError(f"{where}: {name}: {error}") from None
        try:
            data = text.encode("cp949")
        except UnicodeEncodeError as error:
            refused = text[error.start:error.end]
            codes = " ".join(f"U+{ord(c):04X}" for c in refused)
            raise ListError(
                f"{where}: {name}: code page 949 cannot hold "
                f"'{refused}' ({codes})") from None
        entries.append((name, data))
    return entries


def header(list_path: str, entries) -> str:
    source = os.path.basename(list_path)
    lines = [
        f"// Made by cmake/cp949_texts.py from {source}: edit the list, not this.",
        "#pragma once",
        "",
        "// clang-format off",
    ]
    for name, data in entries:
        lines.append(f"inline constexpr char {name}[] = {c_literal(data)};")
    lines.append("// clang-format on")
    return "\n".join(lines) + "\n"


def main(argv) -> int:
    if len(argv) != 3:
        print("usage: cp949_texts.py <list.h> <out.h>", file=sys.stderr)
        return 2
    list_path, out_path = argv[1], argv[2]
    try:
        text = header(list_path, read_entries(list_path))
    except ListError as error:
        print(f"cp949_texts.py: {error}", file=sys.stderr)
        return 1
    data = text.encode("ascii")
    try:
        with open(out_path, "rb") as f:
            if f.read() == data:
                return 0
    except FileNotFoundError:
        pass
    os.makedirs(os.path.dirname(out_path) or ".", exist_ok=True)
    with open(out_path, "wb") as f:
        f.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
