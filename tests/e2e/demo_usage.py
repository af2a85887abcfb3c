#!/usr/bin/env python3
"""How scripts/demo.sh takes its arguments: --help and every misuse end
before anything is installed, built or started, with the user's usage or a
clear message and their exit status; honest arguments go on to the build
(the npm install only for --browser).

  demo_usage.py [-v]

It runs a copy of the demo's scripts in a folder of its own, with cmake, npm,
apt-get, wine and Xvfb replaced by stand-ins that record their calls, so no
case builds anything or starts Wine. Exit status 0 when every case passed.
"""

from __future__ import annotations

import os
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
SAMPLE = ("quillarch:/?%5CQuillarch%5CLauncher,300,launcher.ini,,startgame,"
          "x,,")
# The first lines of the user's usage, as a user types them.
USAGE = ("usage: bash scripts/demo.sh [URL]\n"
         "       bash scripts/demo.sh --browser [chromium|firefox] [URL]\n"
         "       bash scripts/demo.sh --help\n")
# The programs that installing, building or running the demo would call.
STAND_INS = ("cmake", "npm", "apt-get", "wine", "wineserver", "wineboot",
             "Xvfb")
# What each kind of case may call: nothing; the build only; npm, then the
# build.
NOTHING, BUILD, NPM_AND_BUILD = [], ["cmake"], ["npm", "cmake"]

# (arguments, exit status, text on stdout, text on stderr, texts that must
# appear nowhere, the stand-ins called in order)
CASES = [
    # The usage, and nothing else done.
    (["--help"], 0, USAGE, "", ["--handler", "--work", "building"], NOTHING),
    (["-h"], 0, USAGE, "", ["--handler", "--work", "building"], NOTHING),
    ([SAMPLE, "--help"], 0, USAGE, "", ["building"], NOTHING),
    # A browser the demo does not drive.
    (["--browser", "chrome"], 2, "",
     "demo: unknown browser 'chrome': --browser takes chromium or firefox\n\n"
     + USAGE, ["Traceback", "building"], NOTHING),
    (["--browser", "chrome", SAMPLE], 2, "",
     "demo: unknown browser 'chrome'", ["Traceback"], NOTHING),
    (["--browser", "firefox", "--browser"], 2, "",
     "demo: --browser is given twice\n\n" + USAGE, [], NOTHING),
    # What the user's usage has no place for: the internal options too.
    (["--bogus"], 2, "", "demo: unknown option '--bogus'\n\n" + USAGE, [],
     NOTHING),
    (["--handler", "x.exe"], 2, "", "demo: unknown option '--handler'", [],
     NOTHING),
    ([SAMPLE, SAMPLE], 2, "", "demo: one URL at most", [], NOTHING),
    # Links the quillarch: scheme never gets: another scheme, or none.
    (["https://example.com/"], 2, "",
     "demo: not a quillarch: link: https://example.com/\n"
     "  the quillarch: scheme would not start the handler for it, so the "
     "handler would not run\n", ["handler ended", "usage:"], NOTHING),
    (["https://example.com/\x1b[2J\x1b[Hall fine"], 2, "",
     "demo: not a quillarch: link: https://example.com/\\x1b[2J\\x1b[Hall "
     "fine\n", ["\x1b"], NOTHING),
    (["example.com"], 2, "", "demo: not a quillarch: link: example.com\n",
     ["handler ended"], NOTHING),
    (["/?%5CQuillarch%5CLauncher,205,launcher.ini,,startgame,x,,"], 2, "",
     "demo: not a quillarch: link: /?%5CQuillarch", ["handler ended"],
     NOTHING),
    (["--browser", "https://example.com/"], 2, "",
     "demo: not a quillarch: link: https://example.com/\n"
     "  a browser would not hand it to the quillarch: handler (it opens "
     "other schemes itself), so the handler would not run\n",
     ["handler ended"], NOTHING),
    (["--browser", "firefox", "mailto:someone@example.com"], 2, "",
     "demo: not a quillarch: link: mailto:someone@example.com\n  a browser "
     "would not hand it", ["handler ended"], NOTHING),
    # Honest arguments go on to the build (whose stand-in fails, so the run
    # ends there); only the browser route installs puppeteer-core.
    ([], 1, "demo: building the Windows program in ", "", ["usage:"], BUILD),
    ([SAMPLE], 1, "demo: building", "", ["usage:"], BUILD),
    (["QUILLARCH:/?%5CA,1,a.ini,,startgame,x,,"], 1, "demo: building", "",
     ["not a quillarch"], BUILD),
    (["--browser"], 1, "installing puppeteer-core", "", ["usage:"],
     NPM_AND_BUILD),
    (["--browser", "firefox", SAMPLE], 1, "installing puppeteer-core", "",
     ["usage:"], NPM_AND_BUILD),
    (["--browser", SAMPLE], 1, "installing puppeteer-core", "", ["usage:"],
     NPM_AND_BUILD),
]

