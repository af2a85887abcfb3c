"""The launcher gate: finding the launcher's info file, its Version and
PatchExec keys, the launcher helper in its sub-folder, the version
comparison, and the reinstallation of an outdated launcher through the
common helper.

Which folders, info file names and PatchExec programs count at all is
shown in confinement.py.

A request that passes the gate asks for "uninstgame", so the launcher helper
receiving "14 <argument>" shows that the gate let it through to that helper.
"""

from quillarch_e2e import (COMMON_HELPER, DEFAULT_START_DIR, LAUNCH_FAILED,
                           LAUNCHER_MISSING, LAUNCHER_OUTDATED,
                           PATCH_EXEC_MISSING, VERSION_MISSING, AfterBox,
                           Folder, Helper, Ini, Scenario, Start, common_helper,
                           launcher, launcher_helper, request)

START = DEFAULT_START_DIR
LAUNCHER_DIR = r"\Games\Sample"
INFO_PATH = "C:" + LAUNCHER_DIR + r"\info.ini"
# PatchExec names a helper in a sub-folder of the launcher's folder.
HELPER = launcher_helper()
SETUP_URL = "http://setup.example/get_launcher?v=206&lang=ko"
# The common helper is started only once the update box has been closed.
REINSTALL_AFTER_BOX = [AfterBox(box=1, start=1)]
# The info file path is held in 200 characters with its terminator.
INFO_PATH_LIMIT = 199


def passes(name, version, required, **more) -> Scenario:
    return Scenario(name, url=request(required_version=required,
                                      command="uninstgame", argument="game 1"),
                    files=[launcher(version=version), common_helper()],
                    starts=[Start(HELPER, "14 game 1", START)], **more)


def stopped(name, files, boxes, required="205", starts=(), **more) -> Scenario:
    # "startgame" with a link spec: if the gate let it through, a shortcut
    # would be created and the game started.
    url = request(required_version=required, command="startgame",
                  argument="level 7",
                  link_spec_1="alpha bravo charlie delta Example.url")
    return Scenario(name, url=url, files=files, boxes=boxes, starts=starts,
                    **more)


def outdated(name, version="204", required="205", setup_url=SETUP_URL,
             helper=True, **more) -> Scenario:
    files = [launcher(version=version, setup_url=setup_url)]
    if helper:
        files.append(common_helper())
    return stopped(name, files, required=required, **more)


def long_launcher_dir(info_path_length: int) -> str:
    # "C:" + launcher_dir + "\info.ini" of exactly this length.
    return "\\" + "d" * (info_path_length - len("C:") - 1 - len(r"\info.ini"))


SCENARIOS = [
    # -- the launcher is current ----------------------------------------------
    passes("equal versions pass to the PatchExec helper in its sub-folder",
           version="205", required="205"),
    passes("a Version of 3.2 counts as 3 and passes 3", version="3.2",
           required="3"),
    passes("a required version of -5 lets a Version of 0 pass", version="0",
           required="-5"),
    passes("an empty required version lets a Version of 0 pass", version="0",
           required=""),
    passes("an overflowing Version passes 2147483647",
           version="99999999999999999999", required="2147483647"),
    Scenario("a Hangul launcher folder under code page 949",
             url=request(launcher_dir=r"\게임\런처", command="uninstgame",
                         argument="x"),
             files=[launcher(launcher_dir=r"\게임\런처")],
             starts=[Start(launcher_helper(r"\게임\런처"), "14 x", START)]),
    # "C:Games\Sample\info.ini" would be relative to the current folder of
    # drive C, the start directory; a launcher laid out there is not used.
    Scenario("a launcher folder without a leading backslash: Err 6, even where "
             "the colon would join it",
             url=request(launcher_dir=r"Games\Sample", command="uninstgame",
                         argument="x"),
             files=[launcher(launcher_dir=START[2:] + r"\Games\Sample")],
             boxes=[LAUNCHER_MISSING]),

    # -- the launcher is missing or incomplete --------------------------------
    stopped("no info file: Err 6, nothing started",
            files=[Helper(HELPER), common_helper()], boxes=[LAUNCHER_MISSING]),
    stopped("an info file of another name is not found",
            files=[launcher(info_file="other.ini"), common_helper()],
            boxes=[LAUNCHER_MISSING]),
    stopped("no Version key: Err 5 - 1",
            files=[launcher(version=None), common_helper()],
            boxes=[VERSION_MISSING]),
    stopped("an empty Version: Err 5 - 1",
            files=[launcher(version=""), common_helper()],
            boxes=[VERSION_MISSING]),
    stopped("a Version key in a section that is not INFO: Err 5 - 1",
            files=[Ini(INFO_PATH, {"LAUNCHER": {"Version": "205",
                                                "PatchExec": r"bin\patch.exe"}}),
                   Helper(HELPER), common_helper()],
            boxes=[VERSION_MISSING]),
    stopped("a folder where the info file should be: Err 5 - 1",
            files=[Folder(INFO_PATH), Helper(HELPER), common_helper()],
            boxes=[VERSION_MISSING]),
    stopped("no PatchExec key: Err 5 - 2",
            files=[launcher(patch_exec=None), Helper(HELPER), common_helper()],
            boxes=[PATCH_EXEC_MISSING]),
    stopped("an empty PatchExec: Err 5 - 2",
            files=[launcher(patch_exec=""), Helper(HELPER), common_helper()],
            boxes=[PATCH_EXEC_MISSING]),

    # -- the length of the info file path -------------------------------------
    Scenario("an info file path of 199 characters is used",
             url=request(launcher_dir=long_launcher_dir(INFO_PATH_LIMIT),
                         command="uninstgame", argument="x"),
             files=[launcher(launcher_dir=long_launcher_dir(INFO_PATH_LIMIT))],
             starts=[Start(launcher_helper(long_launcher_dir(INFO_PATH_LIMIT)),
                           "14 x", START)]),
    stopped("an info file path of 200 characters is not looked for",
            files=[launcher(launcher_dir=long_launcher_dir(INFO_PATH_LIMIT + 1)),
                   common_helper()],
            boxes=[LAUNCHER_MISSING]),

    # -- the launcher is outdated ---------------------------------------------
    outdated("outdated: the box, then the common helper reinstalls from SetupUrl",
             boxes=[LAUNCHER_OUTDATED], after_boxes=REINSTALL_AFTER_BOX,
             starts=[Start(COMMON_HELPER, "110 " + SETUP_URL, START)]),
    outdated("outdated: the common helper starts in the start directory",
             start_dir=r"C:\e2e\browser", boxes=[LAUNCHER_OUTDATED],
             after_boxes=REINSTALL_AFTER_BOX,
             starts=[Start(COMMON_HELPER, "110 " + SETUP_URL,
                           r"C:\e2e\browser")]),
    outdated("a Version of 3.2 does not pass 4", version="3.2", required="4",
             boxes=[LAUNCHER_OUTDATED], after_boxes=REINSTALL_AFTER_BOX,
             starts=[Start(COMMON_HELPER, "110 " + SETUP_URL, START)]),
    outdated("outdated without SetupUrl: the box and nothing else",
             setup_url=None, boxes=[LAUNCHER_OUTDATED]),
    outdated("outdated with an empty SetupUrl: the box and nothing else",
             setup_url="", boxes=[LAUNCHER_OUTDATED]),
    outdated("outdated, the common helper missing: the launch-failure box",
             helper=False, boxes=[LAUNCHER_OUTDATED, LAUNCH_FAILED]),
]
