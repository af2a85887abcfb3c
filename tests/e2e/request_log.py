#!/usr/bin/env python3
"""The request log under Wine: the real handler's records in the real
%LOCALAPPDATA%\\quillarch-url-handler\\requests.log of a Wine prefix of the
end-to-end Session's making.

  request_log.py --handler <quillarch-url-handler.exe>
                 --tools <dir of the test tools> --work <dir for the prefix>
                 [-k TEXT] [-v]

- single runs: an honest run, refused ones, a run without an argument and a
  link holding control bytes, each leaving exactly one record, written out
  here field by field;
- sixty handlers started at once leave sixty whole records;
- rotation at 256 KB: requests.log past 262,144 bytes becomes requests.1.log;
- the records of the dispatch and gate scenarios tell what the recording
  helpers and the message-box driver saw;
- a log that cannot be written changes nothing the handler does: scenario
  groups with the log made unwritable in four ways, compared with their own
  expectations;
- what another process holds (the writers' mutex, the file's turn, the
  file itself sharing nothing, through log-holder.exe): the handler ends
  within the log's one-second budget, its helper started, its record
  dropped, or written once let go in time; 240 handlers at once into a log
  near its bound keep every record, and with the mutex held the log fills
  to the bound's margin and no further;
- the DWORD Log under HKCU\\Software\\quillarch-url-handler: only a proper
  0 (four bytes) writes nothing, 2 whole values;
- no secret on disk: after game starts with a ticket-like argument and a
  shortcut with an address, and refused requests carrying them, no byte of
  either is in the log, while the command, the names, the reasons and what
  started are; no record passes 4096 bytes, also for a 16,000-byte link.

The records are read by this file's own parser. Exit status 0 when every
case passed. Python 3 standard library only.
"""

from __future__ import annotations

import argparse
import dataclasses
import datetime
import re
import shutil
import subprocess
import sys
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.dont_write_bytecode = True  # nothing of the run in the source tree
sys.path.insert(0, str(HERE))

import quillarch_e2e as e2e  # noqa: E402
import run as scenario_runner  # noqa: E402
from quillarch_e2e import (COMMON_HELPER, DEFAULT_DESKTOP,  # noqa: E402
                           DEFAULT_START_DIR,
                           LAUNCH_FAILED, LAUNCHER_MISSING,
                           PREFIX, PROFILE, REFUSED_URL, WRONG_ARGUMENT_COUNT,
                           Folder, Scenario, Shortcut, Start, TextFile,
                           common_helper, launcher, launcher_helper, request,
                           to_bytes)

# Where Wine keeps the user's local application data, and so the log.
LOCAL_APP_DATA = PROFILE + r"\AppData\Local"
LOG_FOLDER = LOCAL_APP_DATA + r"\quillarch-url-handler"
LOG = LOG_FOLDER + r"\requests.log"
OLD_LOG = LOG_FOLDER + r"\requests.1.log"
SETTINGS_KEY = r"HKCU\Software\quillarch-url-handler"
# Where Wine sets LOCALAPPDATA from for every process started from outside.
VOLATILE_ENVIRONMENT = r"HKCU\Volatile Environment"

HELPER = launcher_helper()
DESKTOP = DEFAULT_DESKTOP


# ---------------------------------------------------------------------------
# Reading records


class RecordError(Exception):
    pass


# The fields that may follow an outcome's "reason" (besides the time, whether
# it is redacted, the link, the count of outcomes left out and the exit code,
# a record holds nothing else). "cut" follows a value cut short.
OUTCOME_KEYS = {"rule", "detail", "code", "program", "line", "dir", "started",
                "unwatched", "ms", "box", "text", "cut"}
# No record is longer, its line feed included.
RECORD_BOUND = 4096
# What the writer escapes as \xNN: the control bytes but tab, line feed and
# carriage return (which have escapes of their own), and 0x7F.
HEX_ESCAPED = set(range(0x20)) - {0x09, 0x0A, 0x0D} | {0x7F}
SIMPLE_ESCAPES = {ord("\\"): 0x5C, ord("t"): 0x09, ord("n"): 0x0A,
                  ord("r"): 0x0D}
TIME_FORMAT = re.compile(rb"\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}")


def unescape(value: bytes) -> bytes:
    """A field's value as the bytes it stands for; only the writer's own
    escapes are taken, each in the one form the writer gives it."""
    out = bytearray()
    i = 0
    while i < len(value):
        byte = value[i]
        if byte != ord("\\"):
            out.append(byte)
            i += 1
            continue
        kind = value[i + 1:i + 2]
        if kind and kind[0] in SIMPLE_ESCAPES:
            out.append(SIMPLE_ESCAPES[kind[0]])
            i += 2
            continue
        digits = value[i + 2:i + 4]
        if kind == b"x" and re.fullmatch(rb"[0-9a-f]{2}", digits) and \
                int(digits, 16) in HEX_ESCAPED:
            out.append(int(digits, 16))
            i += 4
            continue
        raise RecordError("an escape the writer does not make at byte %d: %r"
                          % (i, value[i:i + 4]))
    return bytes(out)


@dataclasses.dataclass
class Record:
    raw: bytes
    time: bytes
    # Every field after the time, in order, its value unescaped.
    fields: list
    link: bytes | None
    # (reason, [(key, value), ...]) for each outcome, in order.
    outcomes: list
    exit_code: int


def parse_record(line: bytes) -> Record:
    """One line of the log, its line feed included: tab-separated key=value
    fields, the time first, then the link if there was one argument, then
    each outcome from its "reason" on, the exit code, and the check last."""
    if not line.endswith(b"\n"):
        raise RecordError("no line feed at the end")
    body = line[:-1]
    raw_controls = [b for b in body if (b < 0x20 and b != 0x09) or b == 0x7F]
    if raw_controls:
        raise RecordError("unescaped control bytes %r" % bytes(raw_controls))
    fields = []
    for field in body.split(b"\t"):
        key, equals, value = field.partition(b"=")
        if not equals or not re.fullmatch(rb"[a-z]+", key):
            raise RecordError("no key=value field: %r" % field[:40])
        fields.append((key.decode("ascii"), unescape(value)))
    if fields[0][0] != "time":
        raise RecordError("the first field is %r, not the time" % fields[0][0])
    if not TIME_FORMAT.fullmatch(fields[0][1]):
        raise RecordError("a time not of the form 2026-12-19 09:30:05.250: %r"
                          % fields[0][1])
    # Last, the number of bytes before the check field.
    if fields[-1][0] != "check" or \
            not re.fullmatch(rb"\d+", fields[-1][1]) or \
            int(fields[-1][1]) != len(body.rpartition(b"\t")[0]):
        raise RecordError("no check at the end that counts the bytes before "
                          "it")
    fields.pop()
    if fields[-1][0] != "exit" or \
            not re.fullmatch(rb"-?\d+", fields[-1][1]):
        raise RecordError("no exit code at the end")
    rest = fields[1:-1]
    if rest and rest[0][0] == "redacted":
        rest.pop(0)
    link = None
    if rest and rest[0][0] == "link":
        link = rest.pop(0)[1]
        if rest and rest[0][0] == "cut":
            rest.pop(0)
    if rest and rest[-1][0] == "more":
        rest.pop()
    outcomes = []
    for key, value in rest:
        if key == "reason":
            outcomes.append((value.decode("ascii"), []))
        elif key in OUTCOME_KEYS and outcomes:
            outcomes[-1][1].append((key, value))
        else:
            raise RecordError("field %r out of place" % key)
    return Record(line, fields[0][1], fields[1:], link, outcomes,
                  int(fields[-1][1]))


