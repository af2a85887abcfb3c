"""The benchmark table of the handler: instructions per request of the core
(callgrind on the native request driver with the fake platform), the
whole-process time of the Windows program under Wine against a floor program
and an empty program, the time from a click in a real browser to the first
helper start against a floor program by the same route and the same click
starting a trivial program, with where that time goes, and the executable's
size and imported DLLs.
Run through scripts/bench.sh, which builds what this needs."""

import argparse
import dataclasses
import datetime
import itertools
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
import traceback
from pathlib import Path

# The platform operations: in the driver they are the fake's table, so their
# cost is shown apart from the core's. A call reaches the fake through the
# inline function of the seam, when the compiler keeps it, and the table.
PLATFORM_OPERATIONS = [
    "InitialiseProcess", "SystemDrivePrefix", "DesktopFolder", "ReadIniString",
    "FileExists", "FoundEntryName", "LongPathName", "FinalPathName",
    "ProfilesFolder", "UserFolderPath", "SetWorkingDirectory",
    "WorkingDirectory", "LaunchProgram", "ShowMessage", "PauseMs",
    "IsLeadByte", "IsValidAnsiText", "EnvironmentValue", "UserSetting",
    "MakeFolder", "FileSize", "MoveFileOver", "AppendToFile", "LocalTime",
]
PLATFORM_FUNCTIONS = set(PLATFORM_OPERATIONS) | {
    "Fake" + name for name in PLATFORM_OPERATIONS}
CORE_TARGET = 100_000
RATIO_TARGET = 1.05
# The DWORD "Log" = 0 under this key turns the request log off.
LOG_SETTING_KEY = r"HKCU\Software\quillarch-url-handler"
HANDLER_SIZE_TARGET = 80 * 1024
DOCTOR_SIZE_TARGET = 128 * 1024
# DLLs that come with every Windows installation.
SYSTEM_DLLS = {
    "kernel32.dll", "user32.dll", "shell32.dll", "advapi32.dll", "msvcrt.dll",
    "gdi32.dll", "ole32.dll", "shlwapi.dll", "comctl32.dll", "ntdll.dll",
}
# The request of the timing: an "uninstgame" whose helper program is missing,
# so it makes no pause and shows no box.
TIMING_URL = "quillarch:/?%5CGames%5CLauncher,205,info.ini,,uninstgame,x,,"
INFO_FILE = "[INFO]\r\nVersion=300\r\nPatchExec=missing-helper.exe\r\n"


# How much of a failed command's error output is shown.
ERROR_TAIL_CHARS = 2000


def run(args, **kw):
    # The events hold code page 949 bytes; latin-1 takes any byte.
    result = subprocess.run(args, capture_output=True, encoding="latin-1",
                            **kw)
    if result.returncode != 0:
        said = (result.stderr or result.stdout or "").strip()
        sys.exit("%s exited with %d%s" % (
            " ".join(str(a) for a in args), result.returncode,
            ", saying:\n" + said[-ERROR_TAIL_CHARS:] if said
            else ", saying nothing"))
    return result


# ---------------------------------------------------------------- callgrind

# How many callers callgrind keeps in each function's name: deep enough that
# every chain reaches HandleRequest, where collection starts.
CALLER_DEPTH = 60


def platform_share(profile):
    """The total and the platform operations' share of a callgrind profile
    made with --separate-callers: each function is kept apart for every chain
    of callers it is reached through, so the cost of every function that runs
    inside a platform operation (the fake's own helpers, and any code of the
    core that the fake calls in turn) goes to the platform, wherever its code
    lies."""
    names = {}
    total = None
    current = None
    after_call = False
    self_cost = {}
    for line in open(profile, encoding="latin-1"):
        line = line.rstrip("\n")
        if line.startswith(("totals:", "summary:")):
            total = int(line.split()[1])
            continue
        m = re.match(r"(c?fn)=\((\d+)\)(?: (.*))?$", line)
        if m:
            kind, key, text = m.groups()
            if text is not None:
                names[key] = text
            if kind == "fn":
                current = key
            continue
        if line.startswith("calls="):
            after_call = True
            continue
        if line and (line[0] in "+-*" or line[0].isdigit()):
            if after_call:
                # The inclusive cost of that call, counted in its callee.
                after_call = False
            elif current is not None:
                self_cost[current] = self_cost.get(current, 0) + \
                    int(line.split()[-1])
    platform = 0
    for key, cost in self_cost.items():
        # "DesktopFolder[abi:cxx11](...)": a function that returns a string
        # carries the tag of the string's ABI in its name.
        chain = [part.split("(")[0].split("[abi:")[0]
                 for part in names[key].split("'")]
        if any(part in PLATFORM_FUNCTIONS for part in chain):
            platform += cost
        elif "HandleRequest" not in chain and cost:
            sys.exit("callgrind cut the callers of %s short; raise "
                     "CALLER_DEPTH" % names[key][:200])
    return total, platform