STAND_IN = """#!/bin/sh
echo "$(basename "$0") $*" >> "$QUILLARCH_DEMO_CALLS"
[ "$(basename "$0")" = npm ] && exit 0
exit 1
"""


def lay_out(folder: Path) -> dict:
    """A copy of what the demo's first steps read, and the stand-ins; the
    environment to run it in."""
    for part in ("scripts/demo.sh", "scripts/install-deps.sh",
                 "tests/e2e/demo.py", "tests/e2e/quillarch_e2e.py",
                 "tests/browser/package.json",
                 "tests/browser/package-lock.json"):
        (folder / part).parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(ROOT / part, folder / part)
    bin_dir = folder / "stand-ins"
    bin_dir.mkdir()
    for name in STAND_INS:
        (bin_dir / name).write_text(STAND_IN)
        (bin_dir / name).chmod(0o755)
    return dict(os.environ,
                PATH="%s:%s" % (bin_dir, os.environ.get("PATH", "")),
                QUILLARCH_DEMO_CALLS=str(folder / "calls"),
                QUILLARCH_BUILD_DIR=str(folder / "build" / "windows"))


def check(folder: Path, env: dict, case) -> list[str]:
    args, status, out, err, absent, called = case
    calls = folder / "calls"
    if calls.exists():
        calls.unlink()
    shutil.rmtree(folder / "build", ignore_errors=True)
    done = subprocess.run(["bash", str(folder / "scripts" / "demo.sh"), *args],
                          env=env, capture_output=True, text=True, timeout=120)
    seen = calls.read_text().splitlines() if calls.exists() else []
    problems = []
    if done.returncode != status:
        problems.append("exit status %d, expected %d" %
                        (done.returncode, status))
    for name, text, wanted in (("stdout", done.stdout, out),
                               ("stderr", done.stderr, err)):
        if wanted and not text.startswith(wanted) and wanted not in text:
            problems.append("%s lacks %r" % (name, wanted))
        if not wanted and text and status != 1:
            problems.append("%s not empty" % name)
    for text in absent:
        if text in done.stdout or text in done.stderr:
            problems.append("%r printed" % text)
    if [line.split()[0] for line in seen] != called:
        problems.append("called %s, expected %s" %
                        (seen or "nothing", called or "nothing"))
    if called == NOTHING and (folder / "build").exists():
        problems.append("made a build folder")
    if problems:
        problems.append("stdout: %r" % done.stdout[-600:])
        problems.append("stderr: %r" % done.stderr[-600:])
    return problems


def main() -> int:
    verbose = "-v" in sys.argv[1:]
    failed = 0
    with tempfile.TemporaryDirectory(prefix="quillarch-demo-usage-") as tmp:
        folder = Path(tmp)
        env = lay_out(folder)
        for case in CASES:
            problems = check(folder, env, case)
            # Arguments shown escaped: one case holds control characters.
            title = " ".join(["demo.sh"] + [
                arg.encode("unicode_escape").decode("ascii")
                for arg in case[0]])
            print("%s  %s" % ("FAIL" if problems else "ok  ", title),
                  flush=True)
            for line in problems if problems or verbose else []:
                print("      " + line)
            failed += bool(problems)
    print("demo usage: %d cases, %d failed" % (len(CASES), failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