def read_log(session: e2e.Session, path: str = LOG) -> bytes | None:
    target = e2e.windows_to_unix(session.prefix, path)
    return target.read_bytes() if target.is_file() else None


def records_of(data: bytes) -> tuple[list, list]:
    """The records of a log's bytes, and a problem for each line that is
    none."""
    records, problems = [], []
    for number, line in enumerate(data.splitlines(keepends=True), 1):
        try:
            records.append(parse_record(line))
        except RecordError as problem:
            problems.append("line %d is no record (%s): %s" %
                            (number, problem, e2e.show(line)))
    return records, problems


def one_record(session: e2e.Session) -> tuple[Record | None, list]:
    """The log's one record, or the problems that say why there is none."""
    data = read_log(session)
    if data is None:
        return None, ["no log was written"]
    records, problems = records_of(data)
    if problems:
        return None, problems
    if len(records) != 1:
        return None, ["%d records, not one:" % len(records)] + \
            ["  " + e2e.show(r.raw) for r in records]
    return records[0], []


def show_fields(fields: list) -> list[str]:
    return ["  %s=%s" % (key, e2e.show(to_bytes(value))) for key, value in
            fields]


def field_problems(record: Record, expected: list) -> list[str]:
    wanted = [(key, to_bytes(value)) for key, value in expected]
    if record.fields == wanted:
        return []
    return ["the record's fields differ; expected:"] + show_fields(wanted) + \
        ["got:"] + show_fields(record.fields)


def time_problems(record: Record, before: datetime.datetime,
                  after: datetime.datetime) -> list[str]:
    """The record's time must be the local time of the run: Wine's clock and
    time zone are this machine's. A second either side covers the
    truncation to milliseconds and the clocks' reading."""
    written = datetime.datetime.strptime(record.time.decode("ascii"),
                                         "%Y-%m-%d %H:%M:%S.%f")
    slack = datetime.timedelta(seconds=1)
    if before - slack <= written <= after + slack:
        return []
    return ["the record's time %s is not within the run (%s to %s)" %
            (record.time.decode("ascii"), before, after)]


# ---------------------------------------------------------------------------
# The world of the log


def log_place(session: e2e.Session) -> Path:
    return e2e.windows_to_unix(session.prefix, LOG_FOLDER)


def remove_log(session: e2e.Session) -> None:
    """No log, so that a run's record is the log's only line."""
    place = log_place(session)
    if place.is_dir() and not place.is_symlink():
        shutil.rmtree(place)
    elif place.exists() or place.is_symlink():
        place.unlink()


def reg(session: e2e.Session, *args: str) -> None:
    """Wine's reg.exe; removing what is not there is no failure."""
    done = subprocess.run(["wine", "reg", *args], env=session.env,
                          stdin=subprocess.DEVNULL, capture_output=True,
                          timeout=60)
    if done.returncode != 0 and args[0] != "delete":
        raise e2e.SessionError("reg %s failed (%d): %s" % (
            " ".join(args), done.returncode,
            done.stderr.decode(errors="replace")[-300:]))


def remove_settings(session: e2e.Session) -> None:
    reg(session, "delete", SETTINGS_KEY, "/f")


def set_local_app_data(session: e2e.Session, value: str | None) -> None:
    """LOCALAPPDATA for every process started from here on (None: not set).
    Wine sets it from this value, whatever the Unix environment says."""
    if value is None:
        reg(session, "delete", VOLATILE_ENVIRONMENT, "/v", "LOCALAPPDATA",
            "/f")
    else:
        reg(session, "add", VOLATILE_ENVIRONMENT, "/v", "LOCALAPPDATA", "/d",
            value, "/f")


def run_checked(session: e2e.Session, scenario: Scenario) -> list[str]:
    """Runs the scenario; the problems of the run itself (its boxes, starts
    and exit code against what it expects)."""
    return e2e.check(scenario, session.run(scenario))


# ---------------------------------------------------------------------------
# Single runs: one record each, written out field by field


HONEST_URL = request(command="startgame", argument="level 7",
                     link_spec_1="alpha bravo charlie delta Example.url")
MISSING_URL = request(command="startgame", argument="level 7")
QUOTE_URL = PREFIX + r"%5CGames%5CSample,205,info.ini,,startgame,a%22b,,"
DELETE_URL = request(command="DeleteLink", argument="Example.url")
# Control bytes, a tab, CR LF, a backslash and "한" in CP949, raw in the
# argument: the request starter passes every byte but zero.
CONTROL_LINK = b"quillarch:/?\x01\x1f\x7f\ta\\b\r\n\xc7\xd1z"


@dataclasses.dataclass(frozen=True)
class SingleRun:
    name: str
    scenario: Scenario
    # The record's fields after its time, values unescaped (str: CP949).
    fields: list
    # Bytes the raw record must hold as they are, escapes and all.
    raw: tuple = ()


