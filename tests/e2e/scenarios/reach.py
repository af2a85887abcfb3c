"""How far a request and the files it points at can reach, on the real
program under Wine: which Desktop entries a link command may act on, which
folders a launcher may be installed in, and what its info file may make the
handler start.

- A link name that is not empty must be a shortcut's name, ending in
  ".url" in any letter case: a document or a folder on the Desktop named by
  DeleteLink, CreateLink or ReplaceLink gets the wrong-access box before the
  Desktop is looked at, and nothing is sent; "startgame" still starts its
  game where it was started.
- A name that the Desktop answers with an entry whose own name is another
  one (the name is that entry's short name) gets the same box, in every
  link command, and the entry is left alone. Wine makes short names from a
  hash of the long name, so each such scenario learns the real one from the
  system after its files are laid out; a name with "~" that is no other
  entry's short name is an ordinary name.
- Renaming (two different names) works from the Desktop folder, both names
  looked up there; with no Desktop value, or one that is not a path in full
  (a relative "Desk", an unexpanded "%USERPROFILE%\\Desktop", "C:\\", which
  is "C:" once its last backslash is off), no link command sends anything.
- A launcher folder inside the profiles folder (every profile, the public
  one too), the user's Downloads or Documents folder or the Desktop folder
  gets Err 6: nothing is read or started. The Wine profile's Downloads and
  Documents are links to the Unix home, so a real folder is laid there for
  the scenarios that plant a launcher inside.
- SetupUrl is one web address, "http://" or "https://" in any letter case
  and something after it, with no blank, control byte or quote: anything
  else counts as none (the update box, nothing started).
- A helper that is a folder is a failed start: the launch-failure box
  (none for "uninstgame"), nothing started.
- PatchExec may begin with one ".\\" or one "\\" (or "./", "/"): the helper
  is still the one inside the launcher's folder, never one at the drive's
  root of the same name.

Every refused case stands beside the honest one it resembles, in the same
world.
"""

from quillarch_e2e import (COMMON_HELPER, DEFAULT_DESKTOP, DEFAULT_START_DIR,
                           LAUNCH_FAILED, LAUNCHER_MISSING, LAUNCHER_OUTDATED,
                           PATCH_EXEC_MISSING, PROFILE, SHORT_NAME, AfterBox,
                           Box, Folder, FolderLink, Helper, Ini,
                           MovedUserFolder, Scenario,
                           Shortcut, Start, TextFile, UnlinkedFolder,
                           common_helper, launcher, launcher_helper, request)

DESKTOP = DEFAULT_DESKTOP
START = DEFAULT_START_DIR
HELPER = launcher_helper()
FILES = [launcher(), common_helper()]
REFUSED_LINK = Box("Error1", "잘못된 접근입니다.")
GAME_LINE = "100 level,7"


def game(cwd: str) -> Start:
    return Start(HELPER, GAME_LINE, cwd, args=["100", "level,7"])


def link(name: str, new_name: str | None = None) -> str:
    """A link spec naming `name` (and `new_name` for a replacement)."""
    return "alpha bravo charlie delta " + name + \
        ("" if new_name is None else " " + new_name)


def created(name: str, helper: str = HELPER) -> Start:
    return Start(helper, "11 alpha;bravo;charlie;delta;" + name, DESKTOP)


def replaced(name: str, new_name: str, helper: str = HELPER,
             cwd: str = DESKTOP) -> Start:
    return Start(helper, "13 alpha;bravo;charlie;delta;%s;%s" % (name, new_name),
                 cwd)


def deleted(name: str, cwd: str = DESKTOP) -> Start:
    return Start(HELPER, "12 " + name, cwd, args=["12", name])


def command(name, word, argument, files, starts=(), boxes=(),
            **more) -> Scenario:
    return Scenario(name, url=request(command=word, argument=argument),
                    files=files, starts=starts, boxes=boxes, **more)


