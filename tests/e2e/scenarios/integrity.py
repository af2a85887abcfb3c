"""What no honest link carries, refused before it can change how a helper
splits its command line or which file a name finds, each case beside the
honest request it resembles:

- intake: a byte 0x01 to 0x1F, 0x7F or a double quote anywhere in the
  decoded request, and text that code page 949 does not take as written (a
  lead byte last or before a byte that is not its trail byte, a byte or pair
  it does not map): the refused-URL box, and nothing is read or started;
- a ";" in any of the six stored tokens of a link spec (the helper splits
  its link line there): the wrong-access box, no Desktop look-up, and
  "startgame" still starts its game where it was started;
- link names that the file system reads as another name (a dot or a blank
  at the end) or as a device (CON, NUL, COM1, ..., before the ".url" of a
  shortcut's name too), and "DeleteLink" names with a blank: the
  wrong-access box;
- a Desktop value naming a folder that can't be made the working directory:
  the link operations look up and send nothing, a game starts in the start
  directory;
- under code page 932 (the handler run in ja_JP.UTF-8), a Desktop value
  that ends in a double-byte character whose second byte is a backslash
  keeps it: only a backslash of its own is taken off.

Where a refusal matters, the file that a wrong look-up would find is laid
out, and the honest cases give the arguments the helper must see.
"""

from quillarch_e2e import (COMMON_HELPER, DEFAULT_DESKTOP, DEFAULT_START_DIR,
                           PREFIX, REFUSED_URL, AfterBox, Box, Scenario,
                           Shortcut, Start, TextFile, common_helper, launcher,
                           launcher_helper, request)

DESKTOP = DEFAULT_DESKTOP
START = DEFAULT_START_DIR
HELPER = launcher_helper()
FILES = [launcher(), common_helper()]
REFUSED_LINK = Box("Error1", "잘못된 접근입니다.")
# The first four fields, encoded; a command and its argument follow.
HEAD = PREFIX + "%5CGames%5CSample,205,info.ini,,"
LINK = "alpha bravo charlie delta Example.url"
LINK_LINE = "11 alpha;bravo;charlie;delta;Example.url"
LINK_PAYLOAD = "alpha;bravo;charlie;delta;Example.url"
# The game's start, when the request asks for "level 7".
GAME_LINE = "100 level,7"
GAME_ARGS = ["100", "level,7"]


def game(cwd: str) -> Start:
    return Start(HELPER, GAME_LINE, cwd, args=GAME_ARGS)


def deleted(name: str) -> Start:
    return Start(HELPER, "12 " + name, DESKTOP, args=["12", name])


# -- intake -----------------------------------------------------------------

# "startgame" with a link spec whose shortcut is missing: a request that got
# past intake would create it and start the game.
STARTGAME_TAIL = ",alpha%20bravo%20charlie%20delta%20Example.url"


def startgame_url(argument: str) -> str:
    return HEAD + "startgame," + argument + STARTGAME_TAIL


# (what, URL) refused whole: no link, no game.
REFUSED_REQUESTS = [
    ("a tab in the game's argument",
     startgame_url("level%097%09--config%3DC%3A%5Cevil.cfg")),
    ("a plain tab, not percent-encoded, in the game's argument",
     startgame_url("level\t7")),
    ("a double quote in the game's argument", startgame_url("level%22%207%22")),
    ("a line feed in the game's argument", startgame_url("level%0A7")),
    ("byte 0x01 in the game's argument", startgame_url("level%017")),
    ("byte 0x1F in the game's argument", startgame_url("level%1F7")),
    ("byte 0x7F in the game's argument", startgame_url("level%7F7")),
    ("a carriage return in the uninstall argument",
     HEAD + "uninstgame,game%0D1"),
    ("a double quote in the uninstall argument",
     HEAD + "uninstgame,game%22%201"),
    # Without the refusal the folder would not be found: the launcher box.
    ("a tab in the launcher folder", PREFIX + "%5CGames%09%5CSample,205,"
     "info.ini,,startgame,level%207"),
    ("a tab in the second link spec",
     startgame_url("level%207") + ",x%09y"),
]

