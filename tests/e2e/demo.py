#!/usr/bin/env python3
"""The demo: the real handler under Wine on a sample installation, with a
readable transcript of what it did.

  demo.py --handler <exe> --tools <dir> --work <dir> [--doctor <exe>] [URL]
  demo.py ... --browser-work <dir> --node-modules <dir>
          --browser [chromium|firefox] [URL]
  demo.py --check -- [the user's arguments]

It lays out a sample launcher (an info file and a recording helper as its
helper program), the common helper and an empty Desktop folder in a Wine
prefix of its own, opens the request URL (by default a sample "startgame"
link with one desktop shortcut) the way a browser does, and prints every
message box (pressed OK for the user), every helper start and the exit code,
and what the exit code means. With --doctor, the doctor then reads the
request log of that run ("quillarch-doctor --log 1" in the same prefix):
each box beside its meaning in English and the reason for it, in the
doctor's own words.
With --browser, the URL is a link on a page that a real headless browser
clicks, and the handler gets what the browser hands over. --check judges the
user's arguments as scripts/demo.sh takes them (the usage for --help, a
usage error or a link that is not a quillarch: link) and starts nothing.
"""

from __future__ import annotations

import dataclasses
import re
import subprocess
import sys
import urllib.parse
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))

import quillarch_e2e as e2e  # noqa: E402

LAUNCHER_DIR = r"\Quillarch\Launcher"
INFO_FILE = "launcher.ini"
PATCH_EXEC = r"bin\patcher.exe"
INFO = {"Version": "205", "PatchExec": PATCH_EXEC,
        "SetupUrl": "http://example.test/launcher/setup.exe"}
DESKTOP = r"C:\Users\demo\Desktop"
START_DIR = r"C:\Users\demo"
SAMPLE_URL = e2e.request(launcher_dir=LAUNCHER_DIR, required_version="205",
                         info_file=INFO_FILE, command="startgame",
                         argument="level 7",
                         link_spec_1="alpha bravo charlie delta Example.url")

# Width of "  +1234567 ms  ", where each event's lines begin.
INDENT = 15

# What each helper command line asks of its helper.
MEANING = {
    b"100": "START_GAME: start the game",
    b"110": "UPDATE_LAUNCHER: reinstall the launcher from this address",
    b"11": "CREATE_LINK: create this desktop shortcut",
    b"12": "DELETE_LINK: delete this desktop shortcut",
    b"13": "REPLACE_LINK: replace this desktop shortcut",
    b"14": "UNINSTALL_GAME: uninstall the game",
}


FIELD_NAMES = ("launcher_dir", "required_version", "info_file", "reserved",
               "command", "argument", "link_spec_1", "link_spec_2")


def request_fields(url: str) -> list[bytes] | None:
    """The eight fields of a plain request URL, for the reader; None when the
    URL is not one (the handler's own verdict is in the transcript)."""
    if not url.startswith(e2e.PREFIX):
        return None
    encoded = url[len(e2e.PREFIX):].encode(e2e.CODE_PAGE, errors="replace")
    decoded = urllib.parse.unquote_to_bytes(encoded.replace(b"+", b" "))
    decoded = decoded.split(b"\0", 1)[0]
    pieces = decoded.split(b",")
    return (pieces + [b""] * 8)[:8]


def demo_scenario(url: str) -> e2e.Scenario:
    """The sample installation, and the URL opened as a browser does."""
    return e2e.Scenario(
        "demo", url=url, browser=True, desktop=DESKTOP, start_dir=START_DIR,
        files=[e2e.Ini("C:" + LAUNCHER_DIR + "\\" + INFO_FILE, {"INFO": INFO}),
               e2e.Helper(e2e.launcher_helper(LAUNCHER_DIR, PATCH_EXEC)),
               e2e.common_helper()])


# What each browser hands an external link to on a Linux desktop.
HANDED_TO = {"chromium": "xdg-open", "firefox": "GIO"}


