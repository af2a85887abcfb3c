"""The end-to-end machinery: scenario records, request URLs, the Wine session
(a prefix and a virtual display of its own), laying out a scenario's files,
running the handler, reading back what happened, and printing it.

Scenario tables (tests/e2e/scenarios/*.py) import the names they need from
here; run.py and demo.py drive the session. Python 3 standard library only.
"""

from __future__ import annotations

import dataclasses
import fcntl
import os
import pwd
import shutil
import signal
import subprocess
import sys
import time
from pathlib import Path, PureWindowsPath

CODE_PAGE = "cp949"
# The other locales a scenario can run the handler in, with the ANSI code
# page Wine gives each.
LOCALE_CODE_PAGES = {"ja_JP.UTF-8": "cp932", "en_US.UTF-8": "cp1252"}

# Where a scenario's world lives unless it says otherwise.
DEFAULT_DESKTOP = r"C:\e2e\Desktop"
DEFAULT_START_DIR = r"C:\e2e\start"
COMMON_HELPER = r"C:\TORVA\COMMON\launchaid_v3019.exe"
# The handler is installed here once per session, as a setup program would;
# the space in the path makes the scheme's command line quoting matter.
HANDLER_PATH = r"C:\Program Files\Quillarch\quillarch-url-handler.exe"
PREFIX = "quillarch:/?"
# The Wine user's profile: Wine names it after the Unix user who runs it. Its
# Desktop, Downloads and Documents are links to that user's Unix home; lay an
# UnlinkedFolder() there before planting files in one.
WINE_USER = pwd.getpwuid(os.getuid()).pw_name
PROFILE = "C:\\users\\" + WINE_USER
# Stands in a request for the short name the system gives the entry at a
# scenario's `short_name_of`, learned after the layout (letters and "-" only,
# so that request() leaves it as it is).
SHORT_NAME = "SHORT-NAME-LEARNED-AT-RUN-TIME"

# The top-level folders of drive C that Wine makes; everything else there
# belongs to a scenario and is removed before the next one.
_PRISTINE = {"program files", "program files (x86)", "programdata", "users",
             "windows"}
_SUITE_FOLDER = "quillarch-e2e"  # the session's own log and stop file
# The display numbers sessions take: from the first up to but not including
# the second, far above those of desktops and of xvfb-run (99).
_DISPLAYS = (120, 620)
_PREFIX_STAMP = ".quillarch-e2e-prefix"
_PREFIX_VERSION = "1"
# A link that an UnlinkedFolder set aside waits under this name beside it.
_SET_ASIDE = ".quillarch-e2e-link"


# ---------------------------------------------------------------------------
# Scenario records


def to_bytes(text: str | bytes) -> bytes:
    """Text as the handler sees it: str in code page 949, bytes unchanged."""
    return text if isinstance(text, bytes) else text.encode(CODE_PAGE)


@dataclasses.dataclass(frozen=True)
class Box:
    """A message box: caption and text, compared byte for byte."""
    caption: str | bytes
    text: str | bytes


@dataclasses.dataclass(frozen=True)
class Start:
    """A helper start: the program the handler named, the parameter string
    the helper received, and the helper's working directory. `args`, when
    given, are the arguments after the program's own as the system splits
    the command line for the helper (CommandLineToArgvW): str as the Unicode
    text, bytes as code page 949 text."""
    program: str | bytes
    params: str | bytes
    cwd: str | bytes
    args: tuple | list | None = None
    # The file that ran, as the helper's GetModuleFileNameA gives it;
    # compared only when given.
    module: str | bytes | None = None


@dataclasses.dataclass(frozen=True)
class Gap:
    """At least `at_least_ms` between helper start `first` and start `second`
    (numbered from 1 as printed). A lower bound only."""
    first: int
    second: int
    at_least_ms: int


@dataclasses.dataclass(frozen=True)
class AfterBox:
    """Helper start `start` was made after box `box` had come up (both
    numbered from 1 as printed): since a box holds the handler until it is
    closed, the start followed the user's OK."""
    box: int
    start: int


@dataclasses.dataclass(frozen=True)
class TextFile:
    """A file under drive C with exactly this content (str: code page 949)."""
    path: str
    content: str | bytes


@dataclasses.dataclass(frozen=True)
class Ini:
    """An INI file: {section: {key: value}}, written with CRLF line ends."""
    path: str
    sections: dict


@dataclasses.dataclass(frozen=True)
class Helper:
    """A copy of the recording helper at this path."""
    path: str


@dataclasses.dataclass(frozen=True)
class Folder:
    path: str


@dataclasses.dataclass(frozen=True)
class UnlinkedFolder:
    """A real, empty folder at a path where Wine made a link to the Unix
    home (a profile's Desktop, Downloads, Documents): the link is set aside
    for the scenario and put back after it. Lay it out before anything
    inside it; nothing is ever written through such a link."""
    path: str


@dataclasses.dataclass(frozen=True)
class MovedUserFolder:
    """The user's Downloads or Documents folder (`which`) moved to `path`,
    as a user can move it: both registry values that name it (Shell Folders
    and User Shell Folders) say `path` for the scenario, and are put back to
    the profile's own folder after it. The folder itself is not made."""
    which: str
    path: str


@dataclasses.dataclass(frozen=True)
class FolderLink:
    """A link at `path` to the folder `target` (both on drive C), as Wine
    shows one: a Unix symbolic link, which the system follows to `target`.
    Nothing is laid out through it; it is removed after the scenario."""
    path: str
    target: str


# The registry value names of the user folders, and where Wine keeps them.
USER_FOLDER_VALUES = {"Downloads": "{374DE290-123F-4565-9164-39C4925E467B}",
                      "Documents": "Personal"}
_SHELL_FOLDERS = (r"HKCU\Software\Microsoft\Windows\CurrentVersion"
                  r"\Explorer\Shell Folders")
_USER_SHELL_FOLDERS = (r"HKCU\Software\Microsoft\Windows\CurrentVersion"
                       r"\Explorer\User Shell Folders")