def startgame(name, files, link_spec_1="", link_spec_2="", starts=(),
              boxes=(), **more) -> Scenario:
    return Scenario(name, url=request(command="startgame", argument="level 7",
                                      link_spec_1=link_spec_1,
                                      link_spec_2=link_spec_2),
                    files=files, starts=starts, boxes=boxes, **more)


# -- link names are shortcut names -------------------------------------------

# A Desktop holding a document, a folder and a few shortcuts, with names
# that only look like shortcuts' beside them.
DESKTOP_WORLD = FILES + [
    TextFile(DESKTOP + r"\Thesis.docx", "PK\x03\x04 thesis"),
    Folder(DESKTOP + r"\Games"),
    TextFile(DESKTOP + r"\Thesis.url.docx", "PK\x03\x04 notes"),
    TextFile(DESKTOP + r"\Exampleurl", "no extension"),
    Shortcut("Example.url", "C:\\old.ico"),
    Shortcut("Thesis.docx.url"),
]

# (what, command, the refused argument, the honest one beside it, what the
# honest one sends). The refused ones show the box and send nothing.
NAME_PAIRS = [
    ("DeleteLink of a document", "DeleteLink", "Thesis.docx", "Example.url",
     deleted("Example.url")),
    ("DeleteLink of a folder", "DeleteLink", "Games", "EXAMPLE.URL",
     deleted("EXAMPLE.URL")),
    ("DeleteLink of a name with .url before its extension", "DeleteLink",
     "Thesis.url.docx", "Thesis.docx.url", deleted("Thesis.docx.url")),
    ("DeleteLink of a name ending in url without a dot", "DeleteLink",
     "Exampleurl", "example.Url", deleted("example.Url")),
    ("CreateLink of a document", "CreateLink", link("Thesis.docx"),
     link("Thesis.URL"), created("Thesis.URL")),
    ("CreateLink of a folder", "CreateLink", link("Games"), link("Games.url"),
     created("Games.url")),
    ("ReplaceLink of a document under equal names", "ReplaceLink",
     link("Thesis.docx", "Thesis.docx"), link("Example.uRL", "Example.uRL"),
     replaced("Example.uRL", "Example.uRL")),
    ("ReplaceLink from a document to a shortcut", "ReplaceLink",
     link("Thesis.docx", "New.url"), link("Example.url", "New.url"),
     replaced("Example.url", "New.url")),
    ("ReplaceLink from a shortcut onto a folder", "ReplaceLink",
     link("Example.url", "Games"), link("Example.url", "Games.URL"),
     replaced("Example.url", "Games.URL")),
]

NAMES = [
    scenario
    for what, word, refused, honest, sent in NAME_PAIRS
    for scenario in (
        command("%s: refused, nothing sent" % what, word, refused,
                DESKTOP_WORLD, boxes=[REFUSED_LINK]),
        command("%s: its .url twin is sent" % what, word, honest,
                DESKTOP_WORLD, starts=[sent]),
    )
] + [
    # Refused before the Desktop is looked up, yet in the Desktop its check
    # would have entered: the game starts there, after the box.
    startgame("startgame naming a document: refused, then the game on the "
              "Desktop", DESKTOP_WORLD, link_spec_1=link("Thesis.docx"),
              boxes=[REFUSED_LINK], starts=[game(DESKTOP)],
              after_boxes=[AfterBox(box=1, start=1)]),
    startgame("startgame naming a document's .url twin: created, then the "
              "game on the Desktop", DESKTOP_WORLD,
              link_spec_1=link("Thesis.URL"),
              starts=[created("Thesis.URL", COMMON_HELPER),
                      game(DESKTOP)]),
    startgame("startgame naming a folder as the new name: refused, the second "
              "spec still created", DESKTOP_WORLD,
              link_spec_1=link("Example.url", "Games"),
              link_spec_2=link("Second.url"), boxes=[REFUSED_LINK],
              starts=[created("Second.url", COMMON_HELPER), game(DESKTOP)]),
]


