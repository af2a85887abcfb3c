#!/usr/bin/env python3
"""Runs the browser tier: every link of tests/browser/cases.py clicked in a
real headless browser, handed by it to the desktop's quillarch: handler, and
carried out by the real handler under Wine; checks what the browser handed
over and, as the Wine suite does, what the handler did.

  run.py --handler <quillarch-url-handler.exe> --tools <dir of the test tools>
         --work <dir for the Wine prefix> --browser-work <dir>
         --node-modules <dir> [--browser chromium] [--browser firefox]
         [-k TEXT] [-v]

Exit status 0 when every case passed in every browser.
"""

from __future__ import annotations

import argparse
import sys
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.dont_write_bytecode = True  # nothing of the run in the source tree
sys.path.insert(0, str(HERE))
sys.path.insert(0, str(HERE.parent / "e2e"))

import cases  # noqa: E402
import quillarch_browser as browser_tier  # noqa: E402
import quillarch_e2e as e2e  # noqa: E402

PAGE = "/links.html"
# How long a link the browser is to keep is watched after its click (a
# hand-over takes well under a second).
NOTHING_WAIT_S = 5


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--handler", required=True, type=Path)
    parser.add_argument("--tools", required=True, type=Path)
    parser.add_argument("--work", required=True, type=Path)
    parser.add_argument("--browser-work", required=True, type=Path)
    parser.add_argument("--node-modules", required=True, type=Path)
    parser.add_argument("--browser", action="append",
                        choices=sorted(browser_tier.BROWSERS),
                        help="the browsers to run (default: all)")
    parser.add_argument("-k", dest="match", default="",
                        help="run only cases whose name holds this")
    parser.add_argument("-v", dest="verbose", action="store_true",
                        help="print what happened in every case")
    options = parser.parse_args()
    browsers = options.browser or sorted(browser_tier.BROWSERS)

    table = [(i, c) for i, c in enumerate(cases.CASES + cases.ROUTE_CASES, 1)
             if options.match.lower() in c.name.lower()]
    if not table:
        print("browser: no case matches")
        return 1
    links = [browser_tier.Link("link-%d" % i, c.href, c.name)
             for i, c in table]

    began = time.monotonic()
    failed = []
    handed_by = {}   # (case number, browser) -> the URL handed over
    with e2e.Session(options.work, options.tools, options.handler) as session, \
            browser_tier.Route(options.browser_work, options.node_modules,
                               session.env["DISPLAY"]) as route:
        route.serve(PAGE, links)
        for kind in browsers:
            started = time.monotonic()
            with route.browser(kind) as browser:
                print("browser: %s, %s (%.1f s to start)" %
                      (kind, browser.version, time.monotonic() - started),
                      flush=True)
                for number, case in table:
                    title = "%s: %s" % (kind, case.name)
                    handed = browser_tier.HandOver()
                    link = "link-%d" % number
                    expected = case.handed_by(kind)
                    outcome = None
                    if expected is None:
                        # Nothing is to run: the click is only watched.
                        route.click_only(browser, PAGE, link, handed,
                                         wait_s=NOTHING_WAIT_S)
                        problems = []
                    else:
                        scenario = case.scenario_for(kind)
                        program = cases.ROUTE_PROGRAM \
                            if case in cases.ROUTE_CASES else None
                        start = route.start_by_click(browser, PAGE, link,
                                                     handed, program=program)
                        outcome = session.run(scenario, start=start)
                        problems = e2e.check(scenario, outcome)
                    problems = browser_tier.handed_problems(
                        handed, expected, kind) + problems
                    handed_by[(number, kind)] = handed.url()
                    print("%s  %s" % ("FAIL" if problems else "ok  ", title),
                          flush=True)
                    if problems or options.verbose:
                        for line in problems:
                            print("      " + line)
                        print("      link:        " +
                              browser_tier.show_url(case.href.encode()))
                        print("      handed over: " +
                              ("nothing" if handed.url() is None else
                               browser_tier.show_url(handed.url())))
                        if outcome is not None:
                            print("      what happened:")
                            for line in e2e.transcript(outcome):
                                print("        " + line)
                    if problems:
                        failed.append(title)
                # A link handed over twice or late shows here, before the
                # browser goes.
                time.sleep(0.5)
                for stray in route.strays():
                    print("browser: %s: a hand-over no click waited for: %s"
                          % (kind, stray))
                    failed.append("%s: stray hand-over %s" % (kind, stray))
    ended = time.monotonic()
    leftovers = session.leftovers + route.leftovers
    for process in leftovers:
        print("browser: LEFT RUNNING after the tier: " + process)

    if len(browsers) > 1:
        differ = [(n, c) for n, c in table
                  if len({handed_by.get((n, k)) for k in browsers}) > 1]
        print("browser: the browsers handed over %d of %d links differently%s"
              % (len(differ), len(table), ":" if differ else ""))
        for number, case in differ:
            print("  " + case.name)
            for kind in browsers:
                url = handed_by.get((number, kind))
                print("    %-9s %s" % (kind, "nothing" if url is None
                                       else browser_tier.show_url(url)))

    total = len(table) * len(browsers)
    print("browser: %d cases in %s, %d failed; %.1f s in all" %
          (total, " and ".join(browsers), len(failed), ended - began))
    for title in failed:
        print("browser: FAILED " + title)
    return 1 if failed or leftovers else 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except (e2e.SessionError, browser_tier.RouteError) as problem:
        sys.exit("browser: %s" % problem)
