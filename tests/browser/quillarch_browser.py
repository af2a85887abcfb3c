"""The browser tier's machinery: a real browser, clicking a quillarch: link on
a page served on the loopback, hands the link to the desktop's handler for
the scheme, which starts the handler under Wine.

- A private desktop under the tier's work folder: HOME, the XDG folders, a
  .desktop entry for x-scheme-handler/quillarch made the default there with
  xdg-mime. Its Exec line runs open_link.py, which records the URL it was
  given and starts the handler through the Wine suite's request starter.
- A page server (http.server, 127.0.0.1, a free port) with the links.
- One headless browser at a time (Debian's chromium or firefox-esr),
  driven by click.js through puppeteer-core, which clicks a link with a
  trusted click.
- Route.start_by_click(...) gives the Wine session (tests/e2e) a start for
  Session.run: the click, the wait for the hand-over and for the request
  starter, and what the browser handed over.

Python 3 standard library only; the browser driver needs node and the
puppeteer-core that scripts/install-deps.sh installs.
"""

from __future__ import annotations

import dataclasses
import html
import http.server
import json
import os
import shutil
import socket
import subprocess
import threading
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent

BROWSERS = {"chromium": "/usr/bin/chromium", "firefox": "/usr/bin/firefox-esr"}
DESKTOP_ENTRY = "quillarch-browser-tier.desktop"
SCHEME_TYPE = "x-scheme-handler/quillarch"
# How long a browser may take from the click to starting the .desktop entry.
HAND_OVER_S = 20


class RouteError(Exception):
    pass


@dataclasses.dataclass(frozen=True)
class Link:
    """A link on the page: its id and its href as the page's author wrote
    it (HTML-escaped when the page is made, so the href attribute holds
    exactly these characters: raw blanks, quotes and tabs too)."""
    id: str
    href: str
    text: str = ""


@dataclasses.dataclass
class HandOver:
    """What one click came to on this side of the browser."""
    click: dict | None = None       # the page's record of the click event
    handed: list | None = None      # the arguments the entry was given (bytes)
    handed_time: float | None = None  # when open_link.py began (Unix time)
    wine_time: float | None = None  # when it had started `wine` (Unix time)
    again: list = dataclasses.field(default_factory=list)  # later starts
    errors: list = dataclasses.field(default_factory=list)

    def url(self) -> bytes | None:
        """The one URL handed over; None when there was not exactly one."""
        return self.handed[0] if self.handed and len(self.handed) == 1 else None

    def clear(self) -> None:
        """Forgets an earlier click (a run made once more clicks again)."""
        self.click = self.handed = self.handed_time = self.wine_time = None
        self.again = []
        self.errors = []


def page_html(links: list[Link]) -> bytes:
    rows = ['<a id="%s" href="%s">%s</a>' %
            (html.escape(link.id), html.escape(link.href, quote=True),
             html.escape(link.text or link.id)) for link in links]
    return ("<!doctype html>\n<html><head><meta charset=\"utf-8\">"
            "<title>quillarch links</title>\n<style>a{display:block;"
            "margin:6px;font:16px sans-serif}</style></head><body>\n" +
            "\n".join(rows) + "\n</body></html>\n").encode("utf-8")


class _PageServer(http.server.ThreadingHTTPServer):
    daemon_threads = True
    pages: dict


class _PageHandler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        body = self.server.pages.get(self.path)
        if body is None:
            self.send_error(404)
            return
        self.send_response(200)
        self.send_header("Content-Type", "text/html; charset=utf-8")
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Cache-Control", "no-store")
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