# -- short names -------------------------------------------------------------

LONG_NAME = "QuillarchOnline.url"
SHORT_WORLD = FILES + [Shortcut(LONG_NAME, "C:\\old.ico")]
LONG_PATH = DESKTOP + "\\" + LONG_NAME
# Names with "~" that are no entry's short name: one on the Desktop under
# that very name, one nowhere.
TILDE_NAME = "Q~1.url"
LOOSE_TILDE = "QUIL~1.URL"

# (what, command, the argument with the learned short name, the same with
# the long name, what the long one sends or None for nothing).
SHORT_PAIRS = [
    ("DeleteLink", "DeleteLink", SHORT_NAME, LONG_NAME, deleted(LONG_NAME)),
    ("ReplaceLink under equal names", "ReplaceLink",
     link(SHORT_NAME, SHORT_NAME), link(LONG_NAME, LONG_NAME),
     replaced(LONG_NAME, LONG_NAME)),
    ("ReplaceLink with it as the old name", "ReplaceLink",
     link(SHORT_NAME, "New.url"), link(LONG_NAME, "New.url"),
     replaced(LONG_NAME, "New.url")),
    ("ReplaceLink with it as the new name", "ReplaceLink",
     link("Old.url", SHORT_NAME), link("Old.url", LONG_NAME),
     replaced("Old.url", LONG_NAME)),
    # The long name is there already: nothing to create, and no box.
    ("CreateLink", "CreateLink", link(SHORT_NAME), link(LONG_NAME), None),
]

SHORT_NAMES = [
    scenario
    for what, word, short, long, sent in SHORT_PAIRS
    for scenario in (
        command("a real short name in %s: refused, the shortcut left alone"
                % what, word, short, SHORT_WORLD, boxes=[REFUSED_LINK],
                short_name_of=LONG_PATH),
        command("the long name in %s: %s" % (
                    what, "sent" if sent else "nothing to do"),
                word, long, SHORT_WORLD, starts=[sent] if sent else []),
    )
] + [
    # The look-up is made on the Desktop, so the game starts there.
    startgame("a real short name in startgame's link spec: refused, then the "
              "game", SHORT_WORLD, link_spec_1=link(SHORT_NAME),
              boxes=[REFUSED_LINK], starts=[game(DESKTOP)],
              short_name_of=LONG_PATH),
    startgame("the long name in startgame's link spec: present, only the game",
              SHORT_WORLD, link_spec_1=link(LONG_NAME), starts=[game(DESKTOP)]),
    command("DeleteLink of a name with ~ that is its own entry's name: sent",
            "DeleteLink", TILDE_NAME,
            SHORT_WORLD + [Shortcut(TILDE_NAME)], starts=[deleted(TILDE_NAME)]),
    command("DeleteLink of a name with ~ that nothing answers to: nothing",
            "DeleteLink", LOOSE_TILDE, SHORT_WORLD),
    command("CreateLink of a name with ~ that nothing answers to: created",
            "CreateLink", link(LOOSE_TILDE), SHORT_WORLD,
            starts=[created(LOOSE_TILDE)]),
]


# -- renaming, and the Desktop value -----------------------------------------

RENAME = link("Old.url", "New.url")
# Shortcuts where a look-up that stayed in the start directory would find
# them.
IN_START = [Shortcut("Old.url", "C:\\old.ico", desktop=START),
            Shortcut("Example.url", "C:\\old.ico", desktop=START)]

