"""Desktop link reconciliation: "startgame" with no, one and two link specs,
and "CreateLink" / "ReplaceLink", against a real Desktop folder and real
Internet Shortcut files. The helpers only record how they were started, so
what each scenario shows is the helper command line, the program that got
it, the working directory it started in and the time between starts.

Link names stay inside the Desktop folder: a name with a folder part, a
drive or a wildcard, a token too long for its slot, and a shortcut path too
long for its buffer are refused with the wrong-access box; a control byte
refuses the whole request. Renaming (two different names) works in the
Desktop folder as every other link operation does, and sends nothing
without one. (What else a link may not carry is in integrity.py; names that
are no shortcut's and short names in reach.py.)
"""

from quillarch_e2e import (COMMON_HELPER, DEFAULT_DESKTOP, DEFAULT_START_DIR,
                           LAUNCH_FAILED, REFUSED_URL, Box, Folder, Gap,
                           Scenario, Shortcut, Start, TextFile, common_helper,
                           launcher, launcher_helper, request)

DESKTOP = DEFAULT_DESKTOP
START = DEFAULT_START_DIR
HELPER = launcher_helper()
FILES = [launcher(), common_helper()]
REFUSED_LINK = Box("Error1", "잘못된 접근입니다.")
PAUSE_MS = 500

CREATE = "alpha bravo charlie delta Example.url"
CREATE_LINE = "11 alpha;bravo;charlie;delta;Example.url"
SAME = "alpha bravo charlie delta Example.url Example.url"
SAME_LINE = "13 alpha;bravo;charlie;delta;Example.url;Example.url"
RENAME = "alpha bravo charlie delta Old.url New.url"
RENAME_LINE = "13 alpha;bravo;charlie;delta;Old.url;New.url"
SECOND = "golf hotel india juliet Second.url"
SECOND_LINE = "11 golf;hotel;india;juliet;Second.url"


def game(cwd, argument_line="100 level,7"):
    return Start(HELPER, argument_line, cwd)


def startgame(name, link_spec_1="", link_spec_2="", files=(), starts=(),
              gaps=(), boxes=(), **more):
    return Scenario(name,
                    url=request(command="startgame", argument="level 7",
                                link_spec_1=link_spec_1,
                                link_spec_2=link_spec_2),
                    files=FILES + list(files), starts=starts, gaps=gaps,
                    boxes=boxes, **more)


def link_command(name, argument, command="CreateLink", files=(), starts=(),
                 boxes=(), **more):
    return Scenario(name, url=request(command=command, argument=argument),
                    files=FILES + list(files), starts=starts, boxes=boxes,
                    **more)


# A Desktop folder whose path with a backslash and "Example.url" comes to
# exactly 259 bytes, the most a shortcut path holds.
LONG_DESKTOP = "C:\\e2e\\" + "d" * (259 - len("C:\\e2e\\") - 1 - len("Example.url"))
assert len(LONG_DESKTOP + "\\Example.url") == 259