class Browser:
    """One headless browser under click.js; commands and answers are JSON
    lines. Use as a context manager: it is closed, and its driver ended by
    pid, whatever happened."""

    def __init__(self, route: "Route", kind: str):
        self.route = route
        self.kind = kind
        self.process: subprocess.Popen | None = None
        self.version = ""
        self.log_path = route.work / ("%s.log" % kind)

    def __enter__(self) -> "Browser":
        executable = BROWSERS[self.kind]
        if not os.access(executable, os.X_OK):
            raise RouteError("%s is missing (scripts/install-deps.sh installs "
                             "it)" % executable)
        profile = self.route.work / "profiles" / self.kind
        if profile.exists():
            shutil.rmtree(profile)
        profile.mkdir(parents=True)
        self.log = self.log_path.open("wb")
        self.process = subprocess.Popen(
            ["node", str(HERE / "click.js"), str(self.route.node_modules),
             self.kind, executable, str(profile), self.route.origin,
             str(self.route.closed_port)],
            env=self.route.env, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
            stderr=self.log, cwd=str(self.route.work))
        try:
            ready = self._answer(90)
            self.version = ready.get("version", "")
        except BaseException:
            self.close()
            raise
        return self

    def __exit__(self, *exc) -> None:
        self.close()

    def _answer(self, timeout_s: float) -> dict:
        # The answer line, read with a time limit: a browser that hangs must
        # not hang the suite.
        result = {}

        def read():
            result["line"] = self.process.stdout.readline()

        reader = threading.Thread(target=read, daemon=True)
        reader.start()
        reader.join(timeout_s)
        line = result.get("line")
        if reader.is_alive() or not line:
            raise RouteError("%s: no answer from the browser driver%s" %
                             (self.kind, self._log_tail()))
        answer = json.loads(line)
        if not answer.get("ok"):
            raise RouteError("%s: %s%s" % (self.kind, answer.get("error"),
                                           self._log_tail()))
        return answer

    def _log_tail(self) -> str:
        try:
            tail = self.log_path.read_bytes()[-1500:].decode(errors="replace")
        except OSError:
            return ""
        return "\n  browser log (%s):\n%s" % (self.log_path, tail)

    def command(self, timeout_s: float = 60, **command) -> dict:
        self.process.stdin.write((json.dumps(command) + "\n").encode())
        self.process.stdin.flush()
        return self._answer(timeout_s)

    def open(self, path: str = "/") -> None:
        self.command(open=self.route.origin + path)

    def click(self, link_id: str) -> dict:
        return self.command(click="#" + link_id)["click"]

    def close(self) -> None:
        if self.process is None:
            return
        try:
            if self.process.poll() is None:
                try:
                    self.command(quit=True, timeout_s=30)
                except (RouteError, OSError, ValueError):
                    pass
                try:
                    self.process.wait(timeout=15)
                except subprocess.TimeoutExpired:
                    self.process.kill()
                    self.process.wait()
        finally:
            self.process = None
            self.log.close()