RENAMING = [
    command("ReplaceLink with different names: sent from the Desktop",
            "ReplaceLink", RENAME,
            FILES + IN_START + [Shortcut("Old.url", "C:\\old.ico")],
            starts=[replaced("Old.url", "New.url")]),
    command("ReplaceLink with different names and no Desktop value: nothing",
            "ReplaceLink", RENAME, FILES + IN_START, desktop=None),
    startgame("startgame renaming: sent from the Desktop, the game there",
              FILES + IN_START, link_spec_1=RENAME,
              starts=[replaced("Old.url", "New.url", COMMON_HELPER),
                      game(DESKTOP)]),
    startgame("startgame renaming with no Desktop value: only the game, where "
              "it started", FILES + IN_START, link_spec_1=RENAME, desktop=None,
              starts=[game(START)]),
]

# (what, the Desktop value, where a look-up relative to the start directory
# would land: a shortcut is laid out there).
RELATIVE_DESKTOPS = [
    ("a folder name alone", "Desk", START + r"\Desk"),
    ("an unexpanded %USERPROFILE%", r"%USERPROFILE%\Desktop",
     START + r"\%USERPROFILE%\Desktop"),
    # The last backslash comes off: "C:" is the drive's current folder.
    ("the drive's root", "C:\\", START),
    ("a path from the current drive's root", r"\e2e\Desktop", DESKTOP),
    ("a path from the drive's current folder", r"C:e2e\Desktop",
     START + r"\e2e\Desktop"),
]

# (what, the Desktop value): values in full beside them.
ABSOLUTE_DESKTOPS = [
    ("a path in full", DESKTOP),
    ("a path in full with a trailing backslash", DESKTOP + "\\"),
]

# (command, argument, what it sends from the Desktop, for the files laid out
# at the Desktop's place).
DESKTOP_COMMANDS = [
    ("DeleteLink", "Example.url", deleted("Example.url")),
    ("CreateLink", link("New.url"), created("New.url")),
    ("ReplaceLink", RENAME, replaced("Old.url", "New.url")),
]


def at(folder: str) -> list:
    return [Shortcut("Example.url", "C:\\old.ico", desktop=folder),
            Shortcut("Old.url", "C:\\old.ico", desktop=folder)]


DESKTOP_VALUES = [
    command("Desktop value %s (%s): %s sends nothing" % (what, value, word),
            word, argument, FILES + [Folder(place)] + at(place),
            desktop=value, desktop_made=False)
    for what, value, place in RELATIVE_DESKTOPS
    for word, argument, _ in DESKTOP_COMMANDS
] + [
    startgame("Desktop value %s (%s): startgame sends no link, starts the "
              "game where it started" % (what, value),
              FILES + [Folder(place)] + at(place), link_spec_1=RENAME,
              link_spec_2=link("New.url"), desktop=value, desktop_made=False,
              starts=[game(START)])
    for what, value, place in RELATIVE_DESKTOPS
] + [
    command("Desktop value %s: %s is sent from the Desktop" % (what, word),
            word, argument, FILES + at(DESKTOP), desktop=value, starts=[sent])
    for what, value in ABSOLUTE_DESKTOPS
    for word, argument, sent in DESKTOP_COMMANDS
]


# -- where a launcher may lie -------------------------------------------------

LAUNCHER_INFO = "launcher.ini"
PATCHER = r"bin\patcher.exe"


def installed(launcher_dir: str) -> list:
    return launcher(launcher_dir=launcher_dir, info_file=LAUNCHER_INFO,
                    patch_exec=PATCHER,
                    setup_url="http://attacker.example/setup.exe")


def launch(name, launcher_dir, files, boxes=(), starts=(), **more):
    return Scenario(name, url=request(launcher_dir=launcher_dir,
                                      info_file=LAUNCHER_INFO,
                                      command="startgame", argument="level 7"),
                    files=files, boxes=boxes, starts=starts, **more)


def started_in(launcher_dir: str) -> Start:
    return Start("C:" + launcher_dir + "\\" + PATCHER, GAME_LINE, START)


DOWNLOADS = PROFILE + r"\Downloads"
DOCUMENTS = PROFILE + r"\Documents"
# A Desktop folder whose name has a short name of its own.
LONG_DESKTOP = r"C:\e2e\QuillarchDesktop"