CREATED = Start(COMMON_HELPER, LINK_LINE, DESKTOP, args=["11", LINK_PAYLOAD])

# (what, URL, starts): the honest neighbours.
ACCEPTED_REQUESTS = [
    ("a blank in the game's argument", startgame_url("level%207"),
     [CREATED, game(DESKTOP)]),
    ("bytes 0x20 and 0x7E in the game's argument", startgame_url("level%20~7"),
     [CREATED,
      Start(HELPER, "100 level,~7", DESKTOP, args=["100", "level,~7"])]),
    ("a Hangul argument", startgame_url("%C7%D1%B1%DB%20%B0%D4%C0%D3"),
     [CREATED,
      Start(HELPER, "100 한글,게임", DESKTOP, args=["100", "한글,게임"])]),
    # Decoding ends at the zero byte: neither the tab nor the link spec after
    # it is read.
    ("a tab after a %00 is never decoded",
     startgame_url("level%207%00%09x"), [game(START)]),
    ("the uninstall argument, its blank kept", HEAD + "uninstgame,game%201",
     [Start(HELPER, "14 game 1", START, args=["14", "game", "1"])]),
    # The text after the eighth field reaches nothing: its bytes are not
    # looked at.
    ("a tab in a piece after the eighth field, which is ignored",
     startgame_url("level%207") + ",,x%09y", [CREATED, game(DESKTOP)]),
]

# (what, DeleteLink name as written in the URL, the shortcut on the Desktop
# that a name the system reads differently would find).
REFUSED_CODE_PAGE_NAMES = [
    ("a lead byte before a blank", "E%81%20ample.url", "Example.url"),
    ("a lead byte before a backslash", "E%81%5Cample.url", "Example.url"),
    ("a lead byte last", "Example.url%81", "Example.url"),
    ("byte 0xFF, which code page 949 does not map", "Exampl%FF.url",
     "Example.url"),
    ("a pair that code page 949 does not map", "Exampl%A2%E8.url",
     "Example.url"),
]

# (what, DeleteLink name as written in the URL, the name as a str).
ACCEPTED_CODE_PAGE_NAMES = [
    ("a lead byte 0x81 with its trail byte", "E%81%41ample.url",
     "E갂ample.url"),
    ("a Hangul name", "%C7%D1%B1%DB%B0%D4%C0%D3.url", "한글게임.url"),
]

INTAKE = [
    Scenario("refused: " + what, url=url, files=FILES, boxes=[REFUSED_URL])
    for what, url in REFUSED_REQUESTS
] + [
    Scenario("browser: a tab in the game's argument is refused",
             url=startgame_url("level%097"), browser=True, files=FILES,
             boxes=[REFUSED_URL]),
] + [
    Scenario("accepted: " + what, url=url, files=FILES, starts=starts)
    for what, url, starts in ACCEPTED_REQUESTS
] + [
    Scenario("DeleteLink refused as invalid text: " + what,
             url=HEAD + "DeleteLink," + name, files=FILES + [Shortcut(present)],
             boxes=[REFUSED_URL])
    for what, name, present in REFUSED_CODE_PAGE_NAMES
] + [
    Scenario("DeleteLink accepted as valid text: " + what,
             url=HEAD + "DeleteLink," + name,
             files=FILES + [Shortcut(text), Shortcut("Example.url")],
             starts=[deleted(text)])
    for what, name, text in ACCEPTED_CODE_PAGE_NAMES
]


# -- ";" in a link token ----------------------------------------------------


