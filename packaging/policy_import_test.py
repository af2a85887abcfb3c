"""Imports each .reg policy sample of packaging/policies with `wine reg
import`, as an administrator would with `reg import`, and reads the browsers'
policy keys back with `wine reg export`: every key the sample writes must
hold exactly the values below, of the type below, and the other browsers'
keys nothing. Wine exits 0 even when reg did not run, so only what is read
back counts.
  policy_import_test.py <policies folder> <work folder>
The Wine prefix lives in the work folder and is kept for the next run."""

import os
import pathlib
import re
import subprocess
import sys

CHROME = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Policies\\Google\\Chrome"
EDGE = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Policies\\Microsoft\\Edge"
FIREFOX = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Policies\\Mozilla\\Firefox"
RULE = ('[{"protocol": "quillarch", '
        '"allowed_origins": ["https://portal.example.com"]}]')
# What each sample leaves in the registry: {key: {value name: (type, data)}}.
# A REG_MULTI_SZ is its UTF-16 text as stored: each string ends with a NUL,
# and one more NUL ends the list. A key left out must not exist.
EXPECTED = {
    "chromium-policy.reg": {
        CHROME: {"AutoLaunchProtocolsFromOrigins": ("REG_SZ", RULE)},
        EDGE: {"AutoLaunchProtocolsFromOrigins": ("REG_SZ", RULE)},
    },
    "firefox-policy.reg": {
        FIREFOX: {"AutoLaunchProtocolsFromOrigins":
                  ("REG_MULTI_SZ", RULE + "\0\0")},
    },
}
KEYS = [CHROME, EDGE, FIREFOX]


def exported_values(path, key):
    """{name: (type, data)} of `key` in a file written by `reg export`
    (UTF-16 LE with a byte-order mark), or None when the file or the key
    is not there."""
    if not path.exists():
        return None
    data = path.read_bytes()
    if not data.startswith(b"\xff\xfe"):
        raise ValueError("%s: not UTF-16 LE with a byte-order mark" % path)
    text = data[2:].decode("utf-16-le").replace("\\\r\n", "")
    keys = {}
    values = None
    for line in text.split("\r\n"):
        line = line.strip()
        if line.startswith("[") and line.endswith("]"):
            values = keys.setdefault(line[1:-1].lower(), {})
            continue
        if not line or line == "Windows Registry Editor Version 5.00":
            continue
        match = re.fullmatch(r'(@|"(?:[^"\\]|\\.)*")=(.*)', line)
        if values is None or match is None:
            raise ValueError("%s: not a value line: %r" % (path, line))
        name, value = match.groups()
        name = "" if name == "@" else re.sub(r"\\(.)", r"\1", name[1:-1])
        values[name] = parse_value(value)
    return keys.get(key.lower())


def parse_value(value):
    """(type, data) of one value as `reg export` writes it."""
    if value.startswith('"') and value.endswith('"'):
        return ("REG_SZ", re.sub(r"\\(.)", r"\1", value[1:-1]))
    if value.startswith("dword:"):
        return ("REG_DWORD", int(value[6:], 16))
    match = re.fullmatch(r"hex(?:\(([0-9a-f]+)\))?:(.*)", value)
    if match is None:
        raise ValueError("a value of no known form: %r" % value)
    kind, digits = match.groups()
    raw = bytes(int(b, 16) for b in digits.replace(" ", "").split(",") if b)
    if kind == "7":
        return ("REG_MULTI_SZ", raw.decode("utf-16-le"))
    if kind == "2":
        return ("REG_EXPAND_SZ", raw.decode("utf-16-le"))
    return ("REG_BINARY" if kind is None else "hex(%s)" % kind, raw)


def main():
    folder = pathlib.Path(sys.argv[1]).resolve()
    work = pathlib.Path(sys.argv[2]).resolve()
    work.mkdir(parents=True, exist_ok=True)
    env = dict(os.environ, WINEPREFIX=str(work / "wine-prefix"),
               WINEARCH="win64", WINEDEBUG="-all",
               WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d")
    env.pop("DISPLAY", None)

    def wine(*args):
        return subprocess.run(["wine", *args], env=env, cwd=work,
                              stdin=subprocess.DEVNULL, capture_output=True)

    failures = []
    try:
        if not (work / "wine-prefix" / "system.reg").exists():
            boot = subprocess.run(["wineboot", "-i"], env=env, capture_output=True)
            subprocess.run(["wineserver", "-w"], env=env)
            if not (work / "wine-prefix" / "system.reg").exists():
                sys.exit("no Wine prefix: %s" % boot.stderr.decode(errors="replace"))
        samples = sorted(p.name for p in folder.glob("*.reg"))
        if samples != sorted(EXPECTED):
            failures.append("the samples are %s, expected %s"
                            % (samples, sorted(EXPECTED)))
        for name in samples:
            if name not in EXPECTED:
                continue
            # Each sample alone: the keys of the one before are removed first.
            for key in KEYS:
                wine("reg", "delete", key, "/f")
            imported = wine("reg", "import", str(folder / name))
            for key in KEYS:
                out = work / "export.reg"
                out.unlink(missing_ok=True)
                wine("reg", "export", key, "export.reg", "/y")
                got = exported_values(out, key)
                want = EXPECTED[name].get(key)
                if got != want:
                    failures.append(
                        "%s: %s holds %r, expected %r (reg import said %r)"
                        % (name, key, got, want,
                           imported.stdout.decode(errors="replace").strip()))
                else:
                    print("%s: %s %s" % (name, key,
                                         "as expected" if want else "absent"))
    finally:
        subprocess.run(["wineserver", "-k"], env=env, capture_output=True)
    for failure in failures:
        print("FAIL: " + failure)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