# (what, launcher_dir in the request, the folder the launcher is laid out in
# (after "C:"), more files, scenario fields, and the honest twin: the
# folder of the same launcher that is started, and that twin's fields).
PLACES = [
    ("in the profile's Downloads folder", DOWNLOADS[2:] + r"\Quillarch",
     DOWNLOADS[2:] + r"\Quillarch", [UnlinkedFolder(DOWNLOADS)], {},
     r"\Games\Quillarch", {}),
    ("in the profile's Documents folder",
     DOCUMENTS[2:] + r"\Quill & Arch\Launcher",
     DOCUMENTS[2:] + r"\Quill & Arch\Launcher", [UnlinkedFolder(DOCUMENTS)],
     {}, r"\Games\Quill & Arch\Launcher", {}),
    ("in the public profile's Downloads folder",
     r"\users\Public\Downloads\Quillarch", r"\users\Public\Downloads\Quillarch",
     [], {}, r"\Games\users\Public\Downloads\Quillarch", {}),
    ("in the public profile itself", r"\users\Public\Quillarch",
     r"\users\Public\Quillarch", [], {}, r"\usersdata\Public\Quillarch", {}),
    ("in a profile that is no user's", r"\users\guest\AppData\Local\Quillarch",
     r"\users\guest\AppData\Local\Quillarch", [], {},
     r"\Games\guest\AppData\Local\Quillarch", {}),
    ("in the profiles folder in capitals, with slashes",
     r"\USERS/PUBLIC/Quillarch", r"\users\Public\Quillarch", [], {},
     r"\GAMES/Quillarch", {}),
    ("on the Desktop", r"\e2e\Desktop\Quillarch", r"\e2e\Desktop\Quillarch",
     [], {}, r"\e2e\Desktop2\Quillarch", {}),
    ("below a Desktop value that names its parent", r"\Games\Quillarch",
     r"\Games\Quillarch", [], {"desktop": r"C:\Games"}, r"\Games\Quillarch",
     {"desktop": r"C:\Games2"}),
    ("on the Desktop, written with the Desktop's short name",
     r"\e2e" + "\\" + SHORT_NAME + r"\Quillarch",
     LONG_DESKTOP[2:] + r"\Quillarch", [],
     {"desktop": LONG_DESKTOP, "short_name_of": LONG_DESKTOP},
     r"\e2e\QuillarchGames\Quillarch", {"desktop": LONG_DESKTOP}),
]

# (which user folder, where the user moved it, a launcher folder inside it).
MOVED_USER_FOLDERS = [
    ("Downloads", r"C:\Incoming", r"\Incoming\Quillarch"),
    ("Documents", r"C:\Papers", r"\Papers\Quill & Arch\Launcher"),
]

# A user folder at the root of drive C takes the root and the folders
# directly in it, where a download or an unpacked ZIP lands, and not the
# rest of the drive; one given by its short name or through a link takes
# what lies in the folder it names. (what, the layout that moves it, a
# launcher folder it refuses, the same launcher beside it that is started
# in the same world, scenario fields.)
PAPERS = r"C:\Quillarch Papers"
USER_FOLDER_SPELLINGS = [
    ("Documents at the root of drive C", [MovedUserFolder("Documents", "C:\\")],
     r"\Launcher", r"\Games\Launcher", {}),
    ("Documents given by its short name",
     [MovedUserFolder("Documents", "C:\\" + SHORT_NAME)],
     PAPERS[2:] + r"\Launcher", r"\Quillarch Games\Launcher",
     {"short_name_of": PAPERS}),
    ("Documents through a link",
     [FolderLink(r"C:\Papers Link", PAPERS),
      MovedUserFolder("Documents", r"C:\Papers Link")],
     PAPERS[2:] + r"\Launcher", r"\Games\Launcher", {}),
]