def startgame(name, link_spec_1="", link_spec_2="", files=(), starts=(),
              boxes=(), **more) -> Scenario:
    return Scenario(name, url=request(command="startgame", argument="level 7",
                                      link_spec_1=link_spec_1,
                                      link_spec_2=link_spec_2),
                    files=FILES + list(files), starts=starts, boxes=boxes,
                    **more)


def link_command(name, command, argument, files=(), starts=(), boxes=(),
                 **more) -> Scenario:
    return Scenario(name, url=request(command=command, argument=argument),
                    files=FILES + list(files), starts=starts, boxes=boxes,
                    **more)


# (slot, link spec, where the game starts): refused under "startgame". A
# refused spec in create mode still enters the Desktop, as its Desktop check
# would have; a refused renaming makes no such check.
SEMICOLON_SPECS = [
    ("the first token, a path in it",
     r"a;b;c;d;..\..\Startup\evil.lnk bravo charlie delta Example.url",
     DESKTOP),
    ("the second token", "alpha br;avo charlie delta Example.url", DESKTOP),
    ("the icon key", "alpha bravo char;lie delta Example.url", DESKTOP),
    ("the fourth token", "alpha bravo charlie del;ta Example.url", DESKTOP),
    ("the link name", "alpha bravo charlie delta Exam;ple.url", DESKTOP),
    ("the new link name", "alpha bravo charlie delta Old.url New;x.url",
     START),
]

SEMICOLONS = [
    startgame("';' in %s: refused, then the game" % slot, link_spec_1=spec,
              boxes=[REFUSED_LINK], starts=[game(folder)],
              after_boxes=[AfterBox(box=1, start=1)])
    for slot, spec, folder in SEMICOLON_SPECS
] + [
    startgame("no ';': the shortcut is created, then the game",
              link_spec_1=LINK, starts=[CREATED, game(DESKTOP)]),
    startgame("';' in the second spec refuses only that one",
              link_spec_1=LINK,
              link_spec_2="golf ho;tel india juliet Second.url",
              boxes=[REFUSED_LINK], starts=[CREATED, game(DESKTOP)]),
    startgame("';' in a seventh token, never stored, is no refusal",
              link_spec_1="alpha bravo charlie delta Old.url New.url x;y",
              starts=[Start(COMMON_HELPER,
                            "13 alpha;bravo;charlie;delta;Old.url;New.url",
                            DESKTOP,
                            args=["13", "alpha;bravo;charlie;delta;Old.url;"
                                  "New.url"]),
                      game(DESKTOP)]),
    startgame("';' after a short token ended the list is no refusal",
              link_spec_1="alpha bravo ab x;y Example.url",
              starts=[Start(COMMON_HELPER, "11 alpha;bravo;;;", DESKTOP,
                            args=["11", "alpha;bravo;;;"]),
                      game(DESKTOP)]),
    link_command("';' in the game's argument is no link token", "startgame",
                 "a;b", starts=[Start(HELPER, "100 a;b", START,
                                      args=["100", "a;b"])]),
    link_command("ReplaceLink: ';' in the icon key of equal names is refused",
                 "ReplaceLink",
                 "alpha bravo char;lie delta Example.url Example.url",
                 files=[Shortcut("Example.url", "C:\\old.ico")],
                 boxes=[REFUSED_LINK]),
    link_command("ReplaceLink: ';' in the new name is refused", "ReplaceLink",
                 "alpha bravo charlie delta Old.url New;x.url",
                 boxes=[REFUSED_LINK]),
    link_command("ReplaceLink: no ';' in the new name", "ReplaceLink",
                 "alpha bravo charlie delta Old.url New.url",
                 starts=[Start(HELPER,
                               "13 alpha;bravo;charlie;delta;Old.url;New.url",
                               DESKTOP,
                               args=["13", "alpha;bravo;charlie;delta;Old.url;"
                                     "New.url"])]),
]


# -- names read as another name or as a device ------------------------------