SINGLE_RUNS = [
    SingleRun(
        "honest: a startgame that creates a shortcut and starts the game",
        Scenario("honest", url=HONEST_URL, files=[launcher(), common_helper()],
                 starts=[Start(COMMON_HELPER,
                               "11 alpha;bravo;charlie;delta;Example.url",
                               DESKTOP),
                         Start(HELPER, "100 level,7", DESKTOP)]),
        [("redacted", "yes"),
         ("link", r"quillarch:/?%5CGames%5CSample,205,info.ini,,startgame,"
          r"<7 bytes>,<5 bytes>%20<5 bytes>%20<7 bytes>%20<5 bytes>%20"
          r"Example.url,"),
         ("reason", "helper-start"), ("code", "11"),
         ("program", r"C:\TORVA\COMMON\launchaid_v3019.exe"),
         ("line", "11 <5 bytes>;<5 bytes>;<7 bytes>;<5 bytes>;Example.url"),
         ("dir", r"C:\e2e\Desktop"), ("started", "yes"),
         ("reason", "pause"), ("ms", "500"),
         ("reason", "pause"), ("ms", "500"),
         ("reason", "helper-start"), ("code", "100"),
         ("program", r"C:\Games\Sample\bin\patch.exe"),
         ("line", "100 <7 bytes>"),
         ("dir", r"C:\e2e\Desktop"), ("started", "yes"),
         ("exit", "1")],
        raw=(b"\tprogram=C:\\\\TORVA\\\\COMMON\\\\launchaid_v3019.exe\t",)),
    SingleRun(
        "refused: the launcher is not installed",
        Scenario("missing", url=MISSING_URL, files=[common_helper()],
                 boxes=[LAUNCHER_MISSING]),
        [("redacted", "yes"),
         ("link", r"quillarch:/?%5CGames%5CSample,205,info.ini,,startgame,"
          r"<7 bytes>,,"),
         ("reason", "launcher-missing"), ("rule", "no-info-file"),
         ("box", "Error1"), ("text", "Quillarch 런처를 설치해 주세요. Err:6"),
         ("exit", "1")]),
    SingleRun(
        "refused: a quote in the request",
        Scenario("quote", url=QUOTE_URL, files=[launcher()],
                 boxes=[REFUSED_URL]),
        [("redacted", "yes"),
         ("link", r"quillarch:/?%5CGames%5CSample,205,info.ini,,startgame,"
          r"<3 bytes>,,"),
         ("reason", "request-refused"), ("rule", "refused-byte"),
         ("box", "잘못된 접근입니다22."), ("text", ""),
         ("exit", "1")],
        raw=(b"\tbox=" + "잘못된 접근입니다22.".encode("cp949") +
             b"\ttext=\texit=1\tcheck=",)),
    SingleRun(
        "refused: a failed helper start, with its box",
        Scenario("failed start", url=DELETE_URL,
                 files=[launcher(helper=False), Shortcut("Example.url")],
                 boxes=[LAUNCH_FAILED]),
        [("redacted", "yes"),
         ("link", r"quillarch:/?%5CGames%5CSample,205,info.ini,,DeleteLink,"
          r"Example.url,,"),
         ("reason", "helper-start"), ("rule", "start-failed"), ("code", "12"),
         ("program", r"C:\Games\Sample\bin\patch.exe"),
         ("line", "12 Example.url"), ("dir", r"C:\e2e\Desktop"),
         ("started", "no"), ("box", "오류"),
         ("text", "런처파일의 실행에 실패하였습니다.\n"
                  "도우미 홈페이지에서 도움말을 확인 하여 주십시오."),
         ("exit", "1")],
        raw=("\ttext=런처파일의 실행에 실패하였습니다.\\n도우미 ".encode("cp949"),)),
    SingleRun(
        "no argument: no link, exit code 9",
        Scenario("no argument", args=[], boxes=[WRONG_ARGUMENT_COUNT],
                 exit_code=9),
        [("redacted", "yes"), ("reason", "wrong-argument-count"),
         ("box", "Error1"), ("text", "잘못된 접근입니다."),
         ("exit", "9")]),
    SingleRun(
        "two arguments: no link, though the first is one",
        Scenario("two arguments", args=[MISSING_URL, "x"],
                 boxes=[WRONG_ARGUMENT_COUNT], exit_code=9),
        [("redacted", "yes"), ("reason", "wrong-argument-count"),
         ("box", "Error1"), ("text", "잘못된 접근입니다."),
         ("exit", "9")]),
    SingleRun(
        "control bytes and a tab in the link are escaped, on one line",
        Scenario("control bytes", command_tail=b' "' + CONTROL_LINK + b'"',
                 files=[launcher()], boxes=[REFUSED_URL]),
        [("redacted", "yes"), ("link", CONTROL_LINK),
         ("reason", "request-refused"), ("rule", "refused-byte"),
         ("box", "잘못된 접근입니다22."), ("text", ""),
         ("exit", "1")],
        raw=(b"\tlink=quillarch:/?\\x01\\x1f\\x7f\\ta\\\\b\\r\\n"
             b"\xc7\xd1z\t",)),
]


def check_single_run(session: e2e.Session, case: SingleRun) -> list[str]:
    remove_log(session)
    before = datetime.datetime.now()
    problems = run_checked(session, case.scenario)
    after = datetime.datetime.now()
    record, found = one_record(session)
    problems += found
    if record is None:
        return problems
    problems += time_problems(record, before, after)
    problems += field_problems(record, case.fields)
    for raw in case.raw:
        if raw not in record.raw:
            problems.append("the record does not hold %r as written: %r" %
                            (raw, record.raw))
    return problems


# ---------------------------------------------------------------------------
# Sixty handlers at once


AT_ONCE = 60


def at_once_link(number: int) -> bytes:
    # Five fields, none too long for its slot: the handler ends at once and
    # silently. The filler makes each record about a kilobyte, so that
    # writes that were not whole would show.
    filler = b"x" * 250
    return b"%sat-once-%02d,%s,%s,%s,%s" % (PREFIX.encode(), number, filler,
                                            filler, filler, b"y" * 200)


def kept_link(number: int) -> bytes:
    """What the log keeps of `at_once_link(number)`: its first 400 bytes, which
    the redaction (of the reserved field, later) has not reached."""
    return at_once_link(number)[:400]