def callgrind(driver, scenario, out_dir):
    out = os.path.join(out_dir, "callgrind.%s" % scenario)
    run(["valgrind", "--tool=callgrind", "--callgrind-out-file=" + out,
         "--toggle-collect=HandleRequest*",
         "--separate-callers=%d" % CALLER_DEPTH, driver, scenario])
    events = run([driver, scenario]).stdout.splitlines()
    total, platform = platform_share(out)
    return total, platform, events


def summarise(events):
    counts = {"launch": 0, "pause": 0, "message": 0}
    for e in events:
        kind = e.split(" ", 1)[0]
        if kind in counts:
            counts[kind] += 1
    return "%d helper start(s), %d pause(s), %d box(es)" % (
        counts["launch"], counts["pause"], counts["message"])


def instructions_table(driver):
    scenarios = [line.split("\t") for line in
                 run([driver, "--list"]).stdout.splitlines()]
    rows = []
    with tempfile.TemporaryDirectory() as out_dir:
        for name, size, description in scenarios:
            total, platform, events = callgrind(driver, name, out_dir)
            rows.append((description, int(size), total, platform,
                         total - platform, summarise(events)))
    lines = ["| request | URL bytes | core | fake platform | total | what it did |",
             "|---|--:|--:|--:|--:|---|"]
    for description, size, total, platform, core, summary in rows:
        lines.append("| %s | %d | %s | %s | %s | %s |" % (
            description, size, f"{core:,}", f"{platform:,}", f"{total:,}",
            summary))
    largest = max(r[4] for r in rows)
    return lines, largest


# ------------------------------------------------------------- Wine timing

def wine_env(prefix):
    env = dict(os.environ)
    env.update(WINEPREFIX=prefix, WINEARCH="win64", WINEDEBUG="-all",
               LC_ALL="ko_KR.UTF-8")
    env.pop("DISPLAY", None)
    return env


def time_programs(windows_dir, runs):
    prefix = os.path.join(windows_dir, "bench-wine-prefix")
    env = wine_env(prefix)
    if not os.path.exists(os.path.join(prefix, "system.reg")):
        run(["wineboot", "-i"], env=env)
    launcher = os.path.join(prefix, "drive_c", "Games", "Launcher")
    os.makedirs(launcher, exist_ok=True)
    with open(os.path.join(launcher, "info.ini"), "w", newline="") as f:
        f.write(INFO_FILE)
    missing = os.path.join(launcher, "missing-helper.exe")
    if os.path.exists(missing):
        os.remove(missing)

    programs = {
        "handler": os.path.join(windows_dir, "quillarch-url-handler.exe"),
        "floor": os.path.join(windows_dir, "bench", "quillarch-bench-floor.exe"),
        "empty": os.path.join(windows_dir, "bench", "quillarch-bench-empty.exe"),
    }
    # One wineserver for all runs, so that no run pays for starting it.
    subprocess.run(["wineserver", "-k"], env=env, capture_output=True)
    subprocess.run(["wineserver", "-w"], env=env, capture_output=True)
    server = subprocess.Popen(["wineserver", "-p", "-f"], env=env)
    try:
        time.sleep(0.5)

        def once(name):
            start = time.perf_counter()
            result = subprocess.run(["wine", programs[name], TIMING_URL], env=env,
                                    stdin=subprocess.DEVNULL,
                                    stdout=subprocess.DEVNULL,
                                    stderr=subprocess.DEVNULL, timeout=60)
            elapsed = time.perf_counter() - start
            if result.returncode != 1:
                sys.exit("%s exited with %d, not 1" % (name, result.returncode))
            return elapsed

        def alternate(names, times, suffix=""):
            for name in names:  # warm the file cache and the prefix
                once(name)
            # Alternating runs, the order turned round every round, so that
            # a drift in the machine's speed falls on every program alike.
            for i in range(runs):
                order = list(names) if i % 2 == 0 else list(reversed(names))
                for name in order:
                    times.setdefault(name + suffix, []).append(once(name))

        # The handler as installed: every run appends to the request log,
        # which starts empty.
        log_folder = os.path.join(prefix, "drive_c", "users",
                                  os.environ.get("USER", "root"), "AppData",
                                  "Local", "quillarch-url-handler")
        shutil.rmtree(log_folder, ignore_errors=True)
        times = {}
        alternate(list(programs), times)
        # Then with the log turned off, against the same floor.
        run(["wine", "reg", "add", LOG_SETTING_KEY, "/v", "Log", "/t",
             "REG_DWORD", "/d", "0", "/f"], env=env)
        try:
            alternate(["handler", "floor"], times, " (log off)")
        finally:
            run(["wine", "reg", "delete", LOG_SETTING_KEY, "/f"], env=env)
    finally:
        subprocess.run(["wineserver", "-k"], env=env)
        server.wait()
    return times