class Route:
    """The private desktop, the page server and the hand-over files of the
    browser tier, under `work`. Use as a context manager."""

    def __init__(self, work: Path, node_modules: Path, display: str):
        self.work = work.resolve()
        self.node_modules = node_modules.resolve()
        self.display = display
        self.state = self.work / "state"
        self.home = self.work / "home"
        self.server: _PageServer | None = None
        self._closed_socket: socket.socket | None = None
        self.closed_port = 0
        self.origin = ""
        self.run_id = 0
        self._known: set[str] = set()
        self.leftovers: list[str] = []

    # -- set-up and tear-down ------------------------------------------------

    def __enter__(self) -> "Route":
        try:
            self._start()
        except BaseException:
            self.close()
            raise
        return self

    def __exit__(self, *exc) -> None:
        self.close()

    def _start(self) -> None:
        if not (self.node_modules / "puppeteer-core" / "package.json").is_file():
            raise RouteError("puppeteer-core is missing from %s: run "
                             "scripts/install-deps.sh" % self.node_modules)
        for tool in ("node", "xdg-mime", "xdg-open"):
            if shutil.which(tool) is None:
                raise RouteError("%s is missing: run scripts/install-deps.sh"
                                 % tool)
        if any(c.isspace() for c in str(HERE) + str(self.work)):
            # xdg-open splits the Exec line at every blank.
            raise RouteError("the browser tier needs folders without blanks: "
                             "%s, %s" % (HERE, self.work))
        for name in ("home", "state", "tmp", "config", "data", "cache",
                     "profiles"):
            folder = self.work / name
            if folder.exists():
                shutil.rmtree(folder)
            folder.mkdir(parents=True)
        runtime = self.work / "runtime"
        if runtime.exists():
            shutil.rmtree(runtime)
        runtime.mkdir(mode=0o700)
        self.env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": str(self.home),
            "XDG_CONFIG_HOME": str(self.work / "config"),
            "XDG_DATA_HOME": str(self.work / "data"),
            "XDG_CACHE_HOME": str(self.work / "cache"),
            "XDG_STATE_HOME": str(self.work / "state-home"),
            "XDG_RUNTIME_DIR": str(runtime),
            "TMPDIR": str(self.work / "tmp"),
            "LANG": "C.UTF-8",
            # xdg-open consults the scheme's .desktop entry only with a
            # display; should it find none, BROWSER must not start a browser.
            "DISPLAY": self.display,
            "BROWSER": "false",
            # No session bus: neither browser may start or find one.
            "DBUS_SESSION_BUS_ADDRESS": "unix:path=%s" % (self.work / "no-bus"),
        }
        self._make_desktop_entry()

        # A loopback port that refuses every connection: the browsers' proxy.
        self._closed_socket = socket.socket()
        self._closed_socket.bind(("127.0.0.1", 0))
        self.closed_port = self._closed_socket.getsockname()[1]

        self.server = _PageServer(("127.0.0.1", 0), _PageHandler)
        self.server.pages = {}
        threading.Thread(target=self.server.serve_forever, daemon=True).start()
        self.origin = "http://127.0.0.1:%d" % self.server.server_address[1]

    def _make_desktop_entry(self) -> None:
        applications = self.work / "data" / "applications"
        applications.mkdir(parents=True)
        entry = applications / DESKTOP_ENTRY
        entry.write_text(
            "[Desktop Entry]\nType=Application\n"
            "Name=quillarch URL launch handler (browser tier)\n"
            "Exec=%s %s %s %%u\n"
            "MimeType=%s;\nNoDisplay=true\nTerminal=false\n" %
            (shutil.which("python3"), HERE / "open_link.py", self.state,
             SCHEME_TYPE))
        subprocess.run(["xdg-mime", "default", DESKTOP_ENTRY, SCHEME_TYPE],
                       env=self.env, check=True, capture_output=True)
        found = subprocess.run(["xdg-mime", "query", "default", SCHEME_TYPE],
                               env=self.env, capture_output=True, text=True)
        if found.stdout.strip() != DESKTOP_ENTRY:
            raise RouteError("xdg-mime did not make %s the default for %s: %r"
                             % (DESKTOP_ENTRY, SCHEME_TYPE, found.stdout))

    def close(self) -> None:
        if self.server is not None:
            self.server.shutdown()
            self.server.server_close()
            self.server = None
        if self._closed_socket is not None:
            self._closed_socket.close()
            self._closed_socket = None
        self.leftovers = self._wait_for_no_leftovers()

    def _wait_for_no_leftovers(self, timeout_s: float = 10) -> list[str]:
        """The processes still running with the tier's private HOME: what
        the browsers and the .desktop entry started."""
        marker = b"HOME=" + str(self.home).encode() + b"\0"
        deadline = time.monotonic() + timeout_s
        while True:
            found = []
            for entry in Path("/proc").iterdir():
                if not entry.name.isdigit() or int(entry.name) == os.getpid():
                    continue
                try:
                    if marker not in (entry / "environ").read_bytes():
                        continue
                    status = (entry / "stat").read_text()
                    if status.rsplit(")", 1)[1].split()[0] in ("Z", "X"):
                        continue
                    found.append("%s %s" % (entry.name, (entry / "cmdline")
                                            .read_bytes().replace(b"\0", b" ")
                                            .decode(errors="replace")[:200]))
                except OSError:
                    continue
            if not found or time.monotonic() >= deadline:
                return found
            time.sleep(0.2)

    # -- pages and clicks ----------------------------------------------------

    def serve(self, path: str, links: list[Link]) -> None:
        self.server.pages[path] = page_html(links)

    def browser(self, kind: str) -> Browser:
        if kind not in BROWSERS:
            raise RouteError("unknown browser %s (known: %s)" %
                             (kind, ", ".join(BROWSERS)))
        return Browser(self, kind)

    def start_by_click(self, browser: Browser, page: str, link_id: str,
                       handed: HandOver, program: str | None = None):
        """A start for Session.run: load the page, click the link, wait for
        the .desktop entry and for the request starter it runs. `program`,
        when given, is started in the handler's place (a Windows path in the
        prefix). What came of the click goes into `handed`."""

        def start(command: list, env: dict, timeout_s: float, outcome) -> None:
            if program is not None:
                command = list(command)
                command[command.index("--handler") + 1] = \
                    program.encode("cp949").hex()
            handed.clear()
            self._click(browser, page, link_id, handed, "handler", command,
                        env, timeout_s, outcome)
        return start

    def click_only(self, browser: Browser, page: str, link_id: str,
                   handed: HandOver, wait_s: float = HAND_OVER_S) -> None:
        """Clicks the link and waits up to `wait_s` for the hand-over, which
        is only recorded: nothing is started (a link the browser is to keep
        to itself, or the benchmark's trivial program)."""
        handed.clear()
        self._click(browser, page, link_id, handed, "record", [], {}, 0, None,
                    wait_s)

    def _write_run(self, run: dict) -> None:
        unfinished = self.state / "run.json.new"
        unfinished.write_text(json.dumps(run))
        unfinished.rename(self.state / "run.json")

    def _click(self, browser, page, link_id, handed, mode, command, env,
               timeout_s, outcome, wait_s=HAND_OVER_S) -> None:
        self.run_id += 1
        run_id = self.run_id
        self._write_run({"id": run_id, "mode": mode, "command": command,
                         "env": env, "timeout_s": timeout_s})
        try:
            browser.open(page)
            handed.click = browser.click(link_id)
        except (RouteError, OSError, ValueError) as problem:
            # This case fails; the next ones try the browser again.
            handed.errors.append("the click failed: %s" % problem)
            return

        record = self._wait_for("handed-%d.json" % run_id, wait_s)
        if record is None:
            return
        handed.handed = [bytes.fromhex(a) for a in record["args"]]
        handed.handed_time = record["time"]
        if mode == "handler":
            done = self._wait_for("done-%d.json" % run_id, timeout_s + 45)
            if done is None:
                outcome.timed_out = True
            else:
                outcome.starter_status = done["status"]
                handed.wine_time = done.get("wine_time")
                outcome.timed_out = done["timed_out"]
                if (done["status"] is None or done["status"] >= 120) and \
                        done["stderr"]:
                    outcome.errors.append(done["stderr"])
        handed.again = self._again(run_id)

    def _wait_for(self, name: str, timeout_s: float) -> dict | None:
        path = self.state / name
        deadline = time.monotonic() + timeout_s
        while time.monotonic() < deadline:
            if path.is_file():
                self._known.add(name)
                return json.loads(path.read_text())
            time.sleep(0.005)
        return None

    def _again(self, run_id: int) -> list:
        found = []
        for path in sorted(self.state.glob("again-%d-*.json" % run_id)):
            self._known.add(path.name)
            found.append([bytes.fromhex(a) for a in
                          json.loads(path.read_text())["args"]])
        return found

    def strays(self) -> list[str]:
        """Hand-over files no click waited for: a link handed over twice,
        or late. Each is reported once."""
        found = []
        for path in sorted(self.state.glob("*.json")):
            if path.name == "run.json" or path.name in self._known:
                continue
            self._known.add(path.name)
            found.append(path.name)
        return found


