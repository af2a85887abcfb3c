"""The browser tier's links: each as the page's author wrote it, the URL the
browser hands over (per browser where Chromium and Firefox differ), and
what the handler then does, as an end-to-end scenario of the Wine suite.
Every case runs in every browser.

The handler's side of each case (boxes byte for byte, helper starts with
their command line, working directory and arguments, the exit code) is
checked exactly as the Wine suite checks it. ROUTE_CASES start a recording
helper in the handler's place, to show that what the browser hands over
reaches the program as its one argument, byte for byte.
"""

from __future__ import annotations

import dataclasses
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "e2e"))

import demo  # noqa: E402
from quillarch_e2e import (COMMON_HELPER, DEFAULT_DESKTOP,  # noqa: E402
                           DEFAULT_START_DIR, PREFIX, REFUSED_URL, AfterBox,
                           Box, Gap, Helper, Scenario, Start, common_helper,
                           launcher, launcher_helper)


@dataclasses.dataclass(frozen=True)
class Case:
    name: str
    href: str             # the href attribute's value, as written
    # The URL the browser hands over: one for both, or {browser: URL}; None
    # for a link the browser keeps to itself (it starts nothing).
    handed: str | dict | None
    # What the handler does with it: one for both, or {browser: Scenario}.
    scenario: Scenario | dict

    def handed_by(self, browser: str) -> str | None:
        return self.handed[browser] if isinstance(self.handed, dict) \
            else self.handed

    def scenario_for(self, browser: str) -> Scenario:
        return self.scenario[browser] if isinstance(self.scenario, dict) \
            else self.scenario


FILES = [launcher(), common_helper()]
HELPER = launcher_helper()
HEAD = PREFIX + "%5CGames%5CSample,205,info.ini,,"
LINK_TAIL = ",alpha%20bravo%20charlie%20delta%20Example.url,"
CREATED = Start(COMMON_HELPER, "11 alpha;bravo;charlie;delta;Example.url",
                DEFAULT_DESKTOP,
                args=["11", "alpha;bravo;charlie;delta;Example.url"])
WRONG_ACCESS = Box("Error1", "잘못된 접근입니다.")


def game(argument: str, cwd: str = DEFAULT_START_DIR) -> Start:
    """The game's start with this payload ("100 <payload>")."""
    return Start(HELPER, "100 " + argument, cwd, args=["100", argument])


def started(name: str, *starts: Start, **more) -> Scenario:
    return Scenario(name, files=FILES, starts=list(starts), **more)


def refused(name: str, box: Box = REFUSED_URL, **more) -> Scenario:
    return Scenario(name, files=FILES, boxes=[box], **more)


def padded(head: str, size: int) -> str:
    """The URL `head` padded with "x" to `size` bytes."""
    return head + "x" * (size - len(head))


# The longest URL the handler takes is 4999 bytes: a "startgame" whose
# decoded text ends at a zero byte, the rest padding that is never decoded.
# Firefox hands over no link that holds "%00"; "%G0" is no escape to a
# browser, but the handler's arithmetic reads it as a zero byte too.
LONG_ZERO = HEAD + "startgame,level%207%00"
LONG_G0 = HEAD + "startgame,level%207%G0"
LONG_G0_ESCAPED = HEAD + "startgame,level%207%25G0"

DEMO_LINK = demo.SAMPLE_URL
DEMO_HELPER = launcher_helper(demo.LAUNCHER_DIR, demo.PATCH_EXEC)

SEMICOLON_LINK = ("a%3Bb%3Bc%3Bd%3B..%5C..%5CStartup%5Cevil.lnk%20bravo%20"
                  "charlie%20delta%20Example.url")

# The demo's link on the demo's installation.
DEMO_CASE = Case(
    "the demo's link: the shortcut is created, then the game starts",
    href=DEMO_LINK, handed=DEMO_LINK,
    scenario=dataclasses.replace(
        demo.demo_scenario(DEMO_LINK),
        starts=[Start(COMMON_HELPER,
                      "11 alpha;bravo;charlie;delta;Example.url",
                      demo.DESKTOP,
                      args=["11", "alpha;bravo;charlie;delta;Example.url"]),
                Start(DEMO_HELPER, "100 level,7", demo.DESKTOP,
                      args=["100", "level,7"])],
        gaps=[Gap(1, 2, 1000)]))
# An escape that is not one: Chromium escapes its "%", Firefox leaves it and
# the handler's arithmetic reads "%zz" as "S".
NO_ESCAPE_CASE = Case(
    "%zz, no escape, reaches the game as Chromium or Firefox sent it",
    href=HEAD + "startgame,level%zz7,",
    handed={"chromium": HEAD + "startgame,level%25zz7,",
            "firefox": HEAD + "startgame,level%zz7,"},
    scenario={"chromium": started("%zz", game("level%zz7")),
              "firefox": started("%zz", game("levelS7"))})
# Refused in both, handed over by both (Chromium's is two bytes longer).
TOO_LONG_CASE = Case(
    "5000 bytes with %G0 are refused",
    href=padded(LONG_G0, 5000),
    handed={"chromium": padded(LONG_G0_ESCAPED, 5002),
            "firefox": padded(LONG_G0, 5000)},
    scenario=refused("5000 bytes"))