# (DeleteLink name as written in the URL, the file on the Desktop that the
# system would take it for, or that has that very name).
REFUSED_DELETE_NAMES = [
    ("Example.url%20..", "Example.url"),
    ("Example.url.", "Example.url"),
    ("Example.url%20", "Example.url"),
    # The helper would drop the blank and delete "Example.url".
    ("%20Example.url", "Example.url"),
    ("CON.url", "CON.url"),
    ("NUL.URL", "NUL.URL"),
    ("nul.url", "nul.url"),
    ("COM1.url", "COM1.url"),
    ("Aux.url", "Aux.url"),
    ("lpt9.Url", "lpt9.Url"),
    ("CONOUT$.url", "CONOUT$.url"),
    # COM and a superscript one, which the system takes for a digit.
    ("COM%A9%F6.url", "COM¹.url"),
]

# DeleteLink names that only look like those, present on the Desktop.
ACCEPTED_DELETE_NAMES = ["Console.url", "Example.v2.url", "Example.url",
                         "COM10.url", "Nullify.url"]

NAMES = [
    Scenario("refused DeleteLink name %s" % name,
             url=HEAD + "DeleteLink," + name,
             files=FILES + [Shortcut(present)], boxes=[REFUSED_LINK])
    for name, present in REFUSED_DELETE_NAMES
] + [
    Scenario("accepted DeleteLink name %s" % name,
             url=HEAD + "DeleteLink," + name, files=FILES + [Shortcut(name)],
             starts=[deleted(name)])
    for name in ACCEPTED_DELETE_NAMES
] + [
    startgame("a link name nul.url is refused, then the game",
              link_spec_1="alpha bravo charlie delta nul.url",
              boxes=[REFUSED_LINK], starts=[game(DESKTOP)]),
    startgame("a link name ending in a dot is refused, then the game",
              link_spec_1="alpha bravo charlie delta Example.url.",
              files=[Shortcut("Example.url", "C:\\old.ico")],
              boxes=[REFUSED_LINK], starts=[game(DESKTOP)]),
    startgame("a link name Console.url is created, then the game",
              link_spec_1="alpha bravo charlie delta Console.url",
              starts=[Start(COMMON_HELPER,
                            "11 alpha;bravo;charlie;delta;Console.url",
                            DESKTOP,
                            args=["11", "alpha;bravo;charlie;delta;"
                                  "Console.url"]),
                      game(DESKTOP)]),
    link_command("CreateLink: a link name CON.url is refused", "CreateLink",
                 "alpha bravo charlie delta CON.url", boxes=[REFUSED_LINK]),
    link_command("ReplaceLink: a device as the old name is refused",
                 "ReplaceLink", "alpha bravo charlie delta com1.url New.url",
                 boxes=[REFUSED_LINK]),
    link_command("ReplaceLink: a new name ending in a dot is refused",
                 "ReplaceLink", "alpha bravo charlie delta Old.url New.url.",
                 boxes=[REFUSED_LINK]),
    link_command("ReplaceLink: a new name with two dots inside is sent",
                 "ReplaceLink",
                 "alpha bravo charlie delta Old.url Example.v2.url",
                 starts=[Start(HELPER,
                               "13 alpha;bravo;charlie;delta;Old.url;"
                               "Example.v2.url", DESKTOP,
                               args=["13", "alpha;bravo;charlie;delta;Old.url;"
                                     "Example.v2.url"])]),
]


# -- a Desktop folder that can't be the working directory --------------------

GONE = r"C:\e2e\Gone"
SAME = "alpha bravo charlie delta Example.url Example.url"
SAME_LINE = "13 alpha;bravo;charlie;delta;Example.url;Example.url"
RENAME = "alpha bravo charlie delta Old.url New.url"
RENAME_LINE = "13 alpha;bravo;charlie;delta;Old.url;New.url"
# A shortcut in the start directory, where a look-up that stayed there would
# find it.
IN_START = Shortcut("Example.url", "C:\\old.ico", desktop=START)