def timing_table(times):
    def ratio(a, b):
        return statistics.median(x / y for x, y in zip(times[a], times[b]))

    ms = {name: statistics.median(t) * 1000 for name, t in times.items()}
    handler_floor = ratio("handler", "floor")
    lines = ["| program | median time | median per-pair ratio |",
             "|---|--:|--:|",
             "| handler, request log on (as installed) | %.1f ms | |"
             % ms["handler"],
             "| floor (the same system calls, no logic, no log) | %.1f ms | "
             "handler/floor %.3f |" % (ms["floor"], handler_floor),
             "| empty C program | %.1f ms | handler/empty %.3f, floor/empty "
             "%.3f |" % (ms["empty"], ratio("handler", "empty"),
                         ratio("floor", "empty")),
             "| handler, request log off (`Log` = 0) | %.1f ms | |"
             % ms["handler (log off)"],
             "| floor, in the same rounds | %.1f ms | handler/floor %.3f |"
             % (ms["floor (log off)"],
                ratio("handler (log off)", "floor (log off)"))]
    return lines, handler_floor, len(times["handler"])


# ------------------------------------------------ click to helper, browsers

# The route through a real browser (tests/browser): a trusted click on the
# demo's link, the browser's hand-over to the desktop's quillarch: entry,
# the request starter under Wine, the program it starts with the scheme's
# command line, and that program's first helper start (the common helper).
EPOCH_1601_S = 11644473600
# The three programs at the end of the route, timed in every round.
ROUTES = ("handler", "floor", "trivial")
# The click floor goes beside the installed handler, so that it is reached
# by the same path, the same starter and the same command line.
CLICK_FLOOR_PATH = r"C:\Program Files\Quillarch\quillarch-bench-click-floor.exe"
# Where the click floor writes the system time at which its code began.
CLICK_FLOOR_TIME = r"C:\Program Files\Quillarch\click-floor-time.txt"
# The points of the route, each on the Unix epoch in milliseconds: the click
# event in the page, the entry's program (open_link.py) running, `wine`
# started by it, the program's process created (handler or floor), the
# program's code running (the handler's request log's time, the floor's own
# record of the same point), the first helper's
# process created (the handler's start request reaching the system), and
# the helper's code running.
SEGMENTS = [("click", "entry"), ("entry", "wine"), ("wine", "program"),
            ("program", "helper"), ("program", "code"), ("code", "helper"),
            ("helper", "running")]


def filetime_ms(ticks):
    """100 ns units since 1601, as the system's process times are, on the
    Unix epoch in milliseconds."""
    return ticks / 1e4 - EPOCH_1601_S * 1000