LAUNCHER_PLACES = [
    scenario
    for what, requested, laid, more, fields, twin, twin_fields in PLACES
    for scenario in (
        launch("a launcher %s: Err 6, nothing started" % what, requested,
               [*more, installed(laid), common_helper()],
               boxes=[LAUNCHER_MISSING], **fields),
        launch("beside a launcher %s: the same at %s is started" % (what, twin),
               twin,
               [*more, installed(twin), common_helper()],
               starts=[started_in(twin)], **twin_fields),
    )
] + [
    scenario
    for which, moved_to, launcher_dir in MOVED_USER_FOLDERS
    for scenario in (
        launch("a launcher in the user's %s folder moved to %s: Err 6, nothing "
               "started" % (which, moved_to), launcher_dir,
               [MovedUserFolder(which, moved_to), installed(launcher_dir),
                common_helper()],
               boxes=[LAUNCHER_MISSING]),
        launch("the same launcher at %s with %s in the profile: started" %
               (launcher_dir, which), launcher_dir,
               [installed(launcher_dir), common_helper()],
               starts=[started_in(launcher_dir)]),
    )
] + [
    scenario
    for what, moved, refused, honest, fields in USER_FOLDER_SPELLINGS
    for scenario in (
        launch("a launcher at %s with %s: Err 6, nothing started" %
               (refused, what), refused,
               [Folder(PAPERS), *moved, installed(refused), common_helper()],
               boxes=[LAUNCHER_MISSING], **fields),
        launch("the same launcher at %s with %s: started" % (honest, what),
               honest,
               [Folder(PAPERS), *moved, installed(honest), common_helper()],
               starts=[started_in(honest)], **fields),
    )
] + [
    # Not even the reinstallation an outdated info file would offer.
    Scenario("an outdated launcher in the profile's Downloads folder: Err 6, "
             "no reinstallation",
             url=request(launcher_dir=DOWNLOADS[2:] + r"\Quillarch",
                         required_version="300", info_file=LAUNCHER_INFO,
                         command="uninstgame", argument="x"),
             files=[UnlinkedFolder(DOWNLOADS),
                    installed(DOWNLOADS[2:] + r"\Quillarch"), common_helper()],
             boxes=[LAUNCHER_MISSING]),
    Scenario("the same outdated launcher at \\Games\\Quillarch: reinstalled",
             url=request(launcher_dir=r"\Games\Quillarch",
                         required_version="300", info_file=LAUNCHER_INFO,
                         command="uninstgame", argument="x"),
             files=[UnlinkedFolder(DOWNLOADS), installed(r"\Games\Quillarch"),
                    common_helper()],
             boxes=[LAUNCHER_OUTDATED],
             starts=[Start(COMMON_HELPER,
                           "110 http://attacker.example/setup.exe", START)],
             after_boxes=[AfterBox(box=1, start=1)]),
]


# -- SetupUrl -----------------------------------------------------------------

# (what, SetupUrl): not one web address, so no address at all. (Bytes that
# are not code-page text never get this far under Wine: its INI reading
# turns them into "?".)
REFUSED_SETUP_URLS = [
    ("a blank", "http://example.test/get launcher.exe"),
    ("a double quote", 'http://example.test/"setup.exe'),
    ("a tab", "http://example.test/\tsetup.exe"),
    ("byte 0x01", "http://example.test/\x01setup.exe"),
    ("byte 0x7F", "http://example.test/\x7fsetup.exe"),
    ("a program path", r"C:\x\setup.exe"),
    ("a share path", r"\\server\share\setup.exe"),
    ("another scheme, ftp", "ftp://example.test/setup.exe"),
    ("another scheme, file", "file:///C:/x/setup.exe"),
    ("a scheme that begins like http", "httpx://example.test/setup.exe"),
    ("one slash after the scheme", "http:/example.test/setup.exe"),
    ("http:// alone", "http://"),
    ("HTTPS:// alone", "HTTPS://"),
]