def Shortcut(name: str, icon_file: str | bytes | None = None,
             desktop: str = DEFAULT_DESKTOP) -> Ini:
    """An Internet Shortcut file in the Desktop folder."""
    section = {"URL": "http://example.test/"}
    if icon_file is not None:
        section["IconFile"] = icon_file
    return Ini(desktop + "\\" + name, {"InternetShortcut": section})


def launcher(launcher_dir: str = r"\Games\Sample", info_file: str = "info.ini",
             version: str | None = "205",
             patch_exec: str | None = r"bin\patch.exe",
             setup_url: str | None = None, helper: bool = True) -> list:
    """An installed launcher: its info file (keys given as None are left out)
    and a recording helper as its PatchExec program."""
    keys = {}
    for key, value in (("Version", version), ("PatchExec", patch_exec),
                       ("SetupUrl", setup_url)):
        if value is not None:
            keys[key] = value
    items = [Ini("C:" + launcher_dir + "\\" + info_file, {"INFO": keys})]
    if helper and patch_exec:
        items.append(Helper(launcher_helper(launcher_dir, patch_exec)))
    return items


def launcher_helper(launcher_dir: str = r"\Games\Sample",
                    patch_exec: str = r"bin\patch.exe") -> str:
    return "C:" + launcher_dir + "\\" + patch_exec


def common_helper() -> list:
    return [Helper(COMMON_HELPER)]


