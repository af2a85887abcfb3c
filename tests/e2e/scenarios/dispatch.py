"""Command dispatch: the five command words, "uninstgame", "DeleteLink" with
names that are and are not on the Desktop and names that would leave it, a
Hangul argument, and a whole "startgame" link opened through the registered
scheme as a browser does.
"""

from quillarch_e2e import (COMMON_HELPER, DEFAULT_DESKTOP, DEFAULT_START_DIR,
                           LAUNCH_FAILED, Box, Gap, Scenario, Shortcut, Start,
                           TextFile, common_helper, launcher, launcher_helper,
                           request)

DESKTOP = DEFAULT_DESKTOP
START = DEFAULT_START_DIR
HELPER = launcher_helper()
FILES = [launcher(), common_helper()]
REFUSED_LINK = Box("Error1", "잘못된 접근입니다.")


def command(name, word, argument="", files=(), starts=(), boxes=(), **more):
    return Scenario(name, url=request(command=word, argument=argument),
                    files=FILES + list(files), starts=starts, boxes=boxes,
                    **more)


def delete(name, argument, files=(), starts=(), boxes=(), **more):
    return command(name, "DeleteLink", argument, files, starts, boxes, **more)


SCENARIOS = [
    # -- the command words ----------------------------------------------------
    command("STARTGAME in capitals starts the game", "STARTGAME", "a b",
            starts=[Start(HELPER, "100 a,b", START)]),
    command("a word with a space before it does nothing", " startgame", "x"),
    command("a word with a space after it does nothing", "uninstgame ", "x"),
    command("a longer word does nothing", "startgames", "x"),
    command("an unknown word does nothing", "launch", "x"),

    # -- uninstgame -----------------------------------------------------------
    command("uninstgame sends its argument unchanged", "uninstgame", "game  12",
            starts=[Start(HELPER, "14 game  12", START)]),
    command("uninstgame with an empty argument", "UnInstGame", "",
            starts=[Start(HELPER, "14 ", START)]),
    Scenario("uninstgame with its helper missing shows nothing",
             url=request(command="uninstgame", argument="game"),
             files=[launcher(helper=False)]),

    # -- startgame's argument -------------------------------------------------
    command("a Hangul argument: only the spaces become commas", "startgame",
            "한글 게임  7", starts=[Start(HELPER, "100 한글,게임,,7", START)]),
    command("an empty argument still starts the game", "startgame", "",
            starts=[Start(HELPER, "100 ", START)]),

    # -- DeleteLink -----------------------------------------------------------
    delete("found: deleted by the launcher helper on the Desktop", "Example.url",
           files=[Shortcut("Example.url")],
           starts=[Start(HELPER, "12 Example.url", DESKTOP,
                         args=["12", "Example.url"])]),
    delete("found in other letter case", "example.URL",
           files=[Shortcut("Example.url")],
           starts=[Start(HELPER, "12 example.URL", DESKTOP)]),
    delete("not found: nothing sent, nothing shown", "Example.url"),
    delete("a file of that name in the start directory only is not found",
           "Example.url", files=[TextFile(START + "\\Example.url", "")]),
    delete("an empty name: nothing", "", files=[Shortcut("Example.url")]),
    # The helper would take the blank for the end of its one argument.
    delete("a name with a space is refused, even when the shortcut is there",
           "My Game.url", files=[Shortcut("My Game.url")],
           boxes=[REFUSED_LINK]),
    delete("a Hangul name", "한글게임.url", files=[Shortcut("한글게임.url")],
           starts=[Start(HELPER, "12 한글게임.url", DESKTOP,
                         args=["12", "한글게임.url"])]),
    delete("a Hangul name with a space is refused", "한글 게임.url",
           files=[Shortcut("한글 게임.url")], boxes=[REFUSED_LINK]),
    delete("no Desktop value: nothing", "Example.url",
           files=[TextFile(START + "\\Example.url", "")], desktop=None),
    Scenario("a failed delete start is reported",
             url=request(command="DeleteLink", argument="Example.url"),
             files=[launcher(helper=False), Shortcut("Example.url")],
             boxes=[LAUNCH_FAILED]),
    delete("an absolute name is refused", DESKTOP + "\\Example.url",
           files=[Shortcut("Example.url")], boxes=[REFUSED_LINK]),
    delete("an absolute name elsewhere is refused", START + "\\Example.url",
           files=[TextFile(START + "\\Example.url", "")],
           boxes=[REFUSED_LINK]),
    delete("a name with a parent folder is refused", "..\\start\\x.url",
           files=[TextFile(START + "\\x.url", "")], boxes=[REFUSED_LINK]),
    delete("a name with a slash is refused", "a/b.url", boxes=[REFUSED_LINK]),
    delete("a star is refused, even when files match", "*.url",
           files=[Shortcut("Example.url")], boxes=[REFUSED_LINK]),
    delete("a question mark is refused", "Exampl?.url",
           files=[Shortcut("Example.url")], boxes=[REFUSED_LINK]),
    delete("two dots are refused", "..", boxes=[REFUSED_LINK]),
    delete("a 259-byte name is not refused (and not found)", "n" * 255 + ".url"),
    delete("a 260-byte name is refused", "n" * 256 + ".url",
           boxes=[REFUSED_LINK]),

    # -- the browser path -----------------------------------------------------
    Scenario("browser: a whole startgame link through the quillarch scheme",
             url=request(command="startgame", argument="level 7",
                         link_spec_1="alpha bravo charlie delta Example.url",
                         link_spec_2="golf hotel india juliet Second.url Second.url"),
             browser=True, files=FILES + [Shortcut("Second.url", "C:\\old.ico")],
             starts=[Start(COMMON_HELPER,
                           "11 alpha;bravo;charlie;delta;Example.url", DESKTOP),
                     Start(COMMON_HELPER,
                           "13 golf;hotel;india;juliet;Second.url;Second.url",
                           DESKTOP),
                     Start(HELPER, "100 level,7", DESKTOP)],
             gaps=[Gap(1, 2, 500), Gap(2, 3, 500)]),
]
