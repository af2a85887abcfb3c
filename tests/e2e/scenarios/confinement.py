"""The launcher's own program only: the request's launcher_dir must be a
plain folder below the root of drive C and its info_file one plain file name
in it, and the info file's PatchExec an ".exe" inside that folder (written
plainly, or after one ".\\" or "\\", which still start from the launcher's
folder); anything else is refused however the file system would read it.
(Which folders a launcher may not lie in at all is in reach.py.)

Each refused case lays out an info file and a recording helper where a loose
join of the fields would find them ("C:" + launcher_dir + "\\" + info_file,
the same with PatchExec), so a handler that looked there would start that
helper: the scenario shows that it does not, with its box and no start. The
honest installations beside them still reach their helper: "uninstgame"
sends "14 <argument>" to the launcher helper, "startgame" "100 <argument>".
"""

from quillarch_e2e import (COMMON_HELPER, DEFAULT_START_DIR, LAUNCHER_MISSING,
                           LAUNCHER_OUTDATED, PATCH_EXEC_MISSING, PREFIX,
                           AfterBox, Helper, Ini, Scenario, Start,
                           TextFile, common_helper, launcher, request)

START = DEFAULT_START_DIR
SAMPLE = r"\Games\Sample"
SAMPLE_INFO = r"C:\Games\Sample\info.ini"
# A profile folder as a browser may be started from: from there "C:..\x"
# is C:\Users\demo\x.
PROFILE_START = r"C:\Users\demo\AppData"
DOWNLOADS = r"\Users\Public\Downloads"
# A folder outside every profile that anyone can write to.
SHARED = r"\Shared\Incoming"
SHARED_INFO = r"C:\Shared\Incoming\info.ini"
# A recording helper that a script would start: a script that ran shows up
# as a start of this program.
WITNESS = r"C:\e2e\witness.exe"
# The demo's installation.
DEMO_DIR = r"\Quillarch\Launcher"
DEMO_INFO = "launcher.ini"
DEMO_SETUP_URL = "http://example.test/launcher/setup.exe"
DEMO_HELPER = r"C:\Quillarch\Launcher\bin\patcher.exe"


def demo_launcher(launcher_dir=DEMO_DIR, patch_exec=r"bin\patcher.exe"):
    return launcher(launcher_dir=launcher_dir, info_file=DEMO_INFO,
                    patch_exec=patch_exec, setup_url=DEMO_SETUP_URL)


def script(path: str) -> list:
    """A command script that starts the witness with its own arguments."""
    return [TextFile(path, "@" + WITNESS + " %*\r\n"), Helper(WITNESS)]


def uninstall(name, launcher_dir=SAMPLE, info_file="info.ini", files=(),
              boxes=(), starts=(), argument="x", required="205",
              **more) -> Scenario:
    return Scenario(name,
                    url=request(launcher_dir=launcher_dir,
                                required_version=required, info_file=info_file,
                                command="uninstgame", argument=argument),
                    files=[common_helper(), *files], boxes=boxes,
                    starts=starts, **more)


def info_at(path, patch_exec=r"bin\patch.exe", version="205") -> Ini:
    return Ini(path, {"INFO": {"Version": version, "PatchExec": patch_exec}})


