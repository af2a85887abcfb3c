"""Honest requests that earlier refusals were wider than, each beside the
hostile twin that stays refused:

- an outdated launcher whose PatchExec is written unusually still takes its
  reinstallation path (the update box, then "110 <SetupUrl>"), which never
  starts PatchExec's program; once the version passes, the same PatchExec
  is Err 5 - 2;
- launcher_dir may begin with "/", which the system reads as "\\"; a parent
  folder, a second leading separator or a folder where downloads land is
  still Err 6, whichever separator it is written with;
- bytes in fields that reach no file name, INI value or helper (reserved,
  required_version, the command word, the text after the eighth field) are
  kept; the same bytes in launcher_dir, info_file, argument or a link spec
  still refuse the whole request;
- a link spec refused before its Desktop check (create mode, replace mode
  with equal names) still enters the Desktop as that check would have, so
  the game starts on the Desktop; a refused renaming, which makes no Desktop
  check, leaves the game where the handler was started.
"""

from quillarch_e2e import (COMMON_HELPER, DEFAULT_DESKTOP, DEFAULT_START_DIR,
                           LAUNCHER_MISSING, LAUNCHER_OUTDATED,
                           PATCH_EXEC_MISSING, PREFIX, REFUSED_URL, AfterBox,
                           Box, Helper, Ini, Scenario, Start, common_helper,
                           launcher, request)

START = DEFAULT_START_DIR
DESKTOP = DEFAULT_DESKTOP
SAMPLE = r"\Games\Sample"
SAMPLE_INFO = r"C:\Games\Sample\info.ini"
HELPER = r"C:\Games\Sample\bin\patch.exe"
SETUP_URL = "http://setup.example/get_launcher?v=301"
REFUSED_LINK = Box("Error1", "잘못된 접근입니다.")
GAME_LINE = "100 level,7"
# The game's URL up to its link specs, written out where a field's bytes are
# under test.
GAME_HEAD = PREFIX + "%5CGames%5CSample,205,info.ini,"


def info(patch_exec=None, version="300") -> Ini:
    keys = {"Version": version, "SetupUrl": SETUP_URL}
    if patch_exec is not None:
        keys["PatchExec"] = patch_exec
    return Ini(SAMPLE_INFO, {"INFO": keys})


def game_url(launcher_dir=SAMPLE, required="205", reserved="",
             command="startgame", argument="level 7", link_spec_1="",
             link_spec_2="") -> str:
    return request(launcher_dir=launcher_dir, required_version=required,
                   reserved=reserved, command=command, argument=argument,
                   link_spec_1=link_spec_1, link_spec_2=link_spec_2)


def game(cwd, program=HELPER) -> Start:
    return Start(program, GAME_LINE, cwd, args=["100", "level,7"])


UPDATE = [Start(COMMON_HELPER, "110 " + SETUP_URL, START)]
# Helpers where an unusual PatchExec would lead, so that a start of one of
# them would show.
PLANTED = [Helper(HELPER), Helper(r"C:\Games\Common\patch.exe"),
           common_helper()]
GAME = [launcher(), common_helper()]

