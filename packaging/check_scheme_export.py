"""Checks a `reg export` of HKCU\\Software\\Classes\\quillarch against what
register.cmd must write for a program at a given path:
  check_scheme_export.py <exported .reg file> <full path of the program>
Every value is a plain string (REG_SZ); no other value is there."""

import sys

ROOT = "HKEY_CURRENT_USER\\Software\\Classes\\quillarch"


def read_quoted(text, start):
    """The string in .reg quoting that starts at text[start] == '"', and the
    position after its closing quote."""
    assert text[start] == '"'
    out = []
    i = start + 1
    while text[i] != '"':
        if text[i] == "\\":
            i += 1
        out.append(text[i])
        i += 1
    return "".join(out), i + 1


def parse(path):
    raw = open(path, "rb").read()
    text = raw.decode("utf-16") if raw[:2] in (b"\xff\xfe", b"\xfe\xff") else raw.decode()
    keys = {}
    current = None
    for line in text.splitlines():
        if line.startswith("[") and line.endswith("]"):
            current = keys.setdefault(line[1:-1], {})
        elif current is not None and line and line[0] in '@"':
            if line[0] == "@":
                name, rest = "", 1
            else:
                name, rest = read_quoted(line, 0)
            assert line[rest] == "=", line
            data = line[rest + 1:]
            if data.startswith('"'):
                value, _ = read_quoted(data, 0)
                current[name] = ("REG_SZ", value)
            elif data.startswith("dword:"):
                current[name] = ("REG_DWORD", int(data[len("dword:"):], 16))
            else:
                current[name] = ("other", data)
    return keys


def main():
    export, program = sys.argv[1], sys.argv[2]
    keys = parse(export)
    expected = {
        ROOT: {"": ("REG_SZ", "URL:quillarch"), "URL Protocol": ("REG_SZ", "")},
        ROOT + "\\shell\\open\\command": {
            "": ("REG_SZ", '"%s" "%%1"' % program)
        },
    }
    ok = True
    for key, values in expected.items():
        found = keys.get(key)
        if found != values:
            print("%s: expected %r, found %r" % (key, values, found))
            ok = False
    for key, values in keys.items():
        if key not in expected and values:
            print("%s: unexpected values %r" % (key, values))
            ok = False
    sys.exit(0 if ok else 1)


if __name__ == "__main__":
    main()