# -- launcher_dir -------------------------------------------------------------
# (what it is, launcher_dir, the folders (after "C:") where a loose join of it
# lands, scenario fields). A launcher with its helper is laid out in each.
REFUSED_FOLDERS = [
    ("a parent folder without a leading backslash, from a profile folder",
     r"..\Downloads", [r"\Users\demo\Downloads"],
     {"start_dir": PROFILE_START}),
    ("a parent folder inside", r"\Games\..\Users\Public\Downloads",
     [DOWNLOADS], {}),
    ("a parent folder last", r"\Games\Sample\..", [r"\Games"], {}),
    ("a current folder inside", r"\Games\.\Sample", [SAMPLE], {}),
    ("a leading slash, then a parent folder", "/../Games/Sample", [SAMPLE],
     {}),
    ("two leading slashes", "//Games/Sample", [SAMPLE], {}),
    ("a leading slash and a backslash", "/\\Games\\Sample", [SAMPLE], {}),
    ("two backslashes in a row", "\\Games\\\\Sample", [SAMPLE], {}),
    ("two trailing backslashes", "\\Games\\Sample\\\\", [SAMPLE], {}),
    ("a name ending in a dot", "\\Games\\Sample.",
     [SAMPLE, "\\Games\\Sample."], {}),
    ("a name ending in a blank", "\\Games\\Sample ",
     [SAMPLE, "\\Games\\Sample "], {}),
    ("a device name", r"\Games\NUL", [r"\Games\NUL"], {}),
    ("the root of the drive", "\\", [""], {}),
    # Written out plainly, yet where a web page saves its files.
    ("a profile's own Downloads folder written out in full",
     r"\Users\demo\Downloads", [r"\Users\demo\Downloads"], {}),
]

HONEST_FOLDERS = [
    # (what it is, launcher_dir as requested, the folder laid out, the helper
    # as the handler names it)
    ("a trailing backslash", "\\Quillarch\\Launcher\\", DEMO_DIR,
     "C:\\Quillarch\\Launcher\\\\bin\\patcher.exe"),
    ("slashes between the names", "\\Quillarch/Launcher/", DEMO_DIR,
     "C:\\Quillarch/Launcher/\\bin\\patcher.exe"),
    ("a leading slash", "/Quillarch/Launcher", DEMO_DIR,
     "C:/Quillarch/Launcher\\bin\\patcher.exe"),
    ("blanks, dots and symbols inside the names",
     r"\Program Files\Quill & Arch (x86) v1.2",
     r"\Program Files\Quill & Arch (x86) v1.2",
     r"C:\Program Files\Quill & Arch (x86) v1.2\bin\patcher.exe"),
    ("a name starting with a dot", r"\Games\.launcher", r"\Games\.launcher",
     r"C:\Games\.launcher\bin\patcher.exe"),
]

# -- info_file ----------------------------------------------------------------
# (what it is, info_file, the info file's path where a loose join finds it).
# The launcher helper is in place at C:\Games\Sample\bin\patch.exe.
REFUSED_INFO_FILES = [
    ("a parent folder", r"..\info.ini", r"C:\Games\info.ini"),
    ("a sub-folder", r"sub\info.ini", r"C:\Games\Sample\sub\info.ini"),
    ("a sub-folder with a slash", "sub/info.ini",
     r"C:\Games\Sample\sub\info.ini"),
    ("a leading backslash", r"\info.ini", r"C:\Games\Sample\info.ini"),
    ("the device CON", "CON", r"C:\Games\Sample\CON"),
    ("a device name with an extension", "nul.ini", r"C:\Games\Sample\nul.ini"),
    ("a trailing dot", "info.ini.", r"C:\Games\Sample\info.ini"),
    ("a trailing blank", "info.ini ", r"C:\Games\Sample\info.ini"),
    ("a star", "*.ini", r"C:\Games\Sample\info.ini"),
    ("a question mark", "info.in?", r"C:\Games\Sample\info.ini"),
    ("the folder itself", ".", r"C:\Games\Sample\info.ini"),
]

HONEST_INFO_FILES = [
    ("info.ini", "info.ini"),
    ("a name with dots inside", "info.v2.ini"),
    ("a name that begins like a device", "CONFIG.ini"),
    ("a Hangul name", "정보.ini"),
    ("a name without an extension", "launcher"),
]