def counter_link(env, probe):
    """(system time, counter minus system time) in milliseconds, from the
    probe's reading with the narrowest bracket of system times."""
    lines = subprocess.run(["wine", probe], env=env, capture_output=True,
                           text=True, timeout=60).stdout.split()
    readings = [(int(a), float(b), int(c))
                for a, b, c in zip(lines[0::3], lines[1::3], lines[2::3])]
    if not readings:
        sys.exit("the clock probe read nothing")
    before, counter, after = min(readings, key=lambda r: r[2] - r[0])
    system = filetime_ms((before + after) / 2)
    return system, counter - system


# The fields of a link the request log keeps in clear, from the start:
# launcher_dir, required_version, info_file, reserved (its length, so empty
# stays empty) and the command word.
CLEAR_LINK_FIELDS = 5


def request_log_time(path, url, records_from):
    """When the handler's code began, from the one record its run appended
    to the request log after `records_from` bytes (its local time to the
    millisecond, on this system's time zone, as Wine gives it the host's),
    on the Unix epoch in milliseconds."""
    with path.open("rb") as f:
        # A log past its bound was renamed before the record: it then
        # stands alone in the new file.
        if f.seek(0, os.SEEK_END) >= records_from:
            f.seek(records_from)
        else:
            f.seek(0)
        added = f.read().splitlines()
    if len(added) != 1:
        sys.exit("the benchmark's run added %d records to the request log, "
                 "not 1: %r" % (len(added), b"\n".join(added)[:400]))
    fields = dict(f.split(b"=", 1) for f in added[0].split(b"\t")
                  if b"=" in f)
    # The log keeps the link's secrets as their lengths: the fields before
    # the argument tell the run's link.
    clear = ",".join(url.split(",")[:CLEAR_LINK_FIELDS]) + ","
    if not fields.get(b"link", b"").startswith(clear.encode()):
        sys.exit("the request log's record is not of the benchmark's link "
                 "(%s...): %r" % (clear, added[0][:200]))
    when = datetime.datetime.strptime(fields[b"time"].decode(),
                                      "%Y-%m-%d %H:%M:%S.%f")
    return when.timestamp() * 1000