def check_at_once(session: e2e.Session, count: int = AT_ONCE,
                  laid: int | None = None, lock_held: bool = False
                  ) -> list[str]:
    """`count` handlers started at once, each leaving one whole record; with
    `laid`, into a log of that many bytes laid out first, so that the burst
    takes it past the bound: it is renamed once, and no file grows past the
    margin. With `lock_held`, the log holder keeps the writers' mutex all
    the while: no one renames, and the log fills up to the margin's end with
    whole records, the rest dropped."""
    remove_log(session)
    scenario = Scenario("%d at once" % count)
    session.prepare(scenario)
    laid_data = b""
    if laid is not None:
        laid_data = old_records(laid)
        log_place(session).mkdir(parents=True, exist_ok=True)
        e2e.windows_to_unix(session.prefix, LOG).write_bytes(laid_data)
    holder = None
    if lock_held:
        holder, holder_records = start_holder(session, "lock",
                                              LOCK_HELD_BURST_MS)
    began = time.monotonic()
    offset = session.log.stat().st_size
    # Each starter writes its records into a file of its own, so that each
    # run is known by its number: under a heavy load Wine now and then does
    # not run a starter at all (its wine ends with 1, as the handler would),
    # or its CreateProcessA fails (it says so and ends with 122), and such a
    # run started no handler, so it can leave no record.
    run_logs = {}
    starters = []
    for number in range(1, count + 1):
        name = "at-once-%03d.log" % number
        run_logs[number] = session.log.with_name(name)
        run_logs[number].unlink(missing_ok=True)
        env = dict(session.env, QUILLARCH_E2E_LOG="C:\\%s\\%s" %
                   (session.log.parent.name, name))
        command = session.starter_command(scenario, 60) + [
            "--tail", (b' "' + at_once_link(number) + b'"').hex()]
        starters.append(subprocess.Popen(
            command, env=env, stdin=subprocess.DEVNULL,
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
    problems = []
    statuses = {}
    for number, starter in enumerate(starters, 1):
        try:
            statuses[number] = starter.wait(timeout=120 + count)
        except subprocess.TimeoutExpired:
            starter.kill()
            starter.wait()
            problems.append("a request starter did not end in time")
    with session.log.open("rb") as events:
        events.seek(offset)
        seen = events.read().splitlines()
    session.log_offset = session.log.stat().st_size
    started = {}  # run number: its starter's records
    for number, path in run_logs.items():
        lines = path.read_bytes().splitlines() if path.exists() else []
        if any(line.startswith(b"handler ") for line in lines):
            started[number] = lines
            if statuses.get(number) != 1:
                problems.append("run %d: the request starter ended with %s, "
                                "not the handler's 1" %
                                (number, statuses.get(number)))
        elif statuses.get(number) == 122 and lines and all(
                line.startswith(b"error ") and
                bytes.fromhex(line.split()[1].decode()).startswith(
                    b"CreateProcessA failed")
                for line in lines):
            print("      run %d: Wine did not start its handler: %s" % (
                number, bytes.fromhex(lines[0].split()[1].decode()).decode(
                    "ascii", "replace")))
        elif lines:
            problems.append("run %d: records but no handler start: %r" %
                            (number, lines))
    not_run = sorted(set(run_logs) - set(started))
    if not_run:
        print("      Wine started no handler for run(s) %s" %
              ", ".join(map(str, not_run)))
    # A few, not a pattern: more would say the starts fail, not the load.
    if len(not_run) > 3 * count // AT_ONCE:
        problems.append("%d of %d runs started no handler" %
                        (len(not_run), count))
    exits = [line for lines in started.values() for line in lines
             if line.startswith(b"exit ")]
    if len(exits) != len(started) or \
            any(not line.startswith(b"exit 1 ") for line in exits):
        problems.append("the handlers' exit records: %r" % exits)
    # The case is about writers at the same time: how many handlers ran at
    # once, from the starters' records of each start and end.
    changes = sorted([(float(l.split()[3]), 1)
                      for lines in started.values() for l in lines
                      if l.startswith(b"handler ")] +
                     [(float(l.split()[2]), -1) for l in exits])
    running = most = 0
    for _, change in changes:
        running += change
        most = max(most, running)
    print("      at most %d handlers ran at the same time" % most)
    if most < 2:
        problems.append("the handlers ran one after the other")
    boxes = [line for line in seen if line.startswith(b"box ")]
    if boxes:
        problems.append("boxes were shown: %r" % boxes)
    print("      %d handlers started in %.1f s" %
          (len(started), time.monotonic() - began))
    if holder is not None:
        found, _, released = holder_times(holder, holder_records)
        problems += found
        if any(float(line.split()[2]) > released for line in exits):
            problems.append("the mutex was let go before the last handler "
                            "ended")
    data = read_log(session)
    if data is None:
        return problems + ["no log was written"]
    old = read_log(session, OLD_LOG)
    if lock_held:
        print("      requests.log %d bytes, %d records kept" %
              (len(data), len(data[len(laid_data):].splitlines())))
        if old is not None:
            problems.append("the log was renamed without the mutex")
        if not data.startswith(laid_data):
            return problems + ["the laid log is not kept at its start"]
        data = data[len(laid_data):]
        record_size = len(data.splitlines(keepends=True)[0]) if data else 0
        total = len(laid_data) + len(data)
        if total > BOUND + MARGIN:
            problems.append("requests.log is %d bytes, past the bound and its "
                            "margin (%d)" % (total, BOUND + MARGIN))
        elif total <= BOUND + MARGIN - record_size:
            problems.append("requests.log is %d bytes: room for another "
                            "record was left" % total)
        records, unreadable = records_of(data)
        problems += unreadable
        links = [r.link for r in records]
        for number in range(1, count + 1):
            if links.count(kept_link(number)) > (number in started):
                problems.append("the link of run %d is in %d records" %
                                (number, links.count(kept_link(number))))
        return problems
    if laid is not None:
        sizes = {LOG: len(data), OLD_LOG: len(old or b"")}
        print("      requests.log %d bytes, requests.1.log %d bytes" %
              (sizes[LOG], sizes[OLD_LOG]))
        for path, size in sizes.items():
            if size > BOUND + MARGIN:
                problems.append("%s is %d bytes, past the bound and its "
                                "margin (%d)" % (path.rsplit("\\", 1)[-1],
                                                 size, BOUND + MARGIN))
        # Renamed once, when the burst took it past the bound.
        if old is None or not old.startswith(laid_data):
            return problems + ["requests.1.log does not begin with the log "
                               "laid out"]
        data = old[len(laid_data):] + data
    records, unreadable = records_of(data)
    problems += unreadable
    if len(data.splitlines()) != len(started):
        problems.append("%d new lines in the log, not %d" %
                        (len(data.splitlines()), len(started)))
    links = [r.link for r in records]
    for number in range(1, count + 1):
        link = kept_link(number)
        expected = 1 if number in started else 0
        if links.count(link) != expected:
            problems.append("the link of run %d is in %d records, not %d" %
                            (number, links.count(link), expected))
    # The length of the whole redacted link, which its cut names: the
    # reserved field (the third filler) is written as "<250 bytes>".
    whole_length = {kept_link(n): len(at_once_link(n)) - 250 + 11
                    for n in range(1, count + 1)}
    for record in records:
        if record.link is None or not record.link.startswith(b"quillarch:"):
            continue
        problems += field_problems(record, [
            ("redacted", "yes"), ("link", record.link),
            ("cut", str(whole_length.get(record.link, 0))),
            ("reason", "request-incomplete"), ("detail", "argument"),
            ("exit", "1")])
    return problems


# The log's bound, and how far past it a file may grow: one record of the
# longest kind.
BOUND = 262144
MARGIN = 4096
# A burst of handlers at once into a log near its bound: about 500 bytes
# each, so that the log is renamed once, about halfway.
BURST = 240
BURST_LAID = 200000
# The writers' mutex held all through sixty handlers at once, into a log
# with room for about a dozen of their records before the margin's end.
LOCK_HELD_BURST_MS = 15000
LOCK_HELD_LAID = BOUND - 10000


# ---------------------------------------------------------------------------
# What another process holds: the handler's wait for the log has a bound


# All the log's waits of one run end within this; past it the record is
# dropped.
BUDGET_MS = 1000
# Wine's starts and clocks vary from run to run: this checks a bound, it
# measures nothing.
SLACK_MS = 1500
HOLD_MS = 10000

HELD_SCENARIO = Scenario("a game start while the log is held", url=MISSING_URL,
                         files=[launcher()],
                         starts=[Start(HELPER, "100 level,7",
                                       DEFAULT_START_DIR)])
HELD_FIELDS = [("redacted", "yes"),
               ("link", b"quillarch:/?%5CGames%5CSample,205,info.ini,,"
                        b"startgame,<7 bytes>,,"),
               ("reason", "pause"), ("ms", "500"),
               ("reason", "helper-start"), ("code", "100"),
               ("program", r"C:\Games\Sample\bin\patch.exe"),
               ("line", "100 <7 bytes>"), ("dir", DEFAULT_START_DIR),
               ("started", "yes"), ("exit", "1")]


@dataclasses.dataclass(frozen=True)
class Hold:
    name: str
    what: str           # the log holder's --hold
    # The record is still written while it is held for long: the lock
    # only decides who renames, the file's turn and the file itself are
    # needed to write.
    written_while_held: bool


HOLDS = [
    Hold("the writers' lock", "lock", written_while_held=True),
    Hold("the log file's turn (a byte-range lock)", "turn",
         written_while_held=False),
    Hold("the log file, open sharing nothing", "file",
         written_while_held=False),
]


def lay_log(session: e2e.Session, data: bytes) -> None:
    """A log of `data`, laid out by hand: a scenario's own files are laid
    out by its run, when the holder may already hold the log."""
    remove_log(session)
    log_place(session).mkdir(parents=True)
    e2e.windows_to_unix(session.prefix, LOG).write_bytes(data)


def start_holder(session: e2e.Session, what: str, ms: int):
    """The log holder, holding `what` for `ms` from the moment it says so;
    returns it and the file of its records, once it holds."""
    records = session.log.with_name("log-holder.log")
    records.unlink(missing_ok=True)
    env = dict(session.env, QUILLARCH_E2E_LOG="C:\\%s\\%s" %
               (session.log.parent.name, records.name))
    command = ["wine", str(session.tools / "log-holder.exe"), "--hold", what,
               "--ms", str(ms), "--path", to_bytes(LOG).hex()]
    holder = subprocess.Popen(command, env=env, stdin=subprocess.DEVNULL,
                              stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL)
    deadline = time.monotonic() + 60
    while time.monotonic() < deadline:
        if b"held " in (records.read_bytes() if records.exists() else b""):
            return holder, records
        if holder.poll() is not None:
            break
        time.sleep(0.02)
    holder.kill()
    holder.wait()
    raise e2e.SessionError("the log holder did not hold %s: %r" % (
        what, records.read_bytes() if records.exists() else b""))


def holder_times(holder, records: Path) -> tuple[list, float, float]:
    """Once the holder has ended: its problems, and when it held and let go
    (monotonic ms)."""
    try:
        status = holder.wait(timeout=HOLD_MS / 1000 + 60)
    except subprocess.TimeoutExpired:
        holder.kill()
        holder.wait()
        return ["the log holder did not end"], 0.0, 0.0
    times = {}
    for line in records.read_bytes().decode("ascii", "replace").splitlines():
        fields = line.split()
        if len(fields) == 3 and fields[0] in ("held", "released"):
            times[fields[0]] = float(fields[2])
    if status != 0 or set(times) != {"held", "released"}:
        return ["the log holder ended with %d: %r" %
                (status, records.read_bytes())], 0.0, 0.0
    return [], times["held"], times["released"]


def new_records(session: e2e.Session, laid: bytes) -> tuple[list, list]:
    """The records written after the laid log, and problems."""
    log = read_log(session) or b""
    if not log.startswith(laid):
        return [], ["the laid log is not kept at the log's start"]
    records, problems = records_of(log[len(laid):])
    return records, problems


def held_run(session: e2e.Session, what: str, hold_ms: int,
             laid: bytes) -> tuple[list, e2e.Outcome, float, float]:
    """One run of the scenario while the holder holds `what`: the problems
    of the run and of the holder, the run's outcome and when the holder held
    and let go."""
    lay_log(session, laid)
    holder, records = start_holder(session, what, hold_ms)
    try:
        outcome = session.run(HELD_SCENARIO)
    finally:
        found, held, released = holder_times(holder, records)
    return e2e.check(HELD_SCENARIO, outcome) + found, outcome, held, released


def twin_run_ms(session: e2e.Session, laid: bytes) -> tuple[list, float]:
    """The honest twin: the same run with nothing held, its record written;
    how long the handler ran."""
    lay_log(session, laid)
    outcome = session.run(HELD_SCENARIO)
    problems = e2e.check(HELD_SCENARIO, outcome)
    records, found = new_records(session, laid)
    problems += found
    if len(records) != 1:
        problems.append("nothing held: %d new records, not one" % len(records))
    else:
        problems += field_problems(records[0], HELD_FIELDS)
    return problems, outcome.exit_ms or 0.0


def check_held(session: e2e.Session, case: Hold) -> list[str]:
    """Held for far longer than the budget: the handler starts its helper
    and ends within the budget of its twin's time; its record is dropped, or
    written where what is held is not needed for writing."""
    laid = OLDER
    problems, twin_ms = twin_run_ms(session, laid)
    found, outcome, held, released = held_run(session, case.what, HOLD_MS,
                                              laid)
    problems += found
    if outcome.exit_ms is None or outcome.handler_ms is None:
        return problems + ["the held run did not end"]
    print("      the handler ran %.0f ms with nothing held, %.0f ms with %s "
          "held" % (twin_ms, outcome.exit_ms, case.what))
    if outcome.exit_ms > twin_ms + BUDGET_MS + SLACK_MS:
        problems.append("held, the handler ran %.0f ms, more than %.0f ms "
                        "past its twin's %.0f ms" % (
                            outcome.exit_ms, BUDGET_MS + SLACK_MS, twin_ms))
    if released < outcome.handler_ms + outcome.exit_ms or \
            held > outcome.handler_ms:
        problems.append("the hold (%.0f to %.0f ms) did not cover the run "
                        "(%.0f to %.0f ms)" % (
                            held, released, outcome.handler_ms,
                            outcome.handler_ms + outcome.exit_ms))
    records, found = new_records(session, laid)
    problems += found
    if not case.written_while_held:
        if records:
            problems.append("%d records written while held" % len(records))
        return problems
    if len(records) != 1:
        return problems + ["%d new records, not one" % len(records)]
    return problems + field_problems(records[0], HELD_FIELDS)


def check_let_go_in_time(session: e2e.Session, case: Hold) -> list[str]:
    """Let go while the handler waits, within the budget: the record is
    written. The handler reaches the log about when its twin ended; the hold
    is timed to end within the budget after that, and tried again when
    Wine's start times put the release outside it."""
    laid = OLDER
    problems, twin_ms = twin_run_ms(session, laid)
    # From the holder's hold to the handler's start, learned on the way.
    start_delay_ms = 100.0
    for attempt in range(4):
        target_ms = twin_ms + BUDGET_MS / 2
        hold_ms = max(1, int(target_ms + start_delay_ms))
        found, outcome, held, released = held_run(session, case.what, hold_ms,
                                                  laid)
        if found or outcome.exit_ms is None or outcome.handler_ms is None:
            return problems + found + ["the run did not end"]
        start_delay_ms = outcome.handler_ms - held
        release_ms = released - outcome.handler_ms
        print("      let go %.0f ms into the run (twin: %.0f ms); the handler "
              "ran %.0f ms" % (release_ms, twin_ms, outcome.exit_ms))
        # Let go after the twin ended, so that the handler waited, and before
        # its budget ran out.
        if twin_ms + 100 < release_ms < twin_ms + BUDGET_MS - 200:
            break
    else:
        return problems + ["the release could not be timed within the "
                           "handler's wait"]
    if outcome.exit_ms < release_ms:
        problems.append("the handler ended before the hold did")
    records, found = new_records(session, laid)
    problems += found
    if len(records) != 1:
        return problems + ["%d new records, not one" % len(records)]
    return problems + field_problems(records[0], HELD_FIELDS)


# ---------------------------------------------------------------------------
# Rotation at 256 KB


def old_records(size: int) -> bytes:
    """A log's worth of earlier lines, exactly `size` bytes."""
    line = b"time=2026-01-02 03:04:05.678\tlink=earlier\texit=1\n"
    data = line * (size // len(line) + 1)
    return data[:size - 1] + b"\n"


ROTATION_LINK = PREFIX + "rotation"
# One field of six: the handler ends silently at the first one missing.
ROTATION_FIELDS = [("redacted", "yes"), ("link", ROTATION_LINK), ("reason", "request-incomplete"),
                   ("detail", "required_version"), ("exit", "1")]
OLDER = b"the older log\n"


@dataclasses.dataclass(frozen=True)
class Rotation:
    name: str
    size: int            # of the requests.log laid out
    older: bool          # a requests.1.log laid out beside it
    rotated: bool


ROTATIONS = [
    Rotation("262,145 bytes: renamed over the older requests.1.log", 262145,
             older=True, rotated=True),
    Rotation("262,145 bytes: renamed, no requests.1.log before", 262145,
             older=False, rotated=True),
    Rotation("300,000 bytes: renamed", 300000, older=True, rotated=True),
    Rotation("262,144 bytes, the bound itself: appended to", 262144,
             older=True, rotated=False),
    Rotation("262,143 bytes: appended to", 262143, older=True, rotated=False),
]


def check_rotation(session: e2e.Session, case: Rotation) -> list[str]:
    remove_log(session)
    laid = old_records(case.size)
    files = [TextFile(LOG, laid)]
    if case.older:
        files.append(TextFile(OLD_LOG, OLDER))
    problems = run_checked(session, Scenario(case.name, url=ROTATION_LINK,
                                             files=files))
    log = read_log(session) or b""
    old = read_log(session, OLD_LOG)
    if case.rotated:
        if old != laid:
            problems.append("requests.1.log is not the log laid out (%s)" %
                            ("missing" if old is None else
                             "%d bytes" % len(old)))
        new_records = log
    else:
        expected_old = OLDER if case.older else None
        if old != expected_old:
            problems.append("requests.1.log changed: %s" %
                            (old if old is None else "%d bytes" % len(old)))
        if not log.startswith(laid):
            problems.append("the laid log's %d bytes are not kept at its start"
                            % len(laid))
        new_records = log[len(laid):]
    records, unreadable = records_of(new_records)
    problems += unreadable
    if len(records) != 1:
        return problems + ["%d new records, not one" % len(records)]
    return problems + field_problems(records[0], ROTATION_FIELDS)


# ---------------------------------------------------------------------------
# The records of whole scenario groups tell what the tools saw


def groups(*areas: str) -> list:
    table = scenario_runner.load_scenarios(HERE / "scenarios")
    return [(area, s) for area, s in table if area in areas]


def kept(value: bytes) -> bytes:
    """What a record keeps of a value: as much of it as fits in 400 bytes
    once escaped, never half an escape."""
    size = 0
    for i, byte in enumerate(value):
        size += 4 if byte in HEX_ESCAPED else \
            2 if byte in (0x5C, 0x09, 0x0A, 0x0D) else 1
        if size > 400:
            return value[:i]
    return value


def record_matches_run(record: Record, scenario: Scenario,
                       outcome: e2e.Outcome) -> list[str]:
    problems = []
    if record.exit_code != outcome.exit_code:
        problems.append("the record's exit code %d, the handler's %s" %
                        (record.exit_code, outcome.exit_code))
    boxes = []
    starts = []
    for reason, fields in record.outcomes:
        values = dict(fields)
        if "box" in values:
            boxes.append((values["box"], values.get("text")))
        if reason == "helper-start" and values.get("started") == b"yes":
            starts.append((values.get("program"), values.get("line"),
                           values.get("dir")))
    if boxes != outcome.boxes:
        problems.append("the record's boxes %r, the driver's %r" %
                        (boxes, outcome.boxes))
    seen = [tuple(None if v is None else kept(to_bytes(v))
                  for v in (s.program, s.params, s.cwd))
            for s in outcome.starts]
    if starts != seen:
        problems.append("the record's helper starts %r, the helpers' %r" %
                        (starts, seen))
    # The link as the handler got it, where the scenario gives it whole.
    if scenario.url is not None:
        link = to_bytes(scenario.url)
        if outcome.short_name is not None:
            link = link.replace(to_bytes(e2e.SHORT_NAME), outcome.short_name)
        link = kept(link)
        if record.link != link:
            problems.append("the record's link %s, the one sent %s" % (
                "none" if record.link is None else e2e.show(record.link),
                e2e.show(link)))
    elif scenario.args is not None and len(scenario.args) != 1 and \
            record.link is not None:
        problems.append("a link kept for %d arguments" % len(scenario.args))
    return problems


def check_records_of_groups(session: e2e.Session, areas: tuple,
                            verbose: bool) -> list[str]:
    """With Log = 2, whole values, so that each record can be held against
    what the tools saw."""
    problems = []
    remove_settings(session)
    reg(session, "add", SETTINGS_KEY, "/v", "Log", "/t", "REG_DWORD", "/d",
        "2", "/f")
    try:
        problems = records_of_groups(session, areas, verbose)
    finally:
        remove_settings(session)
    return problems


def records_of_groups(session: e2e.Session, areas: tuple,
                      verbose: bool) -> list[str]:
    problems = []
    for area, scenario in groups(*areas):
        remove_log(session)
        outcome = session.run(scenario)
        found = ["the run: " + p for p in e2e.check(scenario, outcome)]
        record, missing = one_record(session)
        found += missing
        if record is not None:
            found += record_matches_run(record, scenario, outcome)
        if found or verbose:
            print("      %s  %s: %s" % ("FAIL" if found else "ok  ", area,
                                        scenario.name))
        problems += ["%s: %s: %s" % (area, scenario.name, p) for p in found]
    return problems


# ---------------------------------------------------------------------------
# A log that cannot be written


@dataclasses.dataclass(frozen=True)
class Unwritable:
    name: str
    areas: tuple
    # Laid out with every scenario (they stop the log as root is not
    # stopped by permissions), or LOCALAPPDATA as every process gets it.
    files: tuple = ()
    local_app_data: str | None = LOCAL_APP_DATA


UNWRITABLES = [
    Unwritable("a folder where requests.log would be",
               ("dispatch", "gate", "intake"), files=(Folder(LOG),)),
    Unwritable("a file where the log's folder would be", ("dispatch",),
               files=(TextFile(LOG_FOLDER, "not a folder\n"),)),
    Unwritable("LOCALAPPDATA on a drive that is not there", ("dispatch",),
               local_app_data=r"Q:\nowhere"),
    Unwritable("LOCALAPPDATA not set", ("gate",), local_app_data=None),
]


def blocker_problems(session: e2e.Session, case: Unwritable) -> list[str]:
    """What the run wrote where the log could be: nothing at all."""
    place = log_place(session)
    if not case.files:
        return ["something was made at %s" % LOG_FOLDER] if place.exists() \
            else []
    if isinstance(case.files[0], Folder):
        inside = sorted(p.name for p in place.iterdir()) \
            if place.is_dir() else []
        log = e2e.windows_to_unix(session.prefix, LOG)
        if inside != ["requests.log"] or not log.is_dir() or \
                any(log.iterdir()):
            return ["the log's folder holds %r, not the empty folder "
                    "requests.log alone" % inside]
        return []
    if not place.is_file() or place.read_bytes() != to_bytes(
            case.files[0].content):
        return ["the file in the log folder's place changed"]
    return []


def check_unwritable(session: e2e.Session, case: Unwritable,
                     verbose: bool) -> list[str]:
    problems = []
    if case.local_app_data != LOCAL_APP_DATA:
        set_local_app_data(session, case.local_app_data)
    try:
        for area, scenario in groups(*case.areas):
            remove_log(session)
            blocked = dataclasses.replace(
                scenario, files=[scenario.files, *case.files])
            found = run_checked(session, blocked) + \
                blocker_problems(session, case)
            if found or verbose:
                print("      %s  %s: %s" % ("FAIL" if found else "ok  ", area,
                                            scenario.name))
            problems += ["%s: %s: %s" % (area, scenario.name, p)
                         for p in found]
    finally:
        if case.local_app_data != LOCAL_APP_DATA:
            set_local_app_data(session, LOCAL_APP_DATA)
    return problems


# ---------------------------------------------------------------------------
# The Log setting


@dataclasses.dataclass(frozen=True)
class Setting:
    name: str
    # reg add's type and data for the value Log, or None: no value.
    value: tuple | None
    writes: bool
    whole: bool = False  # whole values, not redacted ones


# SINGLE_RUNS[1]'s record with whole values.
WHOLE_FIELDS = [("redacted", "no"), ("link", MISSING_URL)] + \
    SINGLE_RUNS[1].fields[2:]

SETTINGS = [
    Setting("Log = 0: nothing written, no folder made", ("REG_DWORD", "0"),
            writes=False),
    Setting("Log = 1: written redacted", ("REG_DWORD", "1"), writes=True),
    Setting("no Log value: written redacted", None, writes=True),
    Setting("Log = 2: whole values written", ("REG_DWORD", "2"), writes=True,
            whole=True),
    Setting("Log = 3: written redacted", ("REG_DWORD", "3"), writes=True),
    Setting("Log = \"0\" as a string: written (no DWORD)", ("REG_SZ", "0"),
            writes=True),
    # A REG_DWORD holding fewer than four bytes says no number.
    Setting("an empty REG_DWORD Log: written", ("hex(4)", ""), writes=True),
    Setting("a two-byte REG_DWORD Log of zeros: written", ("hex(4)", "00,00"),
            writes=True),
    Setting("Log = 0 as four bytes of a .reg file: nothing written",
            ("hex(4)", "00,00,00,00"), writes=False),
]


def import_value(session: e2e.Session, data: str) -> None:
    """The value Log of the type REG_DWORD holding exactly the bytes `data`
    ("00,00"), which reg.exe cannot write, imported from a .reg file."""
    reg_file = session.log.with_name("log-setting.reg")
    key = SETTINGS_KEY.replace("HKCU", "HKEY_CURRENT_USER")
    reg_file.write_bytes(("Windows Registry Editor Version 5.00\r\n\r\n"
                          "[%s]\r\n\"Log\"=hex(4):%s\r\n" % (key, data)
                          ).encode("ascii"))
    done = subprocess.run(["wine", "regedit", "/s", "C:\\%s\\%s" % (
        session.log.parent.name, reg_file.name)], env=session.env,
        stdin=subprocess.DEVNULL, capture_output=True, timeout=60)
    if done.returncode != 0:
        raise e2e.SessionError("regedit failed (%d)" % done.returncode)


def check_setting(session: e2e.Session, case: Setting) -> list[str]:
    remove_log(session)
    remove_settings(session)
    try:
        if case.value is not None and case.value[0] == "hex(4)":
            import_value(session, case.value[1])
        elif case.value is not None:
            reg(session, "add", SETTINGS_KEY, "/v", "Log", "/t", case.value[0],
                "/d", case.value[1], "/f")
        problems = run_checked(session, SINGLE_RUNS[1].scenario)
    finally:
        remove_settings(session)
    if not case.writes:
        if log_place(session).exists():
            problems.append("the log's folder was made")
        return problems
    record, found = one_record(session)
    problems += found
    if record is not None:
        problems += field_problems(
            record, WHOLE_FIELDS if case.whole else SINGLE_RUNS[1].fields)
    return problems


# ---------------------------------------------------------------------------
# No secret reaches the disk


# A portal's login ticket, its server and port, and a shortcut whose address
# carries a session key.
TICKET = "3001 A1B2C3D4E5F6 211.115.64.1 9000"
ADDRESS_SPEC = ("http://portal.example/enter?ticket=TKT7788 setup.ico icon7 "
                "SESS4455 Game.url")
SECRETS = ("A1B2C3D4E5F6", "211.115.64.1", "TKT7788", "portal.example",
           "SESS4455", "setup.ico")
TICKET_URL = request(command="startgame", argument=TICKET,
                     link_spec_1=ADDRESS_SPEC)
TICKET_STARTS = [
    Start(COMMON_HELPER, "11 http://portal.example/enter?ticket=TKT7788;"
          "setup.ico;icon7;SESS4455;Game.url", DESKTOP),
    Start(HELPER, "100 3001,A1B2C3D4E5F6,211.115.64.1,9000", DESKTOP)]
LONG_LINK = b"quillarch:/?" + b"\x01" * 16000


@dataclasses.dataclass(frozen=True)
class SecretRun:
    name: str
    scenario: Scenario
    # In no form (as sent, or percent-encoded) anywhere in the record.
    secrets: tuple
    # Bytes the raw record must hold.
    kept: tuple
    log_setting: str | None = None  # the DWORD Log, or no value


SECRET_RUNS = [
    SecretRun(
        "a game start with a ticket and a shortcut with an address",
        Scenario("ticket", url=TICKET_URL, files=[launcher(), common_helper()],
                 starts=TICKET_STARTS),
        SECRETS,
        (b"redacted=yes", b",startgame,", b"%20Game.url,",
         b"line=11 <42 bytes>;<9 bytes>;<5 bytes>;<8 bytes>;Game.url\t",
         b"line=100 <35 bytes>\t", b"started=yes", b"exit=1\tcheck=")),
    SecretRun(
        "a refused request: a tab in the ticket",
        Scenario("refused ticket", url=request(
            command="startgame", argument="3001\tA1B2C3D4E5F6",
            link_spec_1=ADDRESS_SPEC), files=[launcher()],
            boxes=[REFUSED_URL]),
        SECRETS,
        (b",startgame,<17 bytes>,", b"%20Game.url,",
         b"reason=request-refused\trule=refused-byte\t")),
    SecretRun(
        "a refused shortcut: a ';' in its address",
        Scenario("refused address", url=request(
            command="CreateLink",
            argument="http://portal.example/enter?t=TKT;7788 setup.ico icon7 "
                     "SESS4455 Game.url"),
            files=[launcher()], boxes=[WRONG_ARGUMENT_COUNT]),
        SECRETS + ("TKT;7788",),
        (b",CreateLink,<38 bytes>%20", b"%20Game.url,",
         b"rule=semicolon-in-token\tdetail=<38 bytes>\t")),
    SecretRun(
        "16,000 control bytes: the record within its bound, the cut shown",
        Scenario("long link", command_tail=b' "' + LONG_LINK + b'"',
                 files=[launcher()], boxes=[REFUSED_URL]),
        (),
        (b"link=quillarch:/?" + b"\\x01" * 97 + b"\tcut=16012\t",
         b"rule=url-too-long")),
    SecretRun(
        "Log = 2: the whole link, for a while",
        Scenario("whole", url=TICKET_URL, files=[launcher(), common_helper()],
                 starts=TICKET_STARTS),
        (),
        (b"redacted=no\tlink=" + TICKET_URL.encode() + b"\t",
         b"line=100 3001,A1B2C3D4E5F6,211.115.64.1,9000\t"),
        log_setting="2"),
]


def check_secrets(session: e2e.Session) -> list[str]:
    problems = []
    sizes = []
    for case in SECRET_RUNS:
        remove_log(session)
        remove_settings(session)
        if case.log_setting is not None:
            reg(session, "add", SETTINGS_KEY, "/v", "Log", "/t", "REG_DWORD",
                "/d", case.log_setting, "/f")
        try:
            found = run_checked(session, case.scenario)
        finally:
            remove_settings(session)
        record, missing = one_record(session)
        found += missing
        raw = record.raw if record is not None else b""
        sizes.append(len(raw))
        if len(raw) > RECORD_BOUND:
            found.append("a record of %d bytes" % len(raw))
        for secret in case.secrets:
            for form in {secret.encode(), e2e.encode_field(secret).encode()}:
                if form in raw:
                    found.append("%r is in the record" % form)
        for part in case.kept:
            if part not in raw:
                found.append("no %r in the record" % part)
        if found and record is not None:
            found.append("the record: " + e2e.show(raw))
        problems += ["%s: %s" % (case.name, p) for p in found]
    print("      record sizes: %s bytes" % ", ".join(map(str, sizes)))
    return problems


# ---------------------------------------------------------------------------


def all_cases(verbose: bool) -> list:
    """(title, check) for every case, in the order they run."""
    cases = [("single run: " + c.name, lambda s, c=c: check_single_run(s, c))
             for c in SINGLE_RUNS]
    cases.append(("sixty handlers started at once leave sixty whole records",
                  check_at_once))
    cases.append(("%d handlers at once, the log near its bound: every record "
                  "kept, no file past the margin" % BURST,
                  lambda s: check_at_once(s, BURST, BURST_LAID)))
    cases.append(("sixty at once while the mutex is held: the log filled to "
                  "its margin, not past it",
                  lambda s: check_at_once(s, AT_ONCE, LOCK_HELD_LAID,
                                          lock_held=True)))
    cases += [("held for %d s: %s" % (HOLD_MS // 1000, c.name),
               lambda s, c=c: check_held(s, c)) for c in HOLDS]
    cases += [("let go within the wait: %s" % c.name,
               lambda s, c=c: check_let_go_in_time(s, c))
              for c in HOLDS if not c.written_while_held]
    cases += [("rotation: " + c.name, lambda s, c=c: check_rotation(s, c))
              for c in ROTATIONS]
    cases.append(("the records of the dispatch and gate scenarios tell what "
                  "the tools saw", lambda s: check_records_of_groups(
                      s, ("dispatch", "gate"), verbose)))
    cases += [("unwritable: %s (%s)" % (c.name, ", ".join(c.areas)),
               lambda s, c=c: check_unwritable(s, c, verbose))
              for c in UNWRITABLES]
    cases += [("setting: " + c.name, lambda s, c=c: check_setting(s, c))
              for c in SETTINGS]
    cases.append(("no secret in the log, and no record past 4096 bytes",
                  check_secrets))
    return cases


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--handler", required=True, type=Path)
    parser.add_argument("--tools", required=True, type=Path)
    parser.add_argument("--work", required=True, type=Path)
    parser.add_argument("-k", dest="match", default="",
                        help="run only cases whose name holds this")
    parser.add_argument("-v", dest="verbose", action="store_true",
                        help="name every scenario a case runs")
    options = parser.parse_args()
    cases = [(title, check) for title, check in all_cases(options.verbose)
             if options.match.lower() in title.lower()]
    if not cases:
        print("request log: no case matches")
        return 1

    began = time.monotonic()
    failed = []
    with e2e.Session(options.work, options.tools, options.handler) as session:
        # What an earlier run that was stopped may have left.
        set_local_app_data(session, LOCAL_APP_DATA)
        remove_settings(session)
        if not e2e.windows_to_unix(session.prefix, LOCAL_APP_DATA).is_dir():
            raise e2e.SessionError("no folder %s in the prefix" %
                                   LOCAL_APP_DATA)
        for title, check in cases:
            started = time.monotonic()
            problems = check(session)
            print("%s  %s (%.1f s)" % ("FAIL" if problems else "ok  ", title,
                                       time.monotonic() - started), flush=True)
            for line in problems:
                print("      " + line)
            if problems:
                failed.append(title)
        remove_log(session)
    for process in session.leftovers:
        print("request log: LEFT RUNNING after the cases: " + process)
    print("request log: %d cases, %d failed; %.1f s in all" %
          (len(cases), len(failed), time.monotonic() - began))
    for title in failed:
        print("request log: FAILED " + title)
    return 1 if failed or session.leftovers else 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except e2e.SessionError as problem:
        sys.exit("request log: %s" % problem)