def click_in_browser(options, session: e2e.Session,
                     scenario: e2e.Scenario) -> dict:
    """Serves the URL as a link on a page, clicks it in the browser and lets
    the browser hand it over; the session runs the handler with what the
    browser handed over."""
    sys.path.insert(0, str(HERE.parent / "browser"))
    import quillarch_browser as browser_tier
    with browser_tier.Route(options.browser_work, options.node_modules,
                            session.env["DISPLAY"]) as route:
        route.serve("/demo.html", [browser_tier.Link("demo", options.url,
                                                     "the demo's link")])
        with route.browser(options.browser) as browser:
            handed = browser_tier.HandOver()
            outcome = session.run(scenario, start=route.start_by_click(
                browser, "/demo.html", "demo", handed))
            version = browser.version
    for process in route.leftovers:
        print("demo: left running: " + process)
    for problem in handed.errors:
        print("demo: " + problem)
    return {"outcome": outcome, "handed": handed.url(), "version": version,
            "page": route.origin + "/demo.html"}


def text(data: bytes) -> str:
    return data.decode(e2e.CODE_PAGE, errors="backslashreplace")


USAGE = """\
usage: bash scripts/demo.sh [URL]
       bash scripts/demo.sh --browser [chromium|firefox] [URL]
       bash scripts/demo.sh --help

Runs the handler under Wine on a sample installation and prints what it
did: each message box (OK pressed for you), each helper start, the exit code.
  URL        a quillarch: link (default: a sample startgame link with one
             desktop shortcut), opened through the quillarch: scheme as a
             browser does
  --browser  the link is clicked on a page in a headless browser, which
             hands it to the handler (Chromium when no name follows)
  --help     this text"""

BROWSERS = ("chromium", "firefox")
# The internal options scripts/demo.sh and the tests give, each with a value.
INTERNAL = ("--handler", "--tools", "--work", "--browser-work",
            "--node-modules", "--doctor")
# A URL's scheme: a letter, then letters, digits, "+", "-" or ".", then ":".
SCHEME = re.compile(r"[A-Za-z][A-Za-z0-9+.-]*:")


class Usage(Exception):
    """The arguments cannot be run: the message, and the exit status."""

    def __init__(self, message: str, status: int = 2,
                 with_usage: bool = True):
        super().__init__(message)
        self.status = status
        self.with_usage = with_usage


def shown(text: str) -> str:
    """Text for the terminal: what is not printable (a control character
    that could move the cursor or clear the screen) as an escape."""
    return "".join(c if c.isprintable() else c.encode("unicode_escape")
                   .decode("ascii") for c in text)


def is_quillarch_link(url: str) -> bool:
    # A scheme's name is read without regard to letter case.
    return url[:len("quillarch:")].lower() == "quillarch:"


def parse_arguments(args: list[str]) -> dict:
    """The options and the user's arguments; raises Usage for --help (status
    0), for what the user's usage does not allow, and for a link that is not
    a quillarch: link."""
    options = {name: None for name in INTERNAL}
    options.update(check=False, help=False, browser=None, url=None)
    rest = list(args)
    # After "--" come the user's arguments alone (scripts/demo.sh passes
    # them so): the internal options are unknown there.
    users = False
    while rest:
        arg = rest.pop(0)
        if arg == "--" and not users:
            users = True
        elif arg in INTERNAL and not users:
            if not rest:
                raise Usage("%s needs a value" % arg)
            options[arg] = rest.pop(0)
        elif arg == "--check" and not users:
            options["check"] = True
        elif arg in ("-h", "--help"):
            options["help"] = True
        elif arg == "--browser":
            if options["browser"] is not None:
                raise Usage("--browser is given twice")
            options["browser"] = "chromium"
            # The next argument names the browser unless it is an option or
            # a URL (which has a scheme).
            if rest and not rest[0].startswith("-") and \
                    not SCHEME.match(rest[0]):
                name = rest.pop(0)
                if name not in BROWSERS:
                    raise Usage("unknown browser %r: --browser takes "
                                "chromium or firefox" % name)
                options["browser"] = name
        elif arg.startswith("-"):
            raise Usage("unknown option %r" % arg)
        elif options["url"] is not None:
            raise Usage("one URL at most (%r and %r were given)" %
                        (options["url"], arg))
        else:
            options["url"] = arg
    if options["help"]:
        raise Usage("", 0)
    url = options["url"]
    if url is not None and not is_quillarch_link(url):
        message = "not a quillarch: link: %s" % shown(url)
        if options["browser"]:
            message += ("\n  a browser would not hand it to the quillarch: "
                        "handler (it opens other schemes itself), so the "
                        "handler would not run")
        else:
            message += ("\n  the quillarch: scheme would not start the "
                        "handler for it, so the handler would not run")
        raise Usage(message, with_usage=False)
    if options["url"] is None:
        options["url"] = SAMPLE_URL
    if not options["check"]:
        missing = [name for name in INTERNAL[:3] if options[name] is None]
        if options["browser"]:
            missing += [name for name in INTERNAL[3:5] if options[name] is None]
        if missing:
            raise Usage("internal options missing: %s (run "
                        "bash scripts/demo.sh)" % " ".join(missing))
    return options