SCENARIOS = [
    # -- startgame: how many link specs --------------------------------------
    startgame("no link specs: the game starts in the start directory",
              starts=[game(START)]),
    startgame("one link spec, shortcut missing: created, then the game",
              link_spec_1=CREATE,
              starts=[Start(COMMON_HELPER, CREATE_LINE, DESKTOP), game(DESKTOP)],
              gaps=[Gap(1, 2, 2 * PAUSE_MS)]),
    startgame("one link spec, shortcut present: only the game, on the Desktop",
              link_spec_1=CREATE, files=[Shortcut("Example.url", "C:\\x.ico")],
              starts=[game(DESKTOP)]),
    startgame("present in other letter case",
              link_spec_1=CREATE, files=[Shortcut("EXAMPLE.URL")],
              starts=[game(DESKTOP)]),
    startgame("only the second link spec: one pause before the game",
              link_spec_2=SECOND,
              starts=[Start(COMMON_HELPER, SECOND_LINE, DESKTOP), game(DESKTOP)],
              gaps=[Gap(1, 2, PAUSE_MS)]),
    startgame("two link specs, both missing: two creations, then the game",
              link_spec_1=CREATE, link_spec_2=SECOND,
              starts=[Start(COMMON_HELPER, CREATE_LINE, DESKTOP),
                      Start(COMMON_HELPER, SECOND_LINE, DESKTOP),
                      game(DESKTOP)],
              gaps=[Gap(1, 2, PAUSE_MS), Gap(2, 3, PAUSE_MS),
                    Gap(1, 3, 2 * PAUSE_MS)]),
    startgame("two link specs, the first present",
              link_spec_1=CREATE, link_spec_2=SECOND,
              files=[Shortcut("Example.url")],
              starts=[Start(COMMON_HELPER, SECOND_LINE, DESKTOP), game(DESKTOP)],
              gaps=[Gap(1, 2, PAUSE_MS)]),

    # -- replace mode ---------------------------------------------------------
    startgame("equal names, icon holds the key: current, nothing sent",
              link_spec_1=SAME,
              files=[Shortcut("Example.url", "C:\\Games\\Sample\\charlie.ico")],
              starts=[game(DESKTOP)]),
    startgame("equal names, old icon: replaced",
              link_spec_1=SAME,
              files=[Shortcut("Example.url", "C:\\Games\\Sample\\old.ico")],
              starts=[Start(COMMON_HELPER, SAME_LINE, DESKTOP), game(DESKTOP)],
              gaps=[Gap(1, 2, 2 * PAUSE_MS)]),
    startgame("equal names, no shortcut: replaced, not created",
              link_spec_1=SAME,
              starts=[Start(COMMON_HELPER, SAME_LINE, DESKTOP), game(DESKTOP)]),
    startgame("the key is found inside a longer icon name",
              link_spec_1=SAME,
              files=[Shortcut("Example.url", "C:\\icons\\charlie_2.ico")],
              starts=[game(DESKTOP)]),
    startgame("the key is compared with letter case",
              link_spec_1=SAME,
              files=[Shortcut("Example.url", "C:\\icons\\Charlie.ico")],
              starts=[Start(COMMON_HELPER, SAME_LINE, DESKTOP), game(DESKTOP)]),
    startgame("a shortcut without IconFile is replaced",
              link_spec_1=SAME, files=[Shortcut("Example.url")],
              starts=[Start(COMMON_HELPER, SAME_LINE, DESKTOP), game(DESKTOP)]),
    startgame("a folder named like the shortcut is found but unreadable",
              link_spec_1=SAME, files=[Folder(DESKTOP + "\\Example.url")],
              starts=[Start(COMMON_HELPER, SAME_LINE, DESKTOP), game(DESKTOP)]),
    startgame("different names: replaced from the Desktop, whatever the icon",
              link_spec_1=RENAME,
              files=[Shortcut("Old.url", "C:\\charlie.ico"),
                     Shortcut("New.url", "C:\\charlie.ico")],
              starts=[Start(COMMON_HELPER, RENAME_LINE, DESKTOP),
                      game(DESKTOP)],
              gaps=[Gap(1, 2, 2 * PAUSE_MS)]),
    startgame("different names, neither on the Desktop: replaced from there",
              link_spec_1=RENAME,
              files=[Shortcut("Old.url", desktop=START)],
              starts=[Start(COMMON_HELPER, RENAME_LINE, DESKTOP),
                      game(DESKTOP)]),
    startgame("names differing only in case count as different",
              link_spec_1="alpha bravo charlie delta Example.url example.url",
              files=[Shortcut("Example.url", "C:\\charlie.ico")],
              starts=[Start(COMMON_HELPER,
                            "13 alpha;bravo;charlie;delta;Example.url;example.url",
                            DESKTOP),
                      game(DESKTOP)]),
    startgame("a Desktop check of the first spec carries over to the second",
              link_spec_1=CREATE, link_spec_2=RENAME,
              files=[Shortcut("Example.url")],
              starts=[Start(COMMON_HELPER, RENAME_LINE, DESKTOP), game(DESKTOP)]),

    # -- the token rules ------------------------------------------------------
    startgame("a short third token leaves the name empty: never found",
              link_spec_1="alpha bravo ab delta Example.url",
              files=[Shortcut("Example.url")],
              starts=[Start(COMMON_HELPER, "11 alpha;bravo;;;", DESKTOP),
                      game(DESKTOP)]),
    startgame("a second link spec of one space: five empty fields",
              link_spec_2=" ",
              starts=[Start(COMMON_HELPER, "11 ;;;;", DESKTOP), game(DESKTOP)]),
    startgame("two spaces end the token list",
              link_spec_1="alpha  bravo charlie delta Example.url",
              starts=[Start(COMMON_HELPER, "11 alpha;;;;", DESKTOP),
                      game(DESKTOP)]),
    startgame("a two-byte sixth token: create mode for the fifth",
              link_spec_1="alpha bravo charlie delta Old.url ok",
              starts=[Start(COMMON_HELPER, "11 alpha;bravo;charlie;delta;Old.url",
                            DESKTOP),
                      game(DESKTOP)]),
    startgame("one Hangul syllable ends the list, two are kept",
              link_spec_1="alpha 가 charlie delta x.url",
              link_spec_2="가나 bravo charlie delta 한글게임.url",
              starts=[Start(COMMON_HELPER, "11 alpha;;;;", DESKTOP),
                      Start(COMMON_HELPER, "11 가나;bravo;charlie;delta;한글게임.url",
                            DESKTOP),
                      game(DESKTOP)]),
    startgame("a Hangul shortcut that is present",
              link_spec_1="alpha bravo charlie delta 한글게임.url",
              files=[Shortcut("한글게임.url")], starts=[game(DESKTOP)]),

    # -- failures -------------------------------------------------------------
    Scenario("a failed shortcut start is still followed by the game",
             url=request(command="startgame", argument="level 7",
                         link_spec_1=CREATE),
             files=[launcher()], boxes=[LAUNCH_FAILED],
             starts=[game(DESKTOP)]),
    startgame("no Desktop value: nothing checked or sent, the game starts",
              link_spec_1=CREATE, link_spec_2=SAME, desktop=None,
              starts=[game(START)]),
    startgame("no Desktop value: a renaming is not sent either, the game starts",
              link_spec_1=RENAME, desktop=None,
              files=[Shortcut("Old.url", desktop=START)],
              starts=[game(START)]),

    # -- link names stay on the Desktop --------------------------------------
    # A refused spec in create mode still enters the Desktop, as its
    # Desktop check would have: the game starts there.
    startgame("a link name with a parent folder is refused, the game starts "
              "on the Desktop",
              link_spec_1="alpha bravo charlie delta ..\\start\\x.url",
              files=[TextFile(START + "\\x.url", "")],
              boxes=[REFUSED_LINK], starts=[game(DESKTOP)]),
    startgame("an absolute link name is refused",
              link_spec_1="alpha bravo charlie delta C:\\e2e\\start\\x.url",
              boxes=[REFUSED_LINK], starts=[game(DESKTOP)]),
    startgame("a wildcard link name is refused, even when files match",
              link_spec_1="alpha bravo charlie delta *.url",
              files=[Shortcut("Example.url")],
              boxes=[REFUSED_LINK], starts=[game(DESKTOP)]),
    # Renaming makes no Desktop check of its own: refused, it leaves the
    # game where the handler was started.
    startgame("a refused new name refuses the renaming",
              link_spec_1="alpha bravo charlie delta Old.url a/b.url",
              boxes=[REFUSED_LINK], starts=[game(START)]),
    startgame("a refused first spec, a good second one",
              link_spec_1="alpha bravo charlie delta x?.url",
              link_spec_2=SECOND,
              boxes=[REFUSED_LINK],
              starts=[Start(COMMON_HELPER, SECOND_LINE, DESKTOP), game(DESKTOP)]),
    startgame("both specs refused: two boxes, then the game",
              link_spec_1="alpha bravo charlie delta C:x.url",
              link_spec_2="alpha bravo charlie delta a|b.url",
              boxes=[REFUSED_LINK, REFUSED_LINK], starts=[game(DESKTOP)]),

    # -- CreateLink and ReplaceLink go to the launcher helper ------------------
    link_command("CreateLink creates with the launcher helper", CREATE,
                 starts=[Start(HELPER, CREATE_LINE, DESKTOP)]),
    link_command("CreateLink with the shortcut present sends nothing", CREATE,
                 files=[Shortcut("Example.url")]),
    link_command("ReplaceLink with five tokens creates", CREATE,
                 command="ReplaceLink",
                 starts=[Start(HELPER, CREATE_LINE, DESKTOP)]),
    link_command("CreateLink with six tokens replaces", RENAME,
                 starts=[Start(HELPER, RENAME_LINE, DESKTOP)]),
    link_command("ReplaceLink, equal names, old icon", SAME,
                 command="replacelink",
                 files=[Shortcut("Example.url", "C:\\old.ico")],
                 starts=[Start(HELPER, SAME_LINE, DESKTOP)]),
    link_command("CreateLink with an empty argument: five empty fields", "",
                 starts=[Start(HELPER, "11 ;;;;", DESKTOP)]),
    link_command("a 259-byte token goes out whole", "t" * 259 + " bravo",
                 starts=[Start(HELPER, "11 " + "t" * 259 + ";bravo;;;", DESKTOP)]),
    link_command("a 260-byte token refuses the link spec", "t" * 260 + " bravo",
                 boxes=[REFUSED_LINK]),
    Scenario("a failed start of the launcher helper is reported",
             url=request(command="CreateLink", argument=CREATE),
             files=[launcher(helper=False), common_helper()],
             boxes=[LAUNCH_FAILED]),
    # No control byte gets past intake, so a link name never holds one.
    link_command("a link name with a control byte refuses the whole request",
                 "alpha bravo charlie delta a\tb.url", boxes=[REFUSED_URL]),
    startgame("a control byte in a link spec: not even the game starts",
              link_spec_1="alpha bravo charlie delta a\x1fb.url",
              boxes=[REFUSED_URL]),
    link_command("a shortcut path of 259 bytes is checked", CREATE,
                 desktop=LONG_DESKTOP,
                 starts=[Start(HELPER, CREATE_LINE, LONG_DESKTOP)]),
    link_command("a shortcut path of 260 bytes is refused",
                 "alpha bravo charlie delta Example1.url",
                 desktop=LONG_DESKTOP, boxes=[REFUSED_LINK]),
]
