"""Checks a `reg export` of a key against the whole tree expected below it:
  check_reg_tree.py <exported .reg file> <key> < <expected tree>
The expected tree has one line each: "[<subkey>]" begins a key ("[]" is the
key itself), "<name>=<data>" is a value of it ("@" names the default value;
"dword:<decimal>" is a REG_DWORD, any other data a REG_SZ exactly as
written). The export must hold exactly the expected keys, each with exactly
its values."""

import sys

from check_scheme_export import parse


def expected_tree(root, lines):
    keys = {}
    current = None
    for line in lines:
        line = line.rstrip("\n")
        if not line:
            continue
        if line.startswith("[") and line.endswith("]"):
            sub = line[1:-1]
            current = keys.setdefault(root + ("\\" + sub if sub else ""), {})
            continue
        if current is None or "=" not in line:
            sys.exit("expected tree: a value outside a key: %r" % line)
        name, data = line.split("=", 1)
        name = "" if name == "@" else name
        if data.startswith("dword:"):
            current[name] = ("REG_DWORD", int(data[len("dword:"):]))
        else:
            current[name] = ("REG_SZ", data)
    return keys


def main():
    export, root = sys.argv[1], sys.argv[2]
    expected = expected_tree(root, sys.stdin)
    found = parse(export)
    ok = True
    for key in sorted(set(expected) | set(found)):
        if key not in found:
            print("%s: missing; expected %r" % (key, expected[key]))
            ok = False
        elif key not in expected:
            print("%s: not expected; found %r" % (key, found[key]))
            ok = False
        elif found[key] != expected[key]:
            print("%s:\n  expected %r\n  found    %r" %
                  (key, expected[key], found[key]))
            ok = False
    sys.exit(0 if ok else 1)


if __name__ == "__main__":
    main()