# -- PatchExec ----------------------------------------------------------------
# (what it is, PatchExec, what is laid out where the shell would find it).
REFUSED_PATCH_EXECS = [
    ("a parent folder", r"..\x.exe", [Helper(r"C:\Games\x.exe")]),
    ("a parent folder inside", r"bin\..\..\x.exe", [Helper(r"C:\Games\x.exe")]),
    ("a current folder, then a parent folder", r".\..\x.exe",
     [Helper(r"C:\Games\x.exe")]),
    ("two current folders", r".\.\bin\patch.exe",
     [Helper(r"C:\Games\Sample\bin\patch.exe")]),
    ("two leading backslashes", r"\\Tools\x.exe",
     [Helper(r"C:\Games\Sample\Tools\x.exe")]),
    ("a drive", r"C:\Tools\x.exe", [Helper(r"C:\Tools\x.exe")]),
    ("two backslashes in a row", "bin\\\\patch.exe",
     [Helper(r"C:\Games\Sample\bin\patch.exe")]),
    ("a folder name ending in a dot", r"bin.\patch.exe",
     [Helper(r"C:\Games\Sample\bin\patch.exe"),
      Helper("C:\\Games\\Sample\\bin.\\patch.exe")]),
    ("a star", r"bin\*.exe", [Helper(r"C:\Games\Sample\bin\patch.exe")]),
    ("a command script", r"bin\patch.cmd",
     script(r"C:\Games\Sample\bin\patch.cmd")),
    ("a batch file", r"bin\patch.bat",
     script(r"C:\Games\Sample\bin\patch.bat")),
    ("no extension", r"bin\patch",
     [Helper(r"C:\Games\Sample\bin\patch"),
      Helper(r"C:\Games\Sample\bin\patch.exe")]),
    ("another program extension", r"bin\patch.com",
     [Helper(r"C:\Games\Sample\bin\patch.com")]),
    ("an .exe followed by a dot", "bin\\patch.exe.",
     [Helper(r"C:\Games\Sample\bin\patch.exe")]),
]

HONEST_PATCH_EXECS = [
    # (what it is, PatchExec, the helper as the handler names it)
    ("in the launcher folder itself", "patch.exe",
     r"C:\Games\Sample\patch.exe"),
    ("in capitals", r"BIN\PATCHER.EXE", r"C:\Games\Sample\BIN\PATCHER.EXE"),
    ("in mixed case", r"bin\Patch.ExE", r"C:\Games\Sample\bin\Patch.ExE"),
    ("in a sub-folder with a blank", r"tools\up date.exe",
     r"C:\Games\Sample\tools\up date.exe"),
    ("three folders down with a slash", r"a\b/c\patch.exe",
     r"C:\Games\Sample\a\b/c\patch.exe"),
    ("dots inside the name", r"bin\patch.v2.exe",
     r"C:\Games\Sample\bin\patch.v2.exe"),
    ("Hangul names", r"도구\패치.exe", r"C:\Games\Sample\도구\패치.exe"),
]

# A PatchExec after one ".\" or one "\" still starts from the launcher's
# folder, never from the drive's root: (what, PatchExec, the helper as the
# handler names it, the file that runs). The same program is laid out at
# the root as well, where a rooted path would find it on its own.
HONEST_LEAD_PATCH_EXECS = [
    ("after a current folder", r".\bin\patch.exe",
     r"C:\Games\Sample\.\bin\patch.exe", r"C:\Games\Sample\bin\patch.exe"),
    ("after a leading backslash", r"\Tools\x.exe",
     "C:\\Games\\Sample\\\\Tools\\x.exe", r"C:\Games\Sample\Tools\x.exe"),
    ("after a leading slash, with slashes", "/Tools/x.exe",
     "C:\\Games\\Sample\\/Tools/x.exe", r"C:\Games\Sample\Tools\x.exe"),
]

LOLBIN_ARGUMENT = "-NoProfile -Command Start-Process calc"
INJECTION_URL = (PREFIX + "%5CGames%5CSample,205,info.ini,,startgame,"
                 "x%26echo%20INJECTED%3EC%3A%5Ce2e%5Cpwned.txt,,")