def click_to_helper(windows_dir, node_modules, rounds, browser_work):
    """For each browser, the points of the route (SEGMENTS) of every run of
    each program, in rounds that take the three in turn. The browsers'
    profiles, sockets and private desktop go under `browser_work`, which
    must be short: a Unix socket's path holds at most 107 bytes."""
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    sys.dont_write_bytecode = True  # nothing of the run in the source tree
    sys.path.insert(0, os.path.join(root, "tests", "browser"))
    sys.path.insert(0, os.path.join(root, "tests", "e2e"))
    import cases
    import demo
    import quillarch_browser as browser_tier
    import quillarch_e2e as e2e

    work = Path(windows_dir) / "browser-bench"
    probe = str(Path(windows_dir) / "bench" / "quillarch-bench-clocks.exe")
    # The browser tier's case for this link: what the handler must do; the
    # floor must make its first helper start, and nothing else.
    scenarios = {"handler": cases.DEMO_CASE.scenario}
    scenarios["floor"] = dataclasses.replace(
        scenarios["handler"], starts=scenarios["handler"].starts[:1], gaps=[])
    # Each program's turn moves through the round, round by round.
    orders = list(itertools.permutations(ROUTES))
    results = {}
    with e2e.Session(work / "wine", Path(windows_dir) / "test-tools",
                     Path(windows_dir) / "quillarch-url-handler.exe",
                     quiet=True) as session, \
            browser_tier.Route(Path(browser_work), Path(node_modules),
                               session.env["DISPLAY"]) as route:
        shutil.copyfile(Path(windows_dir) / "bench" /
                        "quillarch-bench-click-floor.exe",
                        e2e.windows_to_unix(session.prefix, CLICK_FLOOR_PATH))
        floor_time = e2e.windows_to_unix(session.prefix, CLICK_FLOOR_TIME)
        request_log = e2e.windows_to_unix(
            session.prefix, e2e.PROFILE + r"\AppData\Local"
            r"\quillarch-url-handler\requests.log")
        route.serve("/bench.html", [browser_tier.Link("demo", demo.SAMPLE_URL)])
        for kind in sorted(browser_tier.BROWSERS):
            with route.browser(kind) as browser:
                def once(name):
                    handed = browser_tier.HandOver()
                    if name == "trivial":
                        route.click_only(browser, "/bench.html", "demo", handed)
                        problems = browser_tier.handed_problems(
                            handed, demo.SAMPLE_URL, kind)
                        if problems:
                            sys.exit("%s, trivial program: %s" %
                                     (kind, "; ".join(problems)))
                        return {"click": handed.click["time"],
                                "entry": handed.handed_time * 1000}
                    records_from = session.log_offset
                    log_from = request_log.stat().st_size \
                        if request_log.exists() else 0
                    if floor_time.exists():
                        floor_time.unlink()
                    outcome = session.run(scenarios[name], start=(
                        route.start_by_click(
                            browser, "/bench.html", "demo", handed,
                            program=CLICK_FLOOR_PATH if name == "floor"
                            else None)))
                    problems = browser_tier.handed_problems(
                        handed, demo.SAMPLE_URL, kind) + \
                        e2e.check(scenarios[name], outcome)
                    if not outcome.starts or handed.wine_time is None or \
                            outcome.handler_created is None or problems:
                        sys.exit("%s, %s: the demo's link did not run as in "
                                 "the browser tier: %s" %
                                 (kind, name, "; ".join(problems)))
                    helper = outcome.starts[0]
                    # The helper's record: its code's first reading of the
                    # monotonic counter.
                    with session.log.open("rb") as f:
                        f.seek(records_from)
                        lines = f.read(session.log_offset - records_from)
                    running = [float(line.split()[2]) for line in
                               lines.decode("ascii", "replace").splitlines()
                               if line.startswith("start ") and
                               int(line.split()[6]) == helper.pid]
                    points = {"click": handed.click["time"],
                              "entry": handed.handed_time * 1000,
                              "wine": handed.wine_time * 1000,
                              "program": filetime_ms(outcome.handler_created),
                              "helper": filetime_ms(helper.created),
                              "counter": running[-1]}
                    if name == "handler":
                        points["code"] = request_log_time(
                            request_log, demo.SAMPLE_URL, log_from)
                    else:
                        points["code"] = filetime_ms(
                            int(floor_time.read_text(), 16))
                    return points

                for name in ROUTES:  # warm the browser, the page, the prefix
                    once(name)
                runs = {name: [] for name in ROUTES}
                links = [counter_link(session.env, probe)]
                for i in range(rounds):
                    for name in orders[i % len(orders)]:
                        runs[name].append(once(name))
                links.append(counter_link(session.env, probe))
                # The counter's distance from the system time, taken at
                # either end and drawn straight between them.
                (t0, d0), (t1, d1) = links
                for points in runs["handler"] + runs["floor"]:
                    helper = points["helper"]
                    offset = d0 + (d1 - d0) * (helper - t0) / (t1 - t0)
                    points["running"] = points.pop("counter") - offset
                    # The order the system saw them in, or a clock is wrong.
                    order = [points[p] for p in ("click", "entry", "wine",
                                                 "program", "helper",
                                                 "running")]
                    if order != sorted(order) or not (
                            points["program"] <= points.get("code", helper)
                            <= helper + 1):
                        sys.exit("%s: the points of a run are out of order, "
                                 "so the clocks do not agree: %r" %
                                 (kind, points))
                results[kind] = {"runs": runs, "version": browser.version,
                                 "drift_ms": (d1 - d0)}
    return results


def quartiles(values):
    q1, q2, q3 = statistics.quantiles(values, n=4, method="inclusive")
    return q1, q2, q3