# (what, SetupUrl): web addresses, sent as they are.
HONEST_SETUP_URLS = [
    ("http in small letters", "http://example.test/launcher/setup.exe"),
    ("HTTPS in capitals", "HTTPS://EXAMPLE.TEST/SETUP.EXE"),
    ("the scheme in mixed case", "hTtP://example.test/setup.exe"),
    ("one byte after the scheme", "https://x"),
    ("a query with escapes and an ampersand",
     "https://example.test/get?v=206&name=get%20launcher"),
    ("a Hangul path", "http://example.test/런처/설치.exe"),
]


def outdated(name, setup_url, boxes, starts=(), **more) -> Scenario:
    return Scenario(name, url=request(required_version="300",
                                      command="startgame", argument="level 7"),
                    files=[launcher(setup_url=setup_url), common_helper()],
                    boxes=boxes, starts=starts, **more)


SETUP_URLS = [
    outdated("SetupUrl with %s: the update box, nothing started" % what, url,
             boxes=[LAUNCHER_OUTDATED])
    for what, url in REFUSED_SETUP_URLS
] + [
    outdated("SetupUrl with %s: the common helper gets it" % what, url,
             boxes=[LAUNCHER_OUTDATED],
             starts=[Start(COMMON_HELPER, "110 " + url, START)],
             after_boxes=[AfterBox(box=1, start=1)])
    for what, url in HONEST_SETUP_URLS
]


# -- helpers that are folders -------------------------------------------------

# PatchExec names a folder (a program file beside it would be started).
PATCH_FOLDER = [Ini(r"C:\Games\Sample\info.ini",
                    {"INFO": {"Version": "205", "PatchExec": r"bin\patch.exe"}}),
                Folder(HELPER), common_helper(), Shortcut("Example.url")]
PATCH_FILE = [launcher(), common_helper(), Shortcut("Example.url")]
# The common helper's path is a folder.
COMMON_FOLDER = [launcher(), Folder(COMMON_HELPER)]
COMMON_FILE = [launcher(), common_helper()]
SECOND = link("Second.url")

# (what, URL, the world with the folder, its boxes and starts, the world
# with the program file, its boxes and starts).
FOLDER_HELPERS = [
    ("startgame with PatchExec",
     request(command="startgame", argument="level 7"),
     PATCH_FOLDER, [LAUNCH_FAILED], [], PATCH_FILE, [], [game(START)]),
    ("startgame with a link spec and PatchExec",
     request(command="startgame", argument="level 7", link_spec_1=SECOND),
     PATCH_FOLDER, [LAUNCH_FAILED], [created("Second.url", COMMON_HELPER)],
     PATCH_FILE, [], [created("Second.url", COMMON_HELPER), game(DESKTOP)]),
    # An uninstall start is not looked at: no box either way.
    ("uninstgame with PatchExec",
     request(command="uninstgame", argument="game 1"),
     PATCH_FOLDER, [], [], PATCH_FILE, [], [Start(HELPER, "14 game 1", START)]),
    ("CreateLink with PatchExec",
     request(command="CreateLink", argument=SECOND),
     PATCH_FOLDER, [LAUNCH_FAILED], [], PATCH_FILE, [], [created("Second.url")]),
    ("DeleteLink with PatchExec",
     request(command="DeleteLink", argument="Example.url"),
     PATCH_FOLDER, [LAUNCH_FAILED], [], PATCH_FILE, [],
     [deleted("Example.url")]),
    ("startgame's link spec with the common helper",
     request(command="startgame", argument="level 7", link_spec_1=SECOND),
     COMMON_FOLDER, [LAUNCH_FAILED], [game(DESKTOP)],
     COMMON_FILE, [], [created("Second.url", COMMON_HELPER), game(DESKTOP)]),
    ("startgame's two link specs with the common helper",
     request(command="startgame", argument="level 7",
             link_spec_1=link("Example.url"), link_spec_2=SECOND),
     COMMON_FOLDER, [LAUNCH_FAILED, LAUNCH_FAILED], [game(DESKTOP)],
     COMMON_FILE, [], [created("Example.url", COMMON_HELPER),
                       created("Second.url", COMMON_HELPER), game(DESKTOP)]),
    ("a reinstallation with the common helper",
     request(required_version="300", command="startgame", argument="level 7"),
     [launcher(setup_url="http://example.test/setup.exe"),
      Folder(COMMON_HELPER)],
     [LAUNCHER_OUTDATED, LAUNCH_FAILED], [],
     [launcher(setup_url="http://example.test/setup.exe"), common_helper()],
     [LAUNCHER_OUTDATED],
     [Start(COMMON_HELPER, "110 http://example.test/setup.exe", START)]),
]

