#!/usr/bin/env python3
"""Runs every end-to-end scenario of tests/e2e/scenarios/*.py against the real
handler under Wine, and prints what differed for each one that failed.

  run.py --handler <quillarch-url-handler.exe> --tools <dir of the test tools>
         --work <dir for the Wine prefix> [--group NAME] [-k TEXT] [-v]

--group runs one scenario group: the scenarios of scenarios/NAME.py (CTest
runs each group as a test of its own, e2e_NAME, side by side with the
others, each in its own work folder). One line is printed per scenario as it
finishes.

Exit status 0 when every scenario passed.
"""

from __future__ import annotations

import argparse
import runpy
import sys
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))

import quillarch_e2e as e2e  # noqa: E402


def load_scenarios(folder: Path,
                   group: str | None = None) -> list[tuple[str, e2e.Scenario]]:
    """(area, scenario) for every SCENARIOS entry of every file (or of the
    group's file alone), in file-name order; the area is the file's name."""
    found = []
    names = set()
    paths = sorted(folder.glob("*.py"))
    if group is not None:
        paths = [path for path in paths if path.stem == group]
        if not paths:
            raise SystemExit("e2e: no scenario group %r in %s" % (group,
                                                                  folder))
    for path in paths:
        if path.name.startswith("_"):
            continue
        table = runpy.run_path(str(path)).get("SCENARIOS")
        if not isinstance(table, (list, tuple)):
            raise SystemExit("%s: no SCENARIOS list" % path)
        for scenario in table:
            if not isinstance(scenario, e2e.Scenario):
                raise SystemExit("%s: not a Scenario: %r" % (path, scenario))
            full = "%s: %s" % (path.stem, scenario.name)
            if full in names:
                raise SystemExit("%s: two scenarios named %r" %
                                 (path, scenario.name))
            names.add(full)
            found.append((path.stem, scenario))
    return found


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--handler", required=True, type=Path)
    parser.add_argument("--tools", required=True, type=Path)
    parser.add_argument("--work", required=True, type=Path)
    parser.add_argument("--scenarios", type=Path, default=HERE / "scenarios")
    parser.add_argument("--group", help="run only the scenarios of "
                        "scenarios/GROUP.py")
    parser.add_argument("-k", dest="match", default="",
                        help="run only scenarios whose 'area: name' holds this")
    parser.add_argument("-v", dest="verbose", action="store_true",
                        help="print the transcript of every scenario")
    options = parser.parse_args()

    loaded = load_scenarios(options.scenarios, options.group)
    scenarios = [(area, s) for area, s in loaded
                 if options.match.lower() in ("%s: %s" % (area, s.name)).lower()]
    if not scenarios:
        print("e2e: no scenario matches")
        return 1

    began = time.monotonic()
    failed = []
    with e2e.Session(options.work, options.tools, options.handler) as session:
        ready = time.monotonic()
        for area, scenario in scenarios:
            title = "%s: %s" % (area, scenario.name)
            outcome = session.run(scenario)
            problems = e2e.check(scenario, outcome)
            print("%s  %s" % ("FAIL" if problems else "ok  ", title), flush=True)
            if problems or options.verbose:
                for line in problems:
                    print("      " + line)
                if scenario.note:
                    print("      note: " + scenario.note)
                print("      what happened:")
                for line in e2e.transcript(outcome):
                    print("        " + line)
            if problems:
                failed.append(title)
    ended = time.monotonic()
    # Nothing of the suite may outlive it: no Wine process of its prefix.
    for process in session.leftovers:
        print("e2e: LEFT RUNNING after the suite: " + process)

    print("e2e: %d scenarios, %d failed; %.1f s in all (%.1f s to set up, "
          "%.1f s of scenarios)" % (len(scenarios), len(failed), ended - began,
                                   ready - began, ended - ready))
    for title in failed:
        print("e2e: FAILED " + title)
    return 1 if failed or session.leftovers else 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except e2e.SessionError as problem:
        sys.exit("e2e: %s" % problem)