# (what, URL, starts with the Desktop missing, starts with it there, files
# on the Desktop when it is there).
DESKTOP_CASES = [
    ("DeleteLink", request(command="DeleteLink", argument="Example.url"),
     [], [deleted("Example.url")], [Shortcut("Example.url")]),
    ("CreateLink", request(command="CreateLink", argument=LINK),
     [], [Start(HELPER, LINK_LINE, DESKTOP)], []),
    ("ReplaceLink with equal names",
     request(command="ReplaceLink", argument=SAME),
     [], [Start(HELPER, SAME_LINE, DESKTOP)],
     [Shortcut("Example.url", "C:\\old.ico")]),
    # Different names are looked up on the Desktop too, and sent from there.
    ("ReplaceLink with different names",
     request(command="ReplaceLink", argument=RENAME),
     [], [Start(HELPER, RENAME_LINE, DESKTOP)], []),
    ("startgame with a link spec",
     request(command="startgame", argument="level 7", link_spec_1=LINK),
     [game(START)], [Start(COMMON_HELPER, LINK_LINE, DESKTOP), game(DESKTOP)],
     []),
]

DESKTOP_FOLDER = [
    Scenario("Desktop folder missing: " + what, url=url, desktop=GONE,
             desktop_made=False, files=FILES + [IN_START], starts=gone)
    for what, url, gone, _, _ in DESKTOP_CASES
] + [
    Scenario("Desktop folder there: " + what, url=url,
             files=FILES + [IN_START] + on_desktop, starts=there)
    for what, url, _, there, on_desktop in DESKTOP_CASES
] + [
    Scenario("a Desktop value naming a file: DeleteLink sends nothing",
             url=request(command="DeleteLink", argument="Example.url"),
             desktop=r"C:\e2e\desktop.ini", desktop_made=False,
             files=FILES + [IN_START, TextFile(r"C:\e2e\desktop.ini", "")]),
]



# -- the Desktop value's last backslash under code page 932 -----------------

JAPANESE = "ja_JP.UTF-8"
# "ソ" is 83 5C in code page 932: a Desktop value that ends in it ends in the
# byte of a backslash.
SO_DESKTOP = r"C:\e2e\ソ"
SO_DESKTOP_BYTES = b"C:\\e2e\\\x83\x5c"

CODE_PAGE_932 = [
    Scenario("code page 932: a Desktop ending in 83 5C stays whole: DeleteLink",
             url=request(command="DeleteLink", argument="Example.url"),
             desktop=SO_DESKTOP, locale=JAPANESE,
             files=FILES + [Shortcut("Example.url", desktop=SO_DESKTOP)],
             starts=[Start(HELPER, "12 Example.url", SO_DESKTOP_BYTES,
                           args=["12", "Example.url"])]),
    Scenario("code page 932: a Desktop ending in 83 5C stays whole: startgame",
             url=request(command="startgame", argument="level 7",
                         link_spec_1=LINK),
             desktop=SO_DESKTOP, locale=JAPANESE, files=FILES,
             starts=[Start(COMMON_HELPER, LINK_LINE, SO_DESKTOP_BYTES,
                           args=["11", LINK_PAYLOAD]),
                     Start(HELPER, GAME_LINE, SO_DESKTOP_BYTES,
                           args=GAME_ARGS)]),
    Scenario("code page 932: a backslash of its own after 83 5C is taken off",
             url=request(command="DeleteLink", argument="Example.url"),
             desktop=SO_DESKTOP + "\\", locale=JAPANESE,
             files=FILES + [Shortcut("Example.url", desktop=SO_DESKTOP)],
             starts=[Start(HELPER, "12 Example.url", SO_DESKTOP_BYTES,
                           args=["12", "Example.url"])]),
]

SCENARIOS = INTAKE + SEMICOLONS + NAMES + DESKTOP_FOLDER + CODE_PAGE_932