SCENARIOS = [
    # -- the demo's installation ----------------------------------------------
    Scenario("the demo's launcher starts the game",
             url=request(launcher_dir=DEMO_DIR, info_file=DEMO_INFO,
                         command="startgame", argument="level 7"),
             files=[demo_launcher(), common_helper()],
             starts=[Start(DEMO_HELPER, "100 level,7", START)]),
    uninstall("the demo's launcher uninstalls the game", launcher_dir=DEMO_DIR,
              info_file=DEMO_INFO, argument="game 1", files=[demo_launcher()],
              starts=[Start(DEMO_HELPER, "14 game 1", START)]),
    uninstall("the demo's launcher, outdated: the common helper reinstalls",
              launcher_dir=DEMO_DIR, info_file=DEMO_INFO, required="300",
              files=[demo_launcher()], boxes=[LAUNCHER_OUTDATED],
              starts=[Start(COMMON_HELPER, "110 " + DEMO_SETUP_URL, START)],
              after_boxes=[AfterBox(box=1, start=1)]),
    Scenario("a Hangul launcher folder, info file and helper",
             url=request(launcher_dir=r"\게임\런처", info_file="정보.ini",
                         command="startgame", argument="레벨 7"),
             files=[launcher(launcher_dir=r"\게임\런처", info_file="정보.ini",
                             patch_exec=r"도구\패치.exe")],
             starts=[Start(r"C:\게임\런처\도구\패치.exe", "100 레벨,7", START)]),

    # -- launcher_dir ---------------------------------------------------------
    *[uninstall("launcher_dir with %s: Err 6, nothing started" % what,
                launcher_dir=launcher_dir,
                files=[launcher(launcher_dir=folder) for folder in landings],
                boxes=[LAUNCHER_MISSING], **more)
      for what, launcher_dir, landings, more in REFUSED_FOLDERS],
    *[uninstall("launcher_dir with %s is the launcher's folder" % what,
                launcher_dir=launcher_dir, info_file=DEMO_INFO,
                files=[demo_launcher(folder)],
                starts=[Start(helper, "14 x", START)])
      for what, launcher_dir, folder, helper in HONEST_FOLDERS],
    # Not even the reinstallation that an outdated info file offers.
    uninstall("launcher_dir reaching Downloads from a profile folder, outdated: "
              "Err 6, no reinstallation", launcher_dir=r"..\Downloads",
              start_dir=PROFILE_START, required="300",
              files=[launcher(launcher_dir=r"\Users\demo\Downloads",
                              setup_url="http://attacker.example/x.exe")],
              boxes=[LAUNCHER_MISSING]),

    # -- info_file ------------------------------------------------------------
    *[uninstall("info_file with %s: Err 6, nothing started" % what,
                info_file=info_file,
                files=[info_at(path), Helper(r"C:\Games\Sample\bin\patch.exe")],
                boxes=[LAUNCHER_MISSING])
      for what, info_file, path in REFUSED_INFO_FILES],
    *[uninstall("info_file %s is read" % what, info_file=info_file,
                files=[launcher(info_file=info_file)],
                starts=[Start(r"C:\Games\Sample\bin\patch.exe", "14 x", START)])
      for what, info_file in HONEST_INFO_FILES],

    # -- PatchExec ------------------------------------------------------------
    *[uninstall("PatchExec with %s: Err 5 - 2, nothing started" % what,
                files=[info_at(SAMPLE_INFO, patch_exec), planted],
                boxes=[PATCH_EXEC_MISSING])
      for what, patch_exec, planted in REFUSED_PATCH_EXECS],
    *[uninstall("PatchExec %s is started" % what,
                files=[info_at(SAMPLE_INFO, patch_exec), Helper(helper)],
                starts=[Start(helper, "14 x", START)])
      for what, patch_exec, helper in HONEST_PATCH_EXECS],
    *[uninstall("PatchExec %s is started inside the launcher's folder" % what,
                files=[info_at(SAMPLE_INFO, patch_exec), Helper(runs),
                       Helper("C:" + runs[len(r"C:\Games\Sample"):])],
                starts=[Start(named, "14 x", START, module=runs)])
      for what, patch_exec, named, runs in HONEST_LEAD_PATCH_EXECS],
    # An info file planted in a folder anyone can write to, naming a program
    # outside it with the argument that program would run.
    uninstall("a planted info file's PatchExec out to C:\\Tools: Err 5 - 2",
              launcher_dir=SHARED, required="1", argument=LOLBIN_ARGUMENT,
              files=[info_at(SHARED_INFO, r"..\..\Tools\lolbin.exe",
                             version="9"),
                     Helper(r"C:\Tools\lolbin.exe")],
              boxes=[PATCH_EXEC_MISSING]),
    uninstall("a PatchExec inside the planted folder is started with the "
              "argument unchanged", launcher_dir=SHARED, required="1",
              argument=LOLBIN_ARGUMENT,
              files=[info_at(SHARED_INFO, r"Tools\lolbin.exe", version="9"),
                     Helper(r"C:\Shared\Incoming\Tools\lolbin.exe")],
              starts=[Start(r"C:\Shared\Incoming\Tools\lolbin.exe",
                            "14 " + LOLBIN_ARGUMENT, START)]),
    # In the public profile's Downloads the same info file is not even read.
    uninstall("a planted info file in the public Downloads folder: Err 6",
              launcher_dir=DOWNLOADS, required="1", argument=LOLBIN_ARGUMENT,
              files=[info_at(r"C:\Users\Public\Downloads\info.ini",
                             r"Tools\lolbin.exe", version="9"),
                     Helper(r"C:\Users\Public\Downloads\Tools\lolbin.exe")],
              boxes=[LAUNCHER_MISSING]),
    # A script would hand the argument to the command interpreter, which
    # runs what follows the "&".
    Scenario("startgame with a command script as PatchExec and a command in "
             "the argument: Err 5 - 2, nothing run", url=INJECTION_URL,
             files=[info_at(SAMPLE_INFO, r"bin\patch.cmd"),
                    script(r"C:\Games\Sample\bin\patch.cmd"), common_helper()],
             boxes=[PATCH_EXEC_MISSING]),
    Scenario("startgame with the same argument and an .exe PatchExec: the "
             "argument goes to it as text",
             url=INJECTION_URL, files=[launcher(), common_helper()],
             starts=[Start(r"C:\Games\Sample\bin\patch.exe",
                           r"100 x&echo,INJECTED>C:\e2e\pwned.txt", START)]),
    # An outdated launcher never starts PatchExec's program: its
    # reinstallation goes on whatever PatchExec's form, and the script is
    # never run.
    uninstall("an outdated launcher whose PatchExec is a script: the update "
              "box and the reinstallation, the script not run", required="300",
              files=[Ini(r"C:\Games\Sample\info.ini",
                         {"INFO": {"Version": "205",
                                   "PatchExec": r"bin\patch.cmd",
                                   "SetupUrl": DEMO_SETUP_URL}}),
                     script(r"C:\Games\Sample\bin\patch.cmd")],
              boxes=[LAUNCHER_OUTDATED],
              starts=[Start(COMMON_HELPER, "110 " + DEMO_SETUP_URL, START)],
              after_boxes=[AfterBox(box=1, start=1)]),
    uninstall("a current launcher whose PatchExec is a script: Err 5 - 2",
              files=[Ini(r"C:\Games\Sample\info.ini",
                         {"INFO": {"Version": "205",
                                   "PatchExec": r"bin\patch.cmd",
                                   "SetupUrl": DEMO_SETUP_URL}}),
                     script(r"C:\Games\Sample\bin\patch.cmd")],
              boxes=[PATCH_EXEC_MISSING]),
]