def click_tables(results):
    """The headline (handler against the floor by the same route) and where
    the time goes, per browser."""
    head = ["| browser | handler: click to first helper start | floor, same "
            "route | trivial program | handler/floor (median per-round ratio, "
            "quartiles) | handler/trivial |", "|---|--:|--:|--:|--:|--:|"]
    parts = ["| browser, program | click → entry program (hand-over) | entry "
             "→ `wine` | `wine` → program's process | program's process → "
             "helper start | of it, → program's code | of it, code → helper "
             "start | helper start → helper's code | click → helper start |",
             "|---|--:|--:|--:|--:|--:|--:|--:|--:|"]
    ratios = {}
    for kind, result in results.items():
        runs = result["runs"]

        def total(name):
            end = "entry" if name == "trivial" else "helper"
            return [p[end] - p["click"] for p in runs[name]]

        handler, floor, trivial = total("handler"), total("floor"), \
            total("trivial")
        by_floor = quartiles([h / f for h, f in zip(handler, floor)])
        by_trivial = statistics.median(h / t for h, t in zip(handler, trivial))
        ratios[kind] = by_floor[1]
        head.append("| %s (%s) | %.0f ms | %.0f ms | %.0f ms | **%.2f** "
                    "(%.2f–%.2f) | %.2f |" % (
                        kind, result["version"], statistics.median(handler),
                        statistics.median(floor), statistics.median(trivial),
                        by_floor[1], by_floor[0], by_floor[2], by_trivial))
        for name in ROUTES:
            cells = []
            for a, b in SEGMENTS:
                values = [p[b] - p[a] for p in runs[name] if a in p and b in p]
                cells.append("%.1f ms" % statistics.median(values)
                             if values else "")
            cells.append("%.0f ms" % statistics.median(total(name))
                         if name != "trivial" else "")
            parts.append("| %s, %s | %s |" % (kind, name, " | ".join(cells)))
    return head, parts, ratios


# ------------------------------------------------------------ executable

# Parts of the C++ and C run times that a toolchain change could bring back
# into the program, as the linker map names the archive members it took.
RUNTIME_ARCHIVES = ("libstdc++.a", "libsupc++.a", "libgcc_eh.a",
                    "libmingwex.a")


def runtime_parts(link_map):
    """The members of the run-time archives that the link took in, from the
    map's "Archive member included" part: "libstdc++.a(cp-demangle.o)"."""
    parts = set()
    in_members = False
    for line in open(link_map, encoding="latin-1"):
        if line.startswith("Archive member included"):
            in_members = True
            continue
        if in_members and (line.startswith("Discarded input sections") or
                           line.startswith("Memory Configuration")):
            break
        m = re.match(r"^\S*?([^/\s]+\.a)\(([^)]+)\)", line)
        if in_members and m and m.group(1) in RUNTIME_ARCHIVES:
            parts.add("%s(%s)" % (m.group(1), m.group(2)))
    return sorted(parts)


def executable_table(windows_dir):
    lines = ["| executable | size | imported DLLs | run-time parts linked |",
             "|---|--:|---|---|"]
    sizes = {}
    only_system = True
    for name in ("quillarch-url-handler", "quillarch-doctor"):
        exe = os.path.join(windows_dir, name + ".exe")
        size = os.path.getsize(exe)
        dump = run(["x86_64-w64-mingw32-objdump", "-p", exe]).stdout
        dlls = sorted(set(re.findall(r"DLL Name: (\S+)", dump)),
                      key=str.lower)
        only_system = only_system and all(d.lower() in SYSTEM_DLLS
                                          for d in dlls)
        link_map = os.path.join(windows_dir, name + ".map")
        parts = runtime_parts(link_map)
        lines.append("| %s.exe | %s bytes (%.1f KB) | %s | %s |" % (
            name, f"{size:,}", size / 1024, ", ".join(dlls),
            ", ".join(p.replace("lib64_libmingwex_a-", "") for p in parts)
            or "none"))
        sizes[name] = size
    return lines, sizes, only_system


def verdict(ok):
    return "met" if ok else "MISSED"