_UNRESERVED = set(b"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                  b"0123456789-._~")


def encode_field(field: str | bytes) -> str:
    """Percent-encodes every byte of a field but letters, digits and -._~"""
    return "".join(chr(b) if b in _UNRESERVED else "%%%02X" % b
                   for b in to_bytes(field))


def request(launcher_dir: str | bytes = r"\Games\Sample",
            required_version: str | bytes = "205",
            info_file: str | bytes = "info.ini", reserved: str | bytes = "",
            command: str | bytes = "startgame", argument: str | bytes = "",
            link_spec_1: str | bytes = "", link_spec_2: str | bytes = "") -> str:
    """A complete request URL with all eight fields, each percent-encoded."""
    fields = (launcher_dir, required_version, info_file, reserved, command,
              argument, link_spec_1, link_spec_2)
    return PREFIX + ",".join(encode_field(f) for f in fields)


@dataclasses.dataclass(frozen=True)
class Scenario:
    """One run of the handler and what it must show and start.

    How the handler is started (one of these; default: no argument at all):
      url           the one argument (quoted on the command line)
      args          the arguments, each quoted as the C run time needs
      command_tail  the raw command line after the handler's own token
      browser       open `url` with ShellExecute through the quillarch scheme
    """
    name: str
    url: str | bytes | None = None
    args: tuple | list | None = None
    command_tail: str | bytes | None = None
    browser: bool = False
    desktop: str | None = DEFAULT_DESKTOP   # None: no Desktop value at all
    # False: the Desktop folder is not made, so that the value names a
    # folder that is not there (or whatever `files` put at that path).
    desktop_made: bool = True
    # Another locale for the run (a key of LOCALE_CODE_PAGES), and so another
    # ANSI code page; None: ko_KR.UTF-8, code page 949.
    locale: str | None = None
    start_dir: str = DEFAULT_START_DIR
    files: tuple | list = ()
    exit_code: int = 1
    boxes: tuple | list = ()
    starts: tuple | list = ()
    gaps: tuple | list = ()
    after_boxes: tuple | list = ()
    # A path laid out by `files` whose short name the system is asked for
    # once the files are there: its last part stands for every SHORT_NAME in
    # the command line (or the browser's URL). The run fails when the system
    # gives the entry no name other than its own.
    short_name_of: str | None = None
    note: str = ""


# The boxes a user can see, written out here in Korean as the user reads
# them (the runner encodes them in code page 949), apart from the handler's
# own copy of the texts.
WRONG_ARGUMENT_COUNT = Box("Error1", "잘못된 접근입니다.")
REFUSED_URL = Box("잘못된 접근입니다22.", "")
LAUNCHER_MISSING = Box("Error1", "Quillarch 런처를 설치해 주세요. Err:6")
VERSION_MISSING = Box("Error", "Quillarch 런처를 설치해 주세요. Err:5 - 1")
PATCH_EXEC_MISSING = Box("Error", "Quillarch 런처를 설치해 주세요. Err:5 - 2")
LAUNCHER_OUTDATED = Box("", "런처가 업데이트 되었습니다. 재설치 해주세요.")
LAUNCH_FAILED = Box("오류", "런처파일의 실행에 실패하였습니다.\n"
                    "도우미 홈페이지에서 도움말을 확인 하여 주십시오.")


def quote_argument(argument: bytes) -> bytes:
    """Quotes one argument so that the C run time's splitting gives it back."""
    if argument and not any(c in argument for c in b' \t"'):
        return argument
    out = bytearray(b'"')
    backslashes = 0
    for byte in argument:
        if byte == ord("\\"):
            backslashes += 1
            continue
        if byte == ord('"'):
            out += b"\\" * (backslashes * 2 + 1) + b'"'
        else:
            out += b"\\" * backslashes + bytes([byte])
        backslashes = 0
    out += b"\\" * (backslashes * 2) + b'"'
    return bytes(out)


def command_tail(scenario: Scenario) -> bytes:
    if scenario.command_tail is not None:
        return to_bytes(scenario.command_tail)
    arguments = list(scenario.args or ())
    if scenario.url is not None:
        arguments = [scenario.url]
    return b"".join(b" " + quote_argument(to_bytes(a)) for a in arguments)


# ---------------------------------------------------------------------------
# Showing bytes


def show(data: bytes) -> str:
    """Bytes decoded from code page 949 for reading, in double quotes; bytes
    that do not decode, control characters and quotes are shown as escapes
    (a backslash stays itself, as paths are full of them)."""
    return show_text(data.decode(CODE_PAGE, errors="backslashreplace"),
                     "%d bytes" % len(data))


def show_text(text: str, size: str | None = None) -> str:
    """Text for reading, in double quotes, escaped as show() does."""
    whole = len(text)
    text = (text.replace('"', '\\"').replace("\n", "\\n").replace("\r", "\\r").replace("\t", "\\t"))
    text = "".join(c if c.isprintable() or c == " " else "\\x%02x" % ord(c)
                   for c in text)
    if len(text) > 160:
        text = "%s...%s (%s)" % (text[:100], text[-40:],
                                 size or "%d characters" % whole)
    return '"' + text + '"'


def show_args(args: list | None) -> str:
    if args is None:
        return "none recorded"
    return "%d: [%s]" % (len(args), ", ".join(show_text(a) for a in args))


def arg_text(arg: str | bytes, code_page: str = CODE_PAGE) -> str:
    """An expected argument as the Unicode text the helper is given."""
    return arg if isinstance(arg, str) else arg.decode(code_page)


def code_page_of(scenario: Scenario) -> str:
    return LOCALE_CODE_PAGES[scenario.locale] if scenario.locale else CODE_PAGE


def path_bytes(scenario: Scenario, path: str | None) -> bytes | None:
    """A path laid out on drive C (the Desktop value, the start directory)
    as the handler reads it: in the scenario's code page."""
    return None if path is None else path.encode(code_page_of(scenario))


# ---------------------------------------------------------------------------
# What one run did, from the session log


@dataclasses.dataclass
class SeenStart:
    program: bytes        # the program token of the helper's command line
    params: bytes
    cwd: bytes
    module: bytes         # GetModuleFileNameA
    created: int          # process creation, 100 ns units
    pid: int
    # The arguments after the program's own, as CommandLineToArgvW split the
    # helper's command line; None when the helper recorded none.
    args: list | None = None


@dataclasses.dataclass
class Outcome:
    exit_code: int | None = None
    boxes: list = dataclasses.field(default_factory=list)   # (caption, text)
    # When each box came up, on the clock of process creation times.
    box_times: list = dataclasses.field(default_factory=list)
    starts: list = dataclasses.field(default_factory=list)  # SeenStart
    handler_created: int | None = None
    # Monotonic milliseconds: the handler's start, the end of the run, and
    # each box as the driver saw it, the latter two from the handler's start.
    handler_ms: float | None = None
    exit_ms: float | None = None
    box_ms: list = dataclasses.field(default_factory=list)
    desktop_after: bytes | None = None
    # The short name learned for the scenario's `short_name_of`.
    short_name: bytes | None = None
    errors: list = dataclasses.field(default_factory=list)
    timed_out: bool = False
    starter_status: int | None = None


def _unhex(field: str) -> bytes:
    return b"" if field == "-" else bytes.fromhex(field)


def _box_text(field: str) -> bytes:
    """A box text as the driver read it (UTF-8 of the system's UTF-16) in
    code page 949, as the scenarios write the texts; a character that code
    page lacks (mojibake, say) is kept as an escape, so that it cannot
    compare equal to a Korean text."""
    return _unhex(field).decode("utf-8", errors="backslashreplace").encode(
        CODE_PAGE, errors="backslashreplace")


def program_token(command_line: bytes) -> bytes:
    if command_line.startswith(b'"'):
        end = command_line.find(b'"', 1)
        return command_line[1:end] if end >= 0 else command_line[1:]
    for i, byte in enumerate(command_line):
        if byte in b" \t":
            return command_line[:i]
    return command_line


def parse_arguments(fields: list[str]) -> list[str]:
    """The helper's argument fields: a count, then each argument as hex of
    its UTF-16 code units (little-endian)."""
    if fields and fields[0] == "?":
        raise ValueError("the helper could not split its command line")
    count = int(fields[0])
    if len(fields) != 1 + count:
        raise ValueError("%d argument fields for %d arguments" %
                         (len(fields) - 1, count))
    return [_unhex(f).decode("utf-16-le", errors="surrogatepass")
            for f in fields[1:]]


def parse_records(lines: list[str], outcome: Outcome) -> None:
    for line in lines:
        fields = line.split()
        if not fields:
            continue
        kind = fields[0]
        try:
            if kind == "box":
                outcome.boxes.append((_box_text(fields[3]),
                                      _box_text(fields[4])))
                outcome.box_times.append(int(fields[5]))
                outcome.box_ms.append(float(fields[1]))
            elif kind == "start":
                command_line = _unhex(fields[7])
                outcome.starts.append(SeenStart(
                    program=program_token(command_line),
                    params=_unhex(fields[4]), cwd=_unhex(fields[5]),
                    module=_unhex(fields[3]), created=int(fields[1]),
                    pid=int(fields[6]), args=parse_arguments(fields[8:])))
            elif kind == "handler":
                outcome.handler_created = int(fields[1])
                outcome.handler_ms = float(fields[3])
            elif kind == "exit":
                outcome.exit_code = int(fields[1])
                outcome.exit_ms = float(fields[2])
            elif kind == "desktop":
                outcome.desktop_after = None if fields[1] == "!" else _unhex(fields[1])
            elif kind == "timeout":
                outcome.timed_out = True
            elif kind == "error":
                outcome.errors.append(_unhex(fields[1]).decode("latin-1"))
        except (IndexError, ValueError) as problem:
            outcome.errors.append("unreadable record (%s): %s" % (problem, line))
    # Helpers write their records as they come up, which need not be the order
    # in which they were started; the creation time gives that order.
    outcome.starts.sort(key=lambda s: s.created)
    if outcome.handler_ms is not None:
        outcome.box_ms = [ms - outcome.handler_ms for ms in outcome.box_ms]
        if outcome.exit_ms is not None:
            outcome.exit_ms -= outcome.handler_ms


# ---------------------------------------------------------------------------
# The Wine session


class SessionError(Exception):
    pass


def windows_to_unix(prefix: Path, path: str) -> Path:
    """C:\\a\\b -> <prefix>/drive_c/a/b (the drive's own letter case aside,
    Wine finds names in any letter case)."""
    win = PureWindowsPath(path)
    if win.drive.upper() != "C:":
        raise SessionError("only drive C can be laid out: " + path)
    return prefix.joinpath("drive_c", *win.parts[1:])


def _flattened(items) -> list:
    """The layout items of a scenario's files, lists within it opened."""
    out = []
    for item in items:
        if isinstance(item, (list, tuple)):
            out.extend(_flattened(item))
        else:
            out.append(item)
    return out


def _hexed(data: str | bytes) -> str:
    """A text option of the Windows test tools: its bytes in hex, "-" when
    empty."""
    return to_bytes(data).hex() or "-"


class Session:
    """One Wine prefix, one virtual display and one message-box driver, for
    as many runs as needed. Use as a context manager: on leaving, everything
    it started is stopped, whatever happened."""

    def __init__(self, work: Path, tools: Path, handler: Path,
                 quiet: bool = False):
        self.work = work.resolve()
        self.tools = tools.resolve()
        self.handler = handler.resolve()
        self.quiet = quiet
        self.prefix = self.work / "prefix"
        self.xvfb: subprocess.Popen | None = None
        self.driver: subprocess.Popen | None = None
        self.watchdog: subprocess.Popen | None = None
        self.env = dict(os.environ)
        self.log_offset = 0
        self._laid_out: list[Path] = []
        # The user folders a scenario moved, to be put back.
        self._moved: list[str] = []
        self.leftovers: list[str] = []

    # -- set-up and tear-down ------------------------------------------------

    def __enter__(self) -> "Session":
        # A terminating signal (a CTest timeout) must still run the clean-up.
        for sig in (signal.SIGTERM, signal.SIGHUP):
            signal.signal(sig, _raise_exit)
        try:
            self._start()
        except BaseException:
            self.close()
            raise
        return self

    def __exit__(self, *exc) -> None:
        self.close()

    def _say(self, text: str) -> None:
        if not self.quiet:
            print(text, flush=True)

    def _start(self) -> None:
        for tool in ("recording-helper.exe", "message-box-driver.exe",
                     "request-starter.exe", "short-name.exe"):
            if not (self.tools / tool).is_file():
                raise SessionError("missing test tool %s" % (self.tools / tool))
        if not self.handler.is_file():
            raise SessionError("missing handler %s" % self.handler)
        self.work.mkdir(parents=True, exist_ok=True)
        self.env.update({
            "WINEPREFIX": str(self.prefix),
            "WINEDEBUG": "-all",
            "WINEARCH": "win64",
            "LC_ALL": "ko_KR.UTF-8",
            # Wine's .NET and HTML engines are not needed, and asking to
            # install them would stop wineboot. The menu builder would write
            # menu entries into the host's home and, at every start of the
            # Wine server, copy "User Shell Folders" over "Shell Folders".
            "WINEDLLOVERRIDES": "mscoree,mshtml=d;winemenubuilder.exe=d",
            "QUILLARCH_E2E_LOG": "C:\\%s\\events.log" % _SUITE_FOLDER,
        })
        self.env.pop("WINESERVER", None)
        self._start_xvfb()
        self._make_prefix()
        suite = self.prefix / "drive_c" / _SUITE_FOLDER
        if suite.exists():
            shutil.rmtree(suite)
        suite.mkdir()
        self.log = suite / "events.log"
        self.log.touch()
        self.stop_file = suite / "stop"
        installed = windows_to_unix(self.prefix, HANDLER_PATH)
        installed.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(self.handler, installed)
        self._start_driver()

    def _start_xvfb(self) -> None:
        """An Xvfb on a display number no other session holds. Sessions run
        side by side (one per scenario group), so each takes the number's
        lock file under /tmp first (flock; the Xvfb inherits it and holds
        it for as long as it runs, also when this process was killed); a
        number some other X server holds makes that Xvfb fail, and the next
        number is tried. Sessions begin at different numbers (by pid), so
        that they seldom try the same ones."""
        span = _DISPLAYS[1] - _DISPLAYS[0]
        for step in range(span):
            number = _DISPLAYS[0] + (os.getpid() + step) % span
            lock = os.open("/tmp/.quillarch-e2e-display-%d.lock" % number,
                           os.O_RDWR | os.O_CREAT, 0o666)
            try:
                fcntl.flock(lock, fcntl.LOCK_EX | fcntl.LOCK_NB)
            except OSError:
                os.close(lock)
                continue
            started = self._try_xvfb(number, lock)
            os.close(lock)
            if started:
                break
        else:
            raise SessionError("Xvfb did not start on any display from :%d "
                               "to :%d" % (_DISPLAYS[0], _DISPLAYS[1] - 1))
        # Should this process be killed outright (a SIGKILL leaves no chance
        # to clean up), the watchdog still stops the Xvfb and the prefix's
        # Wine processes.
        self.watchdog = subprocess.Popen(
            [sys.executable, "-c", _WATCHDOG, str(os.getpid()),
             str(self.xvfb.pid)],
            env=self.env, start_new_session=True, stdin=subprocess.DEVNULL,
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self._say("e2e: virtual display %s (Xvfb pid %d)" %
                  (self.env["DISPLAY"], self.xvfb.pid))

    def _try_xvfb(self, number: int, lock: int) -> bool:
        """Starts Xvfb on display `number`; False when it ended without
        coming up. It inherits the display's lock."""
        read_end, write_end = os.pipe()
        xvfb = subprocess.Popen(
            ["Xvfb", ":%d" % number, "-displayfd", str(write_end), "-screen",
             "0", "1024x768x24", "-nolisten", "tcp"],
            pass_fds=(write_end, lock), stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL)
        os.close(write_end)
        # Xvfb writes the display number once it is ready, and nothing when
        # it fails.
        answer = b""
        deadline = time.monotonic() + 30
        while not answer.endswith(b"\n") and time.monotonic() < deadline:
            chunk = os.read(read_end, 16)
            if not chunk:
                break
            answer += chunk
        os.close(read_end)
        if answer.strip() != str(number).encode():
            xvfb.kill()
            xvfb.wait()
            return False
        self.xvfb = xvfb
        self.env["DISPLAY"] = ":%d" % number
        return True

    def _wine(self, *args: str, timeout: float = 120,
              check: bool = True) -> subprocess.CompletedProcess:
        result = subprocess.run(["wine", *args], env=self.env, timeout=timeout,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        if check and result.returncode != 0:
            raise SessionError("wine %s failed (%d): %s" % (
                " ".join(args), result.returncode,
                result.stderr.decode(errors="replace")[-500:]))
        return result

    def _make_prefix(self) -> None:
        stamp = self.prefix / _PREFIX_STAMP
        if stamp.is_file() and stamp.read_text().strip() == _PREFIX_VERSION:
            self._say("e2e: reusing the Wine prefix %s" % self.prefix)
            return
        self._say("e2e: creating the Wine prefix %s" % self.prefix)
        if self.prefix.exists():
            subprocess.run(["wineserver", "-k"], env=self.env,
                           stderr=subprocess.DEVNULL)
            shutil.rmtree(self.prefix)
        began = time.monotonic()
        subprocess.run(["wineboot", "-i"], env=self.env, timeout=300,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       check=True)
        # Without a window manager on the virtual display, Wine waits two
        # seconds for every closed managed window; unmanaged windows close at
        # once.
        self._wine("reg", "add", r"HKCU\Software\Wine\X11 Driver", "/v",
                   "Managed", "/t", "REG_SZ", "/d", "N", "/f")
        subprocess.run(["wineserver", "-w"], env=self.env, timeout=120)
        stamp.write_text(_PREFIX_VERSION + "\n")
        self._say("e2e: prefix ready in %.1f s" % (time.monotonic() - began))

    def _start_driver(self) -> None:
        if self.stop_file.exists():
            self.stop_file.unlink()
        offset = self.log.stat().st_size
        self.driver = subprocess.Popen(
            ["wine", str(self.tools / "message-box-driver.exe"),
             "C:\\%s\\stop" % _SUITE_FOLDER, to_bytes(DEFAULT_DESKTOP).hex()],
            env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + 120
        while time.monotonic() < deadline:
            with self.log.open("rb") as f:
                f.seek(offset)
                ready = [line.split() for line in f.read().splitlines()
                         if line.startswith(b"ready ")]
            if ready:
                self.log_offset = self.log.stat().st_size
                code_page = ready[0][2].decode() if len(ready[0]) > 2 else "?"
                if code_page != "949":
                    raise SessionError(
                        "Wine's ANSI code page is %s, not 949: is the "
                        "ko_KR.UTF-8 locale installed (scripts/install-deps.sh)?"
                        % code_page)
                return
            if self.driver.poll() is not None:
                break
            time.sleep(0.05)
        raise SessionError("the message-box driver did not come up")

    def _stop_driver(self) -> None:
        if self.driver is None:
            return
        if self.driver.poll() is None:
            try:
                self.stop_file.touch()
                self.driver.wait(timeout=15)
            except (OSError, subprocess.TimeoutExpired):
                self.driver.kill()
                self.driver.wait()
        self.driver = None

    def close(self) -> None:
        try:
            self._stop_driver()
        finally:
            # The profile's links and folders are put back even when a run
            # failed.
            if self.prefix.exists():
                self._restore_links()
                try:
                    self._restore_user_folders()
                except (SessionError, OSError, subprocess.SubprocessError):
                    pass
            if "WINEPREFIX" in self.env and self.prefix.exists():
                subprocess.run(["wineserver", "-k"], env=self.env,
                               stderr=subprocess.DEVNULL)
            if self.xvfb is not None:
                self.xvfb.terminate()
                try:
                    self.xvfb.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    self.xvfb.kill()
                    self.xvfb.wait()
                self.xvfb = None
            if self.watchdog is not None:
                self.watchdog.kill()
                self.watchdog.wait()
                self.watchdog = None
            self.leftovers = self._wait_for_no_leftovers()

    def _wait_for_no_leftovers(self, timeout_s: float = 10) -> list[str]:
        """The processes of this session's prefix still running (the Wine
        server ends its clients a moment after it was told to)."""
        marker = b"WINEPREFIX=" + str(self.prefix).encode() + b"\0"
        deadline = time.monotonic() + timeout_s
        while True:
            found = []
            for entry in Path("/proc").iterdir():
                if not entry.name.isdigit() or int(entry.name) == os.getpid():
                    continue
                try:
                    if marker not in (entry / "environ").read_bytes() + b"\0":
                        continue
                    status = (entry / "stat").read_text()
                    if status.rsplit(")", 1)[1].split()[0] in ("Z", "X"):
                        continue
                    found.append("%s %s" % (entry.name, (entry / "cmdline")
                                            .read_bytes().replace(b"\0", b" ")
                                            .decode(errors="replace").strip()))
                except OSError:
                    continue
            if not found or time.monotonic() >= deadline:
                return found
            time.sleep(0.2)

    # -- one run -------------------------------------------------------------

    def clear(self) -> None:
        """Removes what the previous run laid out, and puts back every link
        that an UnlinkedFolder set aside."""
        for path in reversed(self._laid_out):
            if path.is_dir() and not path.is_symlink():
                shutil.rmtree(path, ignore_errors=True)
            elif path.exists() or path.is_symlink():
                path.unlink()
        self._laid_out.clear()
        self._restore_links()
        self._restore_user_folders()
        drive = self.prefix / "drive_c"
        for entry in drive.iterdir():
            name = entry.name.lower()
            if name in _PRISTINE or name == _SUITE_FOLDER:
                continue
            if entry.is_dir() and not entry.is_symlink():
                shutil.rmtree(entry)
            else:
                entry.unlink()

    def _set_user_folder(self, which: str, shell: str, user: str) -> None:
        value = USER_FOLDER_VALUES[which]
        for key, kind, data in ((_USER_SHELL_FOLDERS, "REG_EXPAND_SZ", user),
                                (_SHELL_FOLDERS, "REG_SZ", shell)):
            self._wine("reg", "add", key, "/v", value, "/t", kind, "/d", data,
                       "/f")

    def _move_user_folder(self, item: MovedUserFolder) -> None:
        if item.which not in USER_FOLDER_VALUES:
            raise SessionError("no user folder %r" % item.which)
        self._moved.append(item.which)
        self._set_user_folder(item.which, item.path, item.path)

    def _restore_user_folders(self) -> None:
        """Puts every moved user folder back in the profile, as the prefix
        was made."""
        while self._moved:
            which = self._moved.pop()
            self._set_user_folder(which, PROFILE + "\\" + which,
                                  "%USERPROFILE%\\" + which)

    def _restore_links(self) -> None:
        """Puts every link set aside under a profile back in its place (also
        those a run that was killed left set aside)."""
        users = self.prefix / "drive_c" / "users"
        if not users.is_dir():
            return
        for aside in users.glob("*/*" + _SET_ASIDE):
            place = aside.with_name(aside.name[:-len(_SET_ASIDE)])
            if place.is_dir() and not place.is_symlink():
                shutil.rmtree(place)
            elif place.exists() or place.is_symlink():
                place.unlink()
            aside.rename(place)

    def _refuse_links_on_the_way(self, target: Path) -> None:
        """Nothing is laid out through a link out of the prefix (a profile
        folder that is the Unix home)."""
        drive = self.prefix / "drive_c"
        for folder in [target, *target.parents]:
            if folder == drive:
                return
            if folder.is_symlink():
                raise SessionError("%s is a link out of the prefix; lay an "
                                   "UnlinkedFolder there first" % folder)

    def _unlink_folder(self, target: Path) -> None:
        # Only a profile's own folders: that is where _restore_links looks.
        if target.parent.parent != self.prefix / "drive_c" / "users" or \
                not target.is_symlink():
            raise SessionError("no link of a profile to set aside at %s" %
                               target)
        self._refuse_links_on_the_way(target.parent)
        target.rename(target.with_name(target.name + _SET_ASIDE))
        target.mkdir()

    def _make_dirs(self, folder: Path) -> None:
        missing = []
        while not folder.exists():
            missing.append(folder)
            folder = folder.parent
        for created in reversed(missing):
            created.mkdir()
            self._laid_out.append(created)

    def lay_out(self, items) -> None:
        for item in items:
            if isinstance(item, (list, tuple)):
                self.lay_out(item)
                continue
            if isinstance(item, MovedUserFolder):
                self._move_user_folder(item)
                continue
            target = windows_to_unix(self.prefix, item.path)
            if isinstance(item, FolderLink):
                self._refuse_links_on_the_way(target.parent)
                self._make_dirs(target.parent)
                target.symlink_to(windows_to_unix(self.prefix, item.target),
                                  target_is_directory=True)
                self._laid_out.append(target)
                continue
            if isinstance(item, UnlinkedFolder):
                # Put back by clear(), whatever the scenario laid inside.
                self._unlink_folder(target)
                continue
            self._refuse_links_on_the_way(target)
            if isinstance(item, Folder):
                self._make_dirs(target)
                continue
            self._make_dirs(target.parent)
            if isinstance(item, Helper):
                shutil.copyfile(self.tools / "recording-helper.exe", target)
            elif isinstance(item, TextFile):
                target.write_bytes(to_bytes(item.content))
            elif isinstance(item, Ini):
                text = b""
                for section, keys in item.sections.items():
                    text += b"[" + to_bytes(section) + b"]\r\n"
                    for key, value in keys.items():
                        text += to_bytes(key) + b"=" + to_bytes(value) + b"\r\n"
                target.write_bytes(text)
            else:
                raise SessionError("unknown layout item %r" % (item,))
            self._laid_out.append(target)

    def run(self, scenario: Scenario, timeout_s: float = 30,
            start=None) -> Outcome:
        """Lays out the scenario, starts the handler and reads back what it
        did. `start`, when given, makes the start in place of this process:
        start(command, env, timeout_s, outcome) with the request starter's
        command (handler, start directory, Desktop value, time limit), to
        which it adds how the handler is to be started (`--tail`), runs it
        and sets outcome.starter_status, or outcome.timed_out. Another route
        to the handler (a real browser) uses it."""
        outcome = self._run_once(scenario, timeout_s, start)
        if desktop_changed(scenario, outcome):
            # The handler writes no registry value; Wine's own processes may
            # (see the driver). Such a run did not test what the scenario
            # says, so it is made once more.
            self._say("e2e: the Desktop value changed under the run of %r; "
                      "running it again" % scenario.name)
            outcome = self._run_once(scenario, timeout_s, start)
        return outcome

    def _env_for(self, scenario: Scenario) -> dict:
        """The environment of the run: another locale is given to the
        request starter, and the handler and its helpers inherit it (Wine
        takes the ANSI code page from the locale, process by process). A
        locale the system lacks is compiled once under --work, not into the
        system."""
        if scenario.locale is None:
            return self.env
        if scenario.locale not in LOCALE_CODE_PAGES:
            raise SessionError("no code page known for locale %s" %
                               scenario.locale)
        env = dict(self.env, LC_ALL=scenario.locale)
        charmap = subprocess.run(["locale", "charmap"], env=env,
                                 capture_output=True, text=True)
        if charmap.stdout.strip() != "UTF-8" or charmap.stderr:
            locales = self.work / "locales"
            if not (locales / scenario.locale).is_dir():
                locales.mkdir(exist_ok=True)
                made = subprocess.run(
                    ["localedef", "-i", scenario.locale.split(".")[0], "-f",
                     "UTF-8", str(locales / scenario.locale)],
                    capture_output=True, text=True)
                if made.returncode != 0:
                    raise SessionError("localedef %s failed: %s" %
                                       (scenario.locale, made.stderr[-300:]))
            env["LOCPATH"] = str(locales)
        return env

    def starter_command(self, scenario: Scenario, timeout_s: float) -> list:
        """The request starter's command for the scenario, before the options
        that say how the handler is started."""
        return ["wine", str(self.tools / "request-starter.exe"),
                "--handler", _hexed(HANDLER_PATH),
                "--dir", _hexed(path_bytes(scenario, scenario.start_dir)),
                "--desktop", "-" if scenario.desktop is None
                else _hexed(path_bytes(scenario, scenario.desktop)),
                "--timeout-ms", str(int(timeout_s * 1000))]

    def prepare(self, scenario: Scenario) -> None:
        """Lays out the scenario's world afresh: its start directory, its
        Desktop folder and its files (the Desktop value is set by the run)."""
        self.clear()
        folders = [Folder(scenario.start_dir)]
        if scenario.desktop is not None and scenario.desktop_made and \
                scenario.desktop[:2].upper() == "C:":
            folders.append(Folder(scenario.desktop))
        self.lay_out(folders)
        self.lay_out(scenario.files)

    def read_records(self, outcome: Outcome) -> None:
        """Adds the records written since the last read to `outcome` (a line
        still being written is left for the next read)."""
        with self.log.open("rb") as f:
            f.seek(self.log_offset)
            data = f.read()
        complete = data[:data.rfind(b"\n") + 1]
        self.log_offset += len(complete)
        parse_records(complete.decode("ascii", errors="replace").splitlines(),
                      outcome)

    def short_name(self, scenario: Scenario, path: str) -> bytes:
        """The last part of the short path the system gives `path`, asked
        in the scenario's locale (and so in its code page)."""
        asked = subprocess.run(
            ["wine", str(self.tools / "short-name.exe"),
             _hexed(path_bytes(scenario, path))],
            env=self._env_for(scenario), timeout=60, capture_output=True)
        answer = asked.stdout.decode("ascii", errors="replace").split()
        if asked.returncode != 0 or len(answer) != 2 or answer[0] != "short":
            raise SessionError("no short name for %s: %s" % (
                path, asked.stdout.decode(errors="replace").strip()))
        return bytes.fromhex(answer[1]).rsplit(b"\\", 1)[-1]

    def _run_once(self, scenario: Scenario, timeout_s: float,
                  start=None) -> Outcome:
        self.prepare(scenario)

        if self.driver is None or self.driver.poll() is not None:
            self._start_driver()
        command = self.starter_command(scenario, timeout_s)
        outcome = Outcome()
        learned = to_bytes(SHORT_NAME)
        if scenario.short_name_of is not None:
            try:
                learned = self.short_name(scenario, scenario.short_name_of)
            except SessionError as problem:
                outcome.errors.append(str(problem))
            else:
                outcome.short_name = learned
                own = path_bytes(scenario, scenario.short_name_of)
                if learned.upper() == own.rsplit(b"\\", 1)[-1].upper():
                    outcome.errors.append("the system gives %s no short name "
                                          "but its own" %
                                          scenario.short_name_of)

        def learn(text) -> bytes:
            return to_bytes(text).replace(to_bytes(SHORT_NAME), learned)

        # A user folder moved to a path given by the short name.
        for item in _flattened(scenario.files):
            if isinstance(item, MovedUserFolder) and SHORT_NAME in item.path:
                path = learn(item.path).decode(CODE_PAGE)
                self._set_user_folder(item.which, path, path)

        if start is not None:
            start(command, self._env_for(scenario), timeout_s, outcome)
        else:
            if scenario.browser:
                command += ["--register-scheme", "--url",
                            _hexed(learn(scenario.url if scenario.url is not None
                                         else ""))]
            else:
                command += ["--tail", _hexed(learn(command_tail(scenario)))]
            self._start_here(command, self._env_for(scenario), timeout_s,
                             outcome)
        self.read_records(outcome)
        if outcome.timed_out:
            # Whatever is left of the run (a box nobody answered) goes with
            # the Wine server; the driver is started again for the next run.
            self._stop_driver()
            subprocess.run(["wineserver", "-k"], env=self.env,
                           stderr=subprocess.DEVNULL)
            self.log_offset = self.log.stat().st_size
        return outcome

    @staticmethod
    def _start_here(command: list, env: dict, timeout_s: float,
                    outcome: Outcome) -> None:
        try:
            done = subprocess.run(command, env=env, timeout=timeout_s + 30,
                                  stdout=subprocess.DEVNULL,
                                  stderr=subprocess.PIPE)
            outcome.starter_status = done.returncode
            if done.returncode >= 120 and done.stderr:
                outcome.errors.append(done.stderr.decode(errors="replace").strip())
        except subprocess.TimeoutExpired:
            outcome.timed_out = True


# Waits for the session's process to end; if it ended without cleaning up,
# ends its Wine processes (the prefix is in the environment) and its Xvfb.
_WATCHDOG = """
import os, signal, subprocess, sys, time
owner, xvfb = int(sys.argv[1]), int(sys.argv[2])
signal.signal(signal.SIGTERM, signal.SIG_DFL)
def ended():
    try:
        with open("/proc/%d/stat" % owner) as stat:
            return stat.read().rsplit(")", 1)[1].split()[0] in ("Z", "X")
    except OSError:
        return True
while not ended():
    time.sleep(0.5)
subprocess.run(["wineserver", "-k"], stderr=subprocess.DEVNULL)
try:
    os.kill(xvfb, signal.SIGTERM)
except ProcessLookupError:
    pass
"""


def _raise_exit(signum, frame):
    raise SystemExit(128 + signum)


# ---------------------------------------------------------------------------
# Checking and printing


def describe_box(index: int, box) -> str:
    caption, text = (to_bytes(box.caption), to_bytes(box.text)) \
        if isinstance(box, Box) else box
    return "box %d: caption %s, text %s" % (index, show(caption), show(text))


def describe_start(index: int, start, since: int | None = None,
                   code_page: str = CODE_PAGE) -> list[str]:
    if isinstance(start, Start):
        program, params, cwd = (to_bytes(start.program), to_bytes(start.params),
                                to_bytes(start.cwd))
        args = None if start.args is None else \
            [arg_text(a, code_page) for a in start.args]
        module = None if start.module is None else to_bytes(start.module)
        when = ""
    else:
        program, params, cwd, args = (start.program, start.params, start.cwd,
                                      start.args)
        # The file that ran, where it is not simply the program as named.
        module = None if start.module.lower() == program.lower() \
            else start.module
        when = "" if since is None else \
            " (+%d ms)" % round((start.created - since) / 10000)
    lines = ["start %d%s: %s" % (index, when, show(program))]
    if module is not None:
        lines.append("    file run:    %s" % show(module))
    lines += ["    parameters:  %s" % show(params),
              "    working dir: %s" % show(cwd)]
    if args is not None or not isinstance(start, Start):
        lines.append("    arguments:   %s" % show_args(args))
    return lines


# The helper codes whose line is "<code> <payload>" with a payload that holds
# no blank, so that the helper finds the payload as one argument; and for the
# link codes, how many ";" fields that payload has. (14 sends the argument
# with its blanks, and 110 the info file's SetupUrl as it is.)
SPLIT_CODES = {b"100": None, b"11": 5, b"12": None, b"13": 6}


def split_problems(index: int, start: SeenStart,
                   code_page: str = CODE_PAGE) -> list[str]:
    """What is wrong with how the helper of start `index` split its command
    line: a line of one of SPLIT_CODES must reach it as the code and the
    payload, two arguments (the code alone when the payload is empty, as an
    empty unquoted argument is no argument), and a link payload must have
    its number of ";" fields."""
    code, blank, payload = start.params.partition(b" ")
    if not blank or code not in SPLIT_CODES:
        return []
    if start.args is None:
        return ["start %d: the helper recorded no arguments" % index]
    expected = [code.decode("ascii")]
    if payload:
        expected.append(payload.decode(code_page, errors="replace"))
    problems = []
    if start.args != expected:
        problems.append("start %d: the line %s reached the helper as %s, not "
                        "as the code and the payload" %
                        (index, show(start.params), show_args(start.args)))
    fields = SPLIT_CODES[code]
    if fields is not None and len(start.args) == 2:
        found = len(start.args[1].split(";"))
        if found != fields:
            problems.append("start %d: the link payload %s splits into %d "
                            "';' fields, not %d" %
                            (index, show_text(start.args[1]), found, fields))
    return problems


def transcript(outcome: Outcome) -> list[str]:
    lines = []
    if outcome.short_name is not None:
        lines.append("short name learned: %s" % show(outcome.short_name))
    for i, box in enumerate(outcome.boxes, 1):
        lines.append(describe_box(i, box))
    for i, start in enumerate(outcome.starts, 1):
        lines += describe_start(i, start, outcome.handler_created)
    lines.append("exit code %s" % outcome.exit_code)
    return lines


def desktop_changed(scenario: Scenario, outcome: Outcome) -> bool:
    return outcome.desktop_after != path_bytes(scenario, scenario.desktop)


def check(scenario: Scenario, outcome: Outcome) -> list[str]:
    """Every difference between what the scenario expects and what happened,
    as readable lines; empty when the run matched."""
    problems = []
    code_page = code_page_of(scenario)
    if outcome.timed_out:
        problems.append("the run did not end in time (a box left unanswered, "
                        "or a helper that did not end)")
    problems += ["tool error: %s" % e for e in outcome.errors]
    if outcome.exit_code != scenario.exit_code:
        problems.append("exit code: expected %d, got %s" %
                        (scenario.exit_code, outcome.exit_code))

    expected_boxes = [(to_bytes(b.caption), to_bytes(b.text))
                      for b in scenario.boxes]
    if expected_boxes != outcome.boxes:
        problems.append("message boxes differ:")
        problems += ["  expected " + describe_box(i, b)
                     for i, b in enumerate(expected_boxes, 1)] or \
            ["  expected no box"]
        problems += ["  got      " + describe_box(i, b)
                     for i, b in enumerate(outcome.boxes, 1)] or \
            ["  got no box"]

    expected_starts = [(to_bytes(s.program), to_bytes(s.params),
                        to_bytes(s.cwd)) for s in scenario.starts]
    seen_starts = [(s.program, s.params, s.cwd) for s in outcome.starts]
    # Arguments are compared only where the scenario gives them.
    args_differ = any(
        s.args is not None and (i >= len(outcome.starts) or
                                [arg_text(a, code_page) for a in s.args] !=
                                outcome.starts[i].args)
        for i, s in enumerate(scenario.starts))
    modules_differ = any(
        s.module is not None and (i >= len(outcome.starts) or
                                  to_bytes(s.module) != outcome.starts[i].module)
        for i, s in enumerate(scenario.starts))
    if expected_starts != seen_starts or args_differ or modules_differ:
        problems.append("helper starts differ:")
        expected_lines = []
        for i, s in enumerate(scenario.starts, 1):
            expected_lines += describe_start(i, s, code_page=code_page)
        seen_lines = []
        for i, s in enumerate(outcome.starts, 1):
            seen_lines += describe_start(i, s, outcome.handler_created)
        problems += ["  expected " + l for l in expected_lines] or \
            ["  expected no helper start"]
        problems += ["  got      " + l for l in seen_lines] or \
            ["  got no helper start"]

    # However a scenario names its starts, every helper must find its code
    # and payload as the handler meant them.
    for i, start in enumerate(outcome.starts, 1):
        problems += split_problems(i, start, code_page)

    for gap in scenario.gaps:
        if max(gap.first, gap.second) > len(outcome.starts):
            problems.append("gap between starts %d and %d: not enough starts"
                            % (gap.first, gap.second))
            continue
        ms = (outcome.starts[gap.second - 1].created -
              outcome.starts[gap.first - 1].created) / 10000
        if ms < gap.at_least_ms:
            problems.append("gap between starts %d and %d: expected at least "
                            "%d ms, got %.1f ms" % (gap.first, gap.second,
                                                    gap.at_least_ms, ms))

    for order in scenario.after_boxes:
        if order.box > len(outcome.box_times) or \
                order.start > len(outcome.starts):
            problems.append("start %d after box %d: not enough boxes or starts"
                            % (order.start, order.box))
            continue
        early = (outcome.box_times[order.box - 1] -
                 outcome.starts[order.start - 1].created) / 10000
        if early >= 0:
            problems.append("start %d was made %.1f ms before box %d came up, "
                            "not after it was closed" %
                            (order.start, early, order.box))

    # The handler reads the Desktop value; if Wine rewrote it during the run,
    # the run did not test what the scenario says.
    if desktop_changed(scenario, outcome):
        expected_desktop = path_bytes(scenario, scenario.desktop)
        problems.append("the Desktop value was %s after the run, not %s" % (
            "absent" if outcome.desktop_after is None else
            show(outcome.desktop_after),
            "absent" if expected_desktop is None else show(expected_desktop)))
    return problems