@dataclasses.dataclass
class Options:
    handler: Path
    tools: Path
    work: Path
    browser: str | None
    browser_work: Path | None
    node_modules: Path | None
    doctor: Path | None
    url: str


def main(argv: list[str]) -> int:
    try:
        parsed = parse_arguments(argv)
    except Usage as usage:
        if usage.status == 0:
            print(USAGE)
        elif usage.with_usage:
            print("demo: %s\n\n%s" % (usage, USAGE), file=sys.stderr)
        else:
            print("demo: %s" % usage, file=sys.stderr)
        return usage.status
    if parsed["check"]:
        return 0
    options = Options(handler=Path(parsed["--handler"]),
                      tools=Path(parsed["--tools"]),
                      work=Path(parsed["--work"]),
                      browser=parsed["browser"],
                      browser_work=parsed["--browser-work"] and
                      Path(parsed["--browser-work"]),
                      node_modules=parsed["--node-modules"] and
                      Path(parsed["--node-modules"]),
                      doctor=parsed["--doctor"] and Path(parsed["--doctor"]),
                      url=parsed["url"])
    return run_demo(options)


def run_demo(options: Options) -> int:
    launcher_helper = e2e.launcher_helper(LAUNCHER_DIR, PATCH_EXEC)
    info_path = "C:" + LAUNCHER_DIR + "\\" + INFO_FILE
    scenario = demo_scenario(options.url)

    print("Preparing Wine (the first run makes a prefix: about 15 s) ...",
          flush=True)
    clicked = None
    with e2e.Session(options.work, options.tools, options.handler,
                     quiet=True) as session:
        if options.browser:
            clicked = click_in_browser(options, session, scenario)
            outcome = clicked["outcome"]
        else:
            outcome = session.run(scenario)
        account = doctor_account(session, options.doctor)
    for process in session.leftovers:
        print("demo: left running: " + process)

    print()
    print("Sample installation, on drive C of the demo's Wine prefix")
    print("  (%s):" % (options.work / "prefix"))
    print("  %-38s the launcher's info file:" % info_path)
    print("      [INFO]")
    for key, value in INFO.items():
        print("      %s=%s" % (key, value))
    print("  %-38s the launcher helper (PatchExec)" % launcher_helper)
    print("  %-38s the common helper" % e2e.COMMON_HELPER)
    print("  %-38s the Desktop folder, empty" % DESKTOP)
    print("  Registry HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\"
          "Explorer\\Shell Folders, Desktop = %s" % DESKTOP)
    print("  Both helpers are stand-ins that only record how they were "
          "started.")
    print()
    url = options.url
    if clicked is None:
        print("The request URL, opened with ShellExecute(\"open\") through "
              "the quillarch: scheme, as a browser does, from %s:" % START_DIR)
        print("  " + shown(url))
    else:
        print("The request URL, the link of a page served at %s, clicked in "
              "headless %s (%s) with a trusted click:" %
              (clicked["page"], options.browser.capitalize(),
               clicked["version"]))
        print("  " + shown(url))
        handed = clicked["handed"]
        if handed is None:
            print("The browser handed nothing over.")
            return 1
        handed = handed.decode("ascii", errors="backslashreplace")
        print("The browser handed it to %s, whose quillarch: entry started "
              "the handler under Wine with it, as the scheme's command "
              "\"<handler>\" \"%%1\" does, from %s:" %
              (HANDED_TO[options.browser], START_DIR))
        if handed != url:
            print("  " + shown(handed) + "   (the browser rewrote the link)")
        else:
            print("  the same URL, byte for byte")
        url = handed
    fields = request_fields(url)
    if fields is not None:
        print("  which asks, field by field:")
        for name, value in zip(FIELD_NAMES, fields):
            print("    %-17s %s" % (name, '"%s"' % text(value)))
    print()
    print("What happened (milliseconds since the handler started):")

    # Boxes carry the time the driver saw them; starts the time the system
    # created the helper process. Both count from the handler's start.
    events = []
    for index, (caption, body) in enumerate(outcome.boxes):
        events.append((outcome.box_ms[index], [
            "message box    caption: \"%s\"" % text(caption),
            "               text:    \"%s\"" % text(body).replace(
                "\n", "\n" + " " * (INDENT + 25)),
            "               (the user pressed OK)"]))
    for start in outcome.starts:
        code = start.params.split(b" ", 1)[0]
        lines = ["helper start   program:      %s" % text(start.program),
                 "               command line: %s" % text(start.params),
                 "               working dir:  %s" % text(start.cwd)]
        if code in MEANING:
            lines.append("               meaning:      %s" % MEANING[code])
        since = None
        if outcome.handler_created is not None:
            since = (start.created - outcome.handler_created) / 10000
        events.append((since, lines))
    events.sort(key=lambda e: float("inf") if e[0] is None else e[0])
    if not events:
        print("  nothing: no message box, no helper start")
    for since, lines in events:
        stamp = "       ?" if since is None else "%+8d" % round(since)
        print("  %s ms  %s" % (stamp, lines[0]))
        for line in lines[1:]:
            print(" " * INDENT + line)
    for problem in outcome.errors:
        print("  (demo tool error: %s)" % problem)
    if outcome.timed_out:
        print("  (the run did not end in time and was stopped)")
    print()
    if outcome.handler_created is None or outcome.exit_code is None:
        print("The handler did not run to its end (no exit code was seen).")
        return 1
    after = "" if outcome.exit_ms is None else \
        " after %d ms" % round(outcome.exit_ms)
    print("The handler ended%s with exit code %s%s." %
          (after, outcome.exit_code, EXIT_MEANING.get(outcome.exit_code, "")))
    if account is not None:
        print()
        print("The doctor's account of this run, from the request log "
              "(quillarch-doctor --log 1):")
        for line in account:
            print("  " + line)
    return 0


# What the handler's exit code says.
EXIT_MEANING = {
    1: (": the handler ran the request to its end, whatever came of it "
        "(1 after a helper start is normal)"),
    9: ": the handler was not given exactly one argument",
}


def doctor_account(session: e2e.Session, doctor: Path | None) -> list | None:
    """The doctor's report on the request log of the run just made, line by
    line: the doctor shows each outcome (box, meaning, reason) with the
    same code as its dry run. None without a doctor."""
    if doctor is None:
        return None
    done = subprocess.run(["wine", str(doctor.resolve()), "--log", "1"],
                          env=session.env, stdin=subprocess.DEVNULL,
                          capture_output=True, timeout=60)
    report = done.stdout.decode("utf-8", errors="replace").lstrip("\ufeff")
    if not report:
        return ["(the doctor printed nothing; its exit code was %s)" %
                done.returncode]
    return report.splitlines()


if __name__ == "__main__":
    try:
        sys.exit(main(sys.argv[1:]))
    except e2e.SessionError as problem:
        sys.exit("e2e: %s" % problem)
