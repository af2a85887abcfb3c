#!/usr/bin/env python3
"""Writes the code page 949 header of a list of texts.

  cp949_texts.py constants <list.h> <out.h>
  cp949_texts.py list <list.h> <out.h>

The list is a C++ header that defines one X-macro list, its texts in UTF-8:

  #define QUILLARCH_MESSAGE_TEXTS(X) \\
    X(kWrongAccessText, "잘못된 접근입니다.") \\
    ...

Each entry is a name (kCamelCase) and string literals, separated by commas;
an entry may go on over several lines, and /* comments */ may stand between
entries. The only escapes in a literal are \\\\, \\" and \\n (the compiler
reads the same list for the tests, so both must agree on what it says).

"constants" takes entries of one text each and declares each as a constant
of its CP949 bytes:

  inline constexpr char kWrongAccessText[] = "\\xc0\\xdf...";

"list" writes the list again as <NAME>_CP949(X), every literal as CP949
bytes (ASCII stays as it is), for code that needs more than one text per
entry.

A text CP949 cannot hold, an entry it cannot read and a name given twice
stop the script with a message naming the line; nothing is written then. The
header is rewritten only when its bytes change, so that a new configure
rebuilds nothing. Python 3 standard library only.
"""

import os
import re
import sys

DEFINE = re.compile(r"^#define ([A-Z][A-Z0-9_]*)\(X\)\s*\\$")
TOKEN = re.compile(r'\s+|/\*.*?\*/|"(?:[^"\\\n]|\\.)*"|[A-Za-z_]\w*|.', re.S)
LITERAL = re.compile(r'"(?:[^"\\\n]|\\.)*"')
NAME = re.compile(r"k[A-Z][A-Za-z0-9]*$")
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
                raise ListError(
                    f"the escape \\{escaped} is not one of \\\\ \\\" \\n")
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


def list_body(list_path: str):
    """The list's name, the line its body starts on, and the body with its
    line continuations taken out (its lines kept)."""
    with open(list_path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    found = [(i, DEFINE.match(line)) for i, line in enumerate(lines)]
    found = [(i, match.group(1)) for i, match in found if match]
    if len(found) != 1:
        raise ListError(f"{list_path}: defines {len(found)} lists, not one")
    start, name = found[0]
    body = []
    for line in lines[start + 1:]:
        if not line.endswith("\\"):
            body.append(line)
            break
        body.append(line[:-1])
    return name, start + 2, "\n".join(body)


def read_entries(list_path: str):
    """The list's name and (name, [CP949 bytes of each text]) of every entry,
    in the list's order."""
    list_name, first_line, body = list_body(list_path)
    tokens = []
    line = first_line
    for match in TOKEN.finditer(body):
        token = match.group(0)
        if not token.isspace() and not token.startswith("/*"):
            tokens.append((token, line))
        line += token.count("\n")
    entries = []
    seen = set()
    i = 0

    def take(expected=None):
        nonlocal i
        if i >= len(tokens):
            raise ListError(f"{list_path}: the list ends inside an entry")
        token, at = tokens[i]
        if expected is not None and token != expected:
            raise ListError(f'{list_path}:{at}: not an entry X(kName, "text"'
                            f', ...): {token!r} where {expected!r} belongs')
        i += 1
        return token, at

    while i < len(tokens):
        take("X")
        take("(")
        name, at = take()
        where = f"{list_path}:{at}"
        if not NAME.match(name):
            raise ListError(f"{where}: {name} is not a constant's name (kName)")
        if name in seen:
            raise ListError(f"{where}: {name} is in the list already")
        seen.add(name)
        texts = []
        while True:
            token, at = take()
            if token == ")":
                break
            if token != ",":
                raise ListError(f"{list_path}:{at}: {name}: {token!r} where "
                                f"',' or ')' belongs")
            literal, at = take()
            if not LITERAL.fullmatch(literal):
                raise ListError(f"{list_path}:{at}: {name}: {literal!r} "
                                f"where a string literal belongs")
            try:
                text = unescape(literal[1:-1])
                texts.append(text.encode("cp949"))
            except ListError as error:
                raise ListError(f"{list_path}:{at}: {name}: {error}") from None
            except UnicodeEncodeError as error:
                refused = text[error.start:error.end]
                codes = " ".join(f"U+{ord(c):04X}" for c in refused)
                raise ListError(
                    f"{list_path}:{at}: {name}: code page 949 cannot hold "
                    f"'{refused}' ({codes})") from None
        entries.append((name, texts, where))
    return list_name, entries


def constants_header(list_path: str) -> list:
    _, entries = read_entries(list_path)
    lines = []
    for name, texts, where in entries:
        if len(texts) != 1:
            raise ListError(f"{where}: {name} has {len(texts)} texts, not one")
        lines.append(f"inline constexpr char {name}[] = {c_literal(texts[0])};")
    return lines


def list_header(list_path: str) -> list:
    list_name, entries = read_entries(list_path)
    lines = [f"#define {list_name}_CP949(X) \\"]
    for name, texts, _ in entries:
        literals = "".join(", " + c_literal(text) for text in texts)
        lines.append(f"  X({name}{literals}) \\")
    lines.append("  /* the end of the list */")
    return lines


def main(argv) -> int:
    kinds = {"constants": constants_header, "list": list_header}
    if len(argv) != 4 or argv[1] not in kinds:
        print("usage: cp949_texts.py constants|list <list.h> <out.h>",
              file=sys.stderr)
        return 2
    kind, list_path, out_path = argv[1:]
    try:
        body = kinds[kind](list_path)
    except ListError as error:
        print(f"cp949_texts.py: {error}", file=sys.stderr)
        return 1
    source = os.path.basename(list_path)
    text = "\n".join([
        f"// Made by cmake/cp949_texts.py from {source}: edit the list, not this.",
        "#pragma once",
        "",
        "// clang-format off",
        *body,
        "// clang-format on",
    ]) + "\n"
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
