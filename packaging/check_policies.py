"""Checks the browser policy samples of packaging/policies against the
section "For administrators" of the installing page:
  check_policies.py <docs/installing.md> <policies folder>
Every sample file is shown in that section, character for character (but
for line ends), as the code block after the line that names it, and every
block named so is a file there; each sample parses (JSON, or the .reg file's
value: a REG_SZ string or a hex(7) multi-string holding JSON) to the one
rule below, under the key its browser reads. A .reg sample is UTF-16
little-endian text with its byte-order mark and CRLF line ends, the form
regedit writes: `reg import` of a .reg file in any other encoding stores a
hex(7) multi-string's text one character per string."""

import json
import pathlib
import re
import sys

# What every sample must say: quillarch: links open without a prompt from
# the portal's origin, and from nowhere else.
RULE = [{"protocol": "quillarch",
         "allowed_origins": ["https://portal.example.com"]}]
POLICY = "AutoLaunchProtocolsFromOrigins"
# The keys each .reg sample must write, and nothing else.
REG_KEYS = {
    "chromium-policy.reg": [
        "HKEY_LOCAL_MACHINE\\SOFTWARE\\Policies\\Google\\Chrome",
        "HKEY_LOCAL_MACHINE\\SOFTWARE\\Policies\\Microsoft\\Edge"],
    "firefox-policy.reg": [
        "HKEY_LOCAL_MACHINE\\SOFTWARE\\Policies\\Mozilla\\Firefox"],
}
SECTION = "## For administrators\n"
NAMED_BLOCK = re.compile(
    r"^`packaging/policies/([^`]+)`:\n\n```\n(.*?)^```\n", re.M | re.S)


def section(readme):
    text = readme.read_text(encoding="utf-8")
    start = text.find(SECTION)
    if start < 0:
        sys.exit("%s: no section %r" % (readme, SECTION.strip()))
    end = text.find("\n## ", start + len(SECTION))
    return text[start:end if end >= 0 else len(text)]


def reg_values(text):
    """{key: {name: value}} of a .reg file: REG_SZ strings and hex(7)
    multi-strings (a list of strings)."""
    text = text.replace("\\\r\n", "").replace("\\\n", "")
    keys = {}
    current = None
    lines = text.splitlines()
    if not lines or lines[0] != "Windows Registry Editor Version 5.00":
        raise ValueError("no .reg header")
    for line in lines[1:]:
        line = line.strip()
        if not line:
            continue
        if line.startswith("[") and line.endswith("]"):
            current = keys.setdefault(line[1:-1], {})
            continue
        match = re.fullmatch(r'"([^"]+)"=(.*)', line)
        if current is None or match is None:
            raise ValueError("not a value line: %r" % line)
        name, data = match.groups()
        if data.startswith('"') and data.endswith('"'):
            current[name] = re.sub(r"\\(.)", r"\1", data[1:-1])
        elif data.startswith("hex(7):"):
            raw = bytes(int(b, 16) for b in data[7:].replace(" ", "").split(","))
            strings = raw.decode("utf-16-le").split("\0")
            if strings[-2:] != ["", ""]:
                raise ValueError("a multi-string without its end: %r" % line)
            current[name] = strings[:-2]
        else:
            raise ValueError("a value of another type: %r" % line)
    return keys


def sample_text(path):
    """The text of a sample file with LF line ends, or a ValueError: a .reg
    file decoded from UTF-16 LE after its byte-order mark, with CRLF line
    ends only; a JSON file from UTF-8."""
    data = path.read_bytes()
    if path.suffix != ".reg":
        return data.decode("utf-8").replace("\r\n", "\n")
    if not data.startswith(b"\xff\xfe"):
        raise ValueError("not UTF-16 little-endian text with a byte-order mark")
    text = data[2:].decode("utf-16-le")
    if text.count("\n") != text.count("\r\n") or text.count("\r") != text.count("\n"):
        raise ValueError("line ends that are not all CRLF")
    if not text.endswith("\r\n"):
        raise ValueError("no line end after the last line")
    return text.replace("\r\n", "\n")


def check_sample(path):
    """The problems of one sample file, as a list of texts."""
    try:
        text = sample_text(path)
        if path.suffix == ".json":
            value = json.loads(text)
            if path.name == "firefox-policies.json":
                value = value["policies"]
            if list(value) != [POLICY]:
                return ["it holds %r, not %s alone" % (list(value), POLICY)]
            rules = [value[POLICY]]
        elif path.suffix == ".reg":
            keys = reg_values(text)
            if sorted(keys) != sorted(REG_KEYS.get(path.name, [])):
                return ["its keys are %r" % sorted(keys)]
            rules = []
            for values in keys.values():
                if list(values) != [POLICY]:
                    return ["it holds %r, not %s alone" % (list(values), POLICY)]
                data = values[POLICY]
                if isinstance(data, list):
                    if len(data) != 1:
                        return ["a multi-string of %d strings" % len(data)]
                    data = data[0]
                rules.append(json.loads(data))
        else:
            return ["not a sample of a known kind"]
    except (ValueError, KeyError, TypeError) as error:
        return ["it does not parse: %s" % error]
    return ["the rule is %r" % rule for rule in rules if rule != RULE]


def main():
    readme, folder = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    shown = {name: block for name, block in NAMED_BLOCK.findall(section(readme))}
    files = {path.name: path for path in folder.iterdir() if path.is_file()}
    problems = []
    for name in sorted(set(shown) | set(files)):
        if name not in files:
            problems.append("%s: on the page, not in %s" % (name, folder))
            continue
        if name not in shown:
            problems.append("%s: not shown on the page" % name)
        else:
            try:
                if shown[name] != sample_text(files[name]):
                    problems.append("%s: the page shows another text" % name)
            except ValueError:
                pass  # check_sample says why it cannot be read
        problems += ["%s: %s" % (name, p) for p in check_sample(files[name])]
    if not files:
        problems.append("%s: no samples" % folder)
    for problem in problems:
        print(problem)
    sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()