# (what, URL, files, boxes, helper starts, more scenario fields)
CASES = [
    # -- PatchExec on the reinstallation path ---------------------------------
    ("outdated, PatchExec a full path: the reinstallation",
     game_url(required="301"), [info(r"C:\Games\Sample\bin\patch.exe"),
                                PLANTED],
     [LAUNCHER_OUTDATED], UPDATE, {"after_boxes": [AfterBox(1, 1)]}),
    ("outdated, PatchExec up a folder: the reinstallation",
     game_url(required="301"), [info(r"..\Common\patch.exe"), PLANTED],
     [LAUNCHER_OUTDATED], UPDATE, {"after_boxes": [AfterBox(1, 1)]}),
    ("outdated, PatchExec drive-relative: the reinstallation",
     game_url(required="301"), [info("C:patch.exe"), PLANTED],
     [LAUNCHER_OUTDATED], UPDATE, {}),
    ("hostile twin: current, PatchExec a full path: Err 5 - 2",
     game_url(required="300"), [info(r"C:\Games\Sample\bin\patch.exe"),
                                PLANTED],
     [PATCH_EXEC_MISSING], [], {}),
    ("hostile twin: current, PatchExec up a folder: Err 5 - 2",
     game_url(required="300"), [info(r"..\Common\patch.exe"), PLANTED],
     [PATCH_EXEC_MISSING], [], {}),
    ("hostile twin: outdated without PatchExec: Err 5 - 2, no reinstallation",
     game_url(required="301"), [info(None), PLANTED],
     [PATCH_EXEC_MISSING], [], {}),

    # -- launcher_dir with slashes ---------------------------------------------
    ("launcher_dir with a leading slash", game_url(launcher_dir="/Games/Sample"),
     GAME, [], [game(START, "C:/Games/Sample" + r"\bin\patch.exe")], {}),
    ("launcher_dir of slashes, one last",
     game_url(launcher_dir="/Games/Sample/"), GAME, [],
     [game(START, "C:/Games/Sample/" + r"\bin\patch.exe")], {}),
    ("launcher_dir with a leading slash, then a backslash between",
     game_url(launcher_dir="/Games\\Sample"), GAME, [],
     [game(START, "C:/Games" + r"\Sample\bin\patch.exe")], {}),
    ("hostile twin: a leading slash, then a parent folder: Err 6",
     game_url(launcher_dir="/..\\Games\\Sample"), GAME, [LAUNCHER_MISSING],
     [], {}),
    ("hostile twin: two leading slashes: Err 6",
     game_url(launcher_dir="//Games/Sample"), GAME, [LAUNCHER_MISSING], [], {}),
    ("hostile twin: a backslash, then a slash: Err 6",
     game_url(launcher_dir="\\/Games\\Sample"), GAME, [LAUNCHER_MISSING], [],
     {}),
    ("hostile twin: two trailing slashes: Err 6",
     game_url(launcher_dir="/Games/Sample//"), GAME, [LAUNCHER_MISSING], [],
     {}),
    ("hostile twin: the public Downloads with slashes: Err 6",
     game_url(launcher_dir="/users/Public/Downloads"),
     [launcher(launcher_dir=r"\users\Public\Downloads"), common_helper()],
     [LAUNCHER_MISSING], [], {}),

    # -- bytes in fields that reach nothing ------------------------------------
    ("a double quote in reserved", game_url(reserved='a"b'), GAME, [],
     [game(START)], {}),
    ("Hangul in UTF-8 in reserved", game_url(reserved="한글".encode("utf-8")),
     GAME, [], [game(START)], {}),
    ("a tab in reserved", game_url(reserved="a\tb"), GAME, [], [game(START)],
     {}),
    ("a double quote and a tab after the eighth field",
     game_url() + ",%22%09x", GAME, [], [game(START)], {}),
    ("Hangul in UTF-8 after the eighth field",
     game_url() + "," + "".join("%%%02X" % b for b in "한글".encode("utf-8")),
     GAME, [], [game(START)], {}),
    ("a double quote after the required version",
     game_url(required='205"'), GAME, [], [game(START)], {}),
    ("a double quote in the command word: an unknown command, nothing done",
     game_url(command='start"game'), GAME, [], [], {}),
    ("hostile twin: a double quote in the argument: refused whole",
     GAME_HEAD + ",startgame,level%22%207,,", GAME, [REFUSED_URL], [], {}),
    ("hostile twin: a double quote in a link spec: refused whole",
     GAME_HEAD + ",startgame,level%207,alpha%20bravo%20charlie%20delta%20"
     "A%22.url,", GAME, [REFUSED_URL], [], {}),
    ("hostile twin: a double quote in the info file: refused whole",
     PREFIX + "%5CGames%5CSample,205,info%22.ini,,startgame,level%207,,",
     GAME, [REFUSED_URL], [], {}),
    ("hostile twin: Hangul in UTF-8 in the info file: refused whole",
     request(info_file="한글.ini".encode("utf-8"), argument="level 7"),
     GAME, [REFUSED_URL], [], {}),

    # -- where the game starts after a refused link spec -------------------------
    ("';' in a token of the create spec: refused, the game on the Desktop",
     game_url(link_spec_1="alpha br;avo charlie delta Example.url"), GAME,
     [REFUSED_LINK], [game(DESKTOP)], {"after_boxes": [AfterBox(1, 1)]}),
    ("a document as the link name: refused, the game on the Desktop",
     game_url(link_spec_1="alpha bravo charlie delta Thesis.docx"), GAME,
     [REFUSED_LINK], [game(DESKTOP)], {}),
    ("the second spec refused alone: the game on the Desktop",
     game_url(link_spec_2="golf hotel india juliet ..\\x.url"), GAME,
     [REFUSED_LINK], [game(DESKTOP)], {}),
    ("equal names refused: the game on the Desktop",
     game_url(link_spec_1="alpha bravo charlie delta *.url *.url"), GAME,
     [REFUSED_LINK], [game(DESKTOP)], {}),
    ("a refused renaming: the game where the handler was started",
     game_url(link_spec_1="alpha bravo charlie delta Old.url ..\\New.url"),
     GAME, [REFUSED_LINK], [game(START)], {}),
    ("a refused spec without a Desktop value: the game where it was started",
     game_url(link_spec_1="alpha bravo charlie delta Thesis.docx"), GAME,
     [REFUSED_LINK], [game(START)], {"desktop": None}),
    ("a refused spec, the Desktop folder not there: the game where it was "
     "started",
     game_url(link_spec_1="alpha bravo charlie delta Thesis.docx"), GAME,
     [REFUSED_LINK], [game(START)], {"desktop_made": False}),
]

SCENARIOS = [
    Scenario(what, url=url, files=files, boxes=boxes, starts=starts, **more)
    for what, url, files, boxes, starts, more in CASES
]