def handed_problems(handed: HandOver, expected: str | bytes | None,
                    browser: str) -> list[str]:
    """What is wrong with a hand-over: not one trusted click, not one start
    of the .desktop entry with one argument, another URL than expected, or
    a start where the browser was to start nothing (`expected` None)."""
    expected = expected.encode() if isinstance(expected, str) else expected
    problems = list(handed.errors)
    if handed.click is None:
        problems.append("the page saw no click on the link")
    elif not handed.click.get("trusted"):
        problems.append("the page saw a click that was not trusted")
    if expected is None:
        if handed.handed is not None:
            problems.append("%s was to keep the link, but handed over %r" %
                            (browser, handed.handed))
        return problems
    if handed.handed is None:
        problems.append("%s started nothing for the click" % browser)
        return problems
    if len(handed.handed) != 1:
        problems.append("the .desktop entry was given %d arguments: %r" %
                        (len(handed.handed), handed.handed))
    elif handed.handed[0] != expected:
        problems.append("handed over: expected %s, got %s" %
                        (show_url(expected), show_url(handed.handed[0])))
    for again in handed.again:
        problems.append("the link was handed over again: %r" % again)
    return problems


def show_url(url: bytes) -> str:
    """A URL for reading: ASCII as it is, other bytes as \\x escapes."""
    text = url.decode("ascii", errors="backslashreplace")
    text = text.replace("\t", "\\t").replace("\n", "\\n").replace("\r", "\\r")
    if len(text) > 200:
        text = "%s...%s (%d bytes)" % (text[:120], text[-40:], len(url))
    return text