CASES = [
    DEMO_CASE,

    # -- what the browser rewrites -------------------------------------------
    Case("a raw blank in the argument is sent as %20, and the game starts",
         href=HEAD + "startgame,level 7" + LINK_TAIL,
         handed=HEAD + "startgame,level%207" + LINK_TAIL,
         scenario=started("raw blank", CREATED,
                          game("level,7", DEFAULT_DESKTOP))),
    Case("a raw double quote is sent as %22, decoded back to a quote and "
         "refused",
         href=HEAD + 'startgame,level "7"' + LINK_TAIL,
         handed=HEAD + "startgame,level%20%227%22" + LINK_TAIL,
         scenario=refused("raw quote")),
    Case("a raw tab in the href is taken out by the browser",
         href=HEAD + "startgame,level\t7" + LINK_TAIL,
         handed=HEAD + "startgame,level7" + LINK_TAIL,
         scenario=started("raw tab", CREATED, game("level7", DEFAULT_DESKTOP))),
    Case("an escaped tab in the argument is refused, nothing starts",
         href=HEAD + "startgame,level%097%09--config%3DC%3A%5Cevil.cfg" +
         LINK_TAIL,
         handed=HEAD + "startgame,level%097%09--config%3DC%3A%5Cevil.cfg" +
         LINK_TAIL,
         scenario=refused("escaped tab")),
    NO_ESCAPE_CASE,
    Case("an escape cut at the end: Chromium sends %25, Firefox the cut "
         "escape, which is refused",
         href=HEAD + "startgame,level%4",
         handed={"chromium": HEAD + "startgame,level%254",
                 "firefox": HEAD + "startgame,level%4"},
         scenario={"chromium": started("cut escape", game("level%4")),
                   "firefox": refused("cut escape")}),

    # -- Hangul ----------------------------------------------------------------
    Case("a Hangul argument escaped in code page 949 reaches the game",
         href=HEAD + "startgame,%C7%D1%B1%DB,",
         handed=HEAD + "startgame,%C7%D1%B1%DB,",
         scenario=started("Hangul in CP949", game("한글"))),
    Case("Hangul written as it is goes out in UTF-8, which code page 949 "
         "does not take",
         href=HEAD + "startgame,한글,",
         handed=HEAD + "startgame,%ED%95%9C%EA%B8%80,",
         scenario=refused("Hangul in UTF-8")),

    # -- the length limit ----------------------------------------------------
    Case("4999 bytes cut at %00: Chromium's starts the game, Firefox keeps "
         "the link",
         href=padded(LONG_ZERO, 4999),
         handed={"chromium": padded(LONG_ZERO, 4999), "firefox": None},
         scenario=started("4999 bytes, %00", game("level,7"))),
    Case("5000 bytes with %00: Chromium's are refused, Firefox keeps the link",
         href=padded(LONG_ZERO, 5000),
         handed={"chromium": padded(LONG_ZERO, 5000), "firefox": None},
         scenario=refused("5000 bytes, %00")),
    Case("4999 bytes cut at %G0: Firefox's start the game, Chromium's "
         "escaped % makes them 5001 and refused",
         href=padded(LONG_G0, 4999),
         handed={"chromium": padded(LONG_G0_ESCAPED, 5001),
                 "firefox": padded(LONG_G0, 4999)},
         scenario={"chromium": refused("4999 bytes, %G0"),
                   "firefox": started("4999 bytes, %G0", game("level,7"))}),
    TOO_LONG_CASE,

    # -- link tokens -----------------------------------------------------------
    # The refused spec still enters the Desktop, as its Desktop check
    # would have: the game starts there.
    Case("';' in a link token: the wrong-access box, then still the game",
         href=HEAD + "startgame,level%207," + SEMICOLON_LINK + ",",
         handed=HEAD + "startgame,level%207," + SEMICOLON_LINK + ",",
         scenario=Scenario("semicolon", files=FILES, boxes=[WRONG_ACCESS],
                           starts=[game("level,7", DEFAULT_DESKTOP)],
                           after_boxes=[AfterBox(box=1, start=1)])),
]

# The program started in the handler's place for ROUTE_CASES.
ROUTE_PROGRAM = r"C:\e2e\route\quillarch-url-handler.exe"


def route_case(name: str, case: Case) -> Case:
    """The link of `case`, with a recording helper in the handler's place:
    it must be given the URL the browser handed over as its one argument,
    in quotes as the scheme's command puts it."""
    def scenario(browser: str) -> Scenario:
        url = case.handed_by(browser)
        return Scenario(name, files=[Helper(ROUTE_PROGRAM)], exit_code=0,
                        starts=[Start(ROUTE_PROGRAM, '"%s"' % url,
                                      DEFAULT_START_DIR, args=[url])])
    return Case(name, case.href, case.handed,
                {browser: scenario(browser) for browser in ("chromium",
                                                            "firefox")})


ROUTE_CASES = [
    route_case("the program is given the demo's link byte for byte",
               DEMO_CASE),
    route_case("the program is given the longest link byte for byte",
               TOO_LONG_CASE),
    route_case("the program is given the %zz link as the browser sent it",
               NO_ESCAPE_CASE),
]