class Report:
    """The tables made so far, written out after every part, so that a part
    that fails leaves what came before it, and says which part it was."""

    def __init__(self, path):
        self.path = path
        self.lines = []
        self.finished = []

    def write(self):
        if self.path:
            Path(self.path).write_text("\n".join(self.lines) + "\n")

    def part(self, name, measure):
        try:
            result = measure()
        except (Exception, SystemExit) as failure:
            self.write()
            if isinstance(failure, SystemExit):
                why = failure.code if isinstance(failure.code, str) else \
                    "exit code %s" % failure.code
            else:
                why = "".join(traceback.format_exception(failure)).rstrip()
            # The reason first: what ends the output is what a reader of its
            # last lines sees.
            sys.stderr.write(
                "%s\nbench.py: FAILED in part \"%s\"; finished before it: "
                "%s\n" % (why, name, ", ".join('"%s"' % n for n in
                                                self.finished) or "none"))
            sys.exit(1)
        self.finished.append(name)
        return result


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--driver", required=True)
    parser.add_argument("--windows-dir", required=True)
    parser.add_argument("--runs", type=int, default=31)
    parser.add_argument("--node-modules", required=True)
    parser.add_argument("--browser-rounds", type=int, default=21)
    # The browsers' folder; a short path (a socket's path holds 107 bytes).
    parser.add_argument("--browser-work", required=True)
    # Where the tables go as they are made; standard output without it.
    parser.add_argument("--tables")
    # For trying the click benchmark alone; the table needs every part.
    parser.add_argument("--click-only", action="store_true")
    args = parser.parse_args()
    if args.runs < 20:
        sys.exit("at least 20 alternating runs")
    if args.browser_rounds < 10 and not args.click_only:
        sys.exit("at least 10 rounds of browser runs")

    report = Report(args.tables)
    out = report.lines
    wine = report.part("Wine's version", lambda: run(
        ["wine", "--version"]).stdout.strip())
    out += ["Measured %s with %s on %d cores." % (
        time.strftime("%Y-%m-%d %H:%M UTC", time.gmtime()), wine,
        os.cpu_count()), ""]
    if not args.click_only:
        lines, largest = report.part("instructions per request", lambda:
                                     instructions_table(args.driver))
        out += ["Instructions per request (callgrind, collection on "
                "HandleRequest only; native -Os build; the fake platform's "
                "share shown apart):", ""] + lines + [""]
        report.write()
        times = report.part("whole-process time under Wine", lambda:
                            time_programs(args.windows_dir, args.runs))
        lines, handler_floor, n = timing_table(times)
        out += ["Whole-process time under Wine (%d alternating runs each, "
                "WINEDEBUG=-all, LC_ALL=ko_KR.UTF-8, no display): "
                "\"uninstgame\" whose helper is missing:" % n, ""] + \
            lines + [""]
        report.write()
    results = report.part("click to helper in the browsers", lambda:
                          click_to_helper(args.windows_dir, args.node_modules,
                                          args.browser_rounds,
                                          args.browser_work))
    head, parts, _ = click_tables(results)
    out += ["Click to the first helper start through a real browser (%d "
            "rounds per browser, each running the three programs in turn, "
            "the order moving round by round; headless, the demo's link on "
            "a page on 127.0.0.1): a trusted click, the browser's hand-over "
            "to the desktop's quillarch: entry (xdg-open for Chromium, GIO "
            "for Firefox), the request starter under Wine, the program it "
            "starts with the scheme's command line, the common helper's "
            "process creation. The floor is a program in the handler's "
            "place that only starts that helper with the handler's command "
            "line; the trivial program is the entry's program alone, which "
            "only records its start:" % args.browser_rounds, ""] + head + \
        ["", "Where the time goes (medians; a median of the parts is not a "
         "part of the median total):", ""] + parts + \
        ["", "The counter the helper's code reads moved against the system "
         "time by %s over the rounds." % ", ".join(
             "%.3f ms (%s)" % (r["drift_ms"], kind)
             for kind, r in results.items()), ""]
    report.write()
    if not args.click_only:
        lines, sizes, only_system = report.part(
            "executables", lambda: executable_table(args.windows_dir))
        out += lines + [""]
        handler_size = sizes["quillarch-url-handler"]
        doctor_size = sizes["quillarch-doctor"]
        out += ["Targets: core of the largest request %s < %s: %s; "
                "handler/floor %.3f <= %.2f: %s; handler %s <= %s bytes, "
                "doctor %s <= %s bytes, system DLLs only: %s."
                % (f"{largest:,}", f"{CORE_TARGET:,}",
                   verdict(largest < CORE_TARGET), handler_floor,
                   RATIO_TARGET, verdict(handler_floor <= RATIO_TARGET),
                   f"{handler_size:,}", f"{HANDLER_SIZE_TARGET:,}",
                   f"{doctor_size:,}", f"{DOCTOR_SIZE_TARGET:,}",
                   verdict(handler_size <= HANDLER_SIZE_TARGET and
                           doctor_size <= DOCTOR_SIZE_TARGET and
                           only_system))]
    if args.tables:
        report.write()
    else:
        print("\n".join(out))


main()