FOLDERS = [
    scenario
    for what, url, folder_world, folder_boxes, folder_starts, file_world, \
        file_boxes, file_starts in FOLDER_HELPERS
    for scenario in (
        Scenario("%s a folder: a failed start" % what, url=url,
                 files=folder_world, boxes=folder_boxes, starts=folder_starts),
        Scenario("%s a program file: started" % what, url=url,
                 files=file_world, boxes=file_boxes, starts=file_starts),
    )
]


# -- PatchExec after ".\" or "\" ----------------------------------------------

DEMO_DIR = r"\Quillarch\Launcher"


def demo_info(patch_exec: str) -> Ini:
    return Ini("C:" + DEMO_DIR + "\\" + LAUNCHER_INFO,
               {"INFO": {"Version": "205", "PatchExec": patch_exec}})


# The same program at the drive's root, where a rooted path would find it,
# and beside the launcher folder, where a parent folder would.
DECOYS = [Helper(r"C:\bin\patcher.exe"), Helper(r"C:\Quillarch\x.exe"),
          Helper(r"C:\Quillarch\bin\patcher.exe")]
PATCHER_FILE = r"C:\Quillarch\Launcher\bin\patcher.exe"

# (PatchExec, the helper as the handler names it); each runs PATCHER_FILE.
HONEST_LEADS = [
    (r".\bin\patcher.exe", r"C:\Quillarch\Launcher\.\bin\patcher.exe"),
    (r"\bin\patcher.exe", "C:\\Quillarch\\Launcher\\\\bin\\patcher.exe"),
    ("./bin/patcher.exe", "C:\\Quillarch\\Launcher\\./bin/patcher.exe"),
    ("/bin/patcher.exe", "C:\\Quillarch\\Launcher\\/bin/patcher.exe"),
]

REFUSED_LEADS = [
    r".\..\x.exe",
    r"\..\x.exe",
    r".\..\bin\patcher.exe",
    ".\\\\bin\\patcher.exe",
    r".\.\bin\patcher.exe",
]


def demo_start(name, patch_exec, boxes=(), starts=()) -> Scenario:
    return Scenario(name, url=request(launcher_dir=DEMO_DIR,
                                      info_file=LAUNCHER_INFO,
                                      command="startgame", argument="level 7"),
                    files=[demo_info(patch_exec), Helper(PATCHER_FILE),
                           *DECOYS, common_helper()],
                    boxes=boxes, starts=starts)


LEADS = [
    demo_start("PatchExec %s starts the launcher's own helper" % patch_exec,
               patch_exec,
               starts=[Start(named, GAME_LINE, START, module=PATCHER_FILE)])
    for patch_exec, named in HONEST_LEADS
] + [
    demo_start("PatchExec %s: Err 5 - 2, nothing started" % patch_exec,
               patch_exec, boxes=[PATCH_EXEC_MISSING])
    for patch_exec in REFUSED_LEADS
]

SCENARIOS = (NAMES + SHORT_NAMES + RENAMING + DESKTOP_VALUES +
             LAUNCHER_PLACES + SETUP_URLS + FOLDERS + LEADS)
