#!/usr/bin/env python3
"""The doctor under Wine, in a prefix of the end-to-end Session's making.

  doctor.py --doctor <quillarch-doctor.exe> --handler <quillarch-url-handler.exe>
            --tools <dir of the test tools> --register <register.cmd>
            --work <dir for the Wine prefix> [-k TEXT] [-v]

Installation checks: the real handler copied into a folder and registered by
the real register.cmd, the Desktop value and the common helper laid out;
then one thing at a time broken. The doctor's report must be the lines
written out here and its exit code 0 only for a healthy installation.

Dry runs: the doctor is given a link in a world laid out as an end-to-end
scenario; it must print the lines written out here, start no helper and show
no box. Then the real handler follows the same link in the same world, and
what it showed and started must be what the doctor printed, one for one.

Exit status 0 when every case passed. Python 3 standard library only.
"""

from __future__ import annotations

import argparse
import dataclasses
import difflib
import re
import shutil
import subprocess
import sys
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))

import quillarch_e2e as e2e  # noqa: E402
from quillarch_e2e import (COMMON_HELPER, DEFAULT_DESKTOP,  # noqa: E402
                           DEFAULT_START_DIR, PREFIX, Box, Folder, Helper,
                           Ini, Scenario, Shortcut, Start, TextFile,
                           common_helper, launcher, request)

# The doctor is installed beside the session's handler, as the package puts
# the two side by side.
DOCTOR_PATH = r"C:\Program Files\Quillarch\quillarch-doctor.exe"
# Where a user unpacked the package; the blanks and the "&" must survive
# register.cmd and the doctor's reading of the command.
INSTALL_DIR = r"C:\Program Files\Quill & Arch\URL handler"
PROGRAM_NAME = "quillarch-url-handler.exe"

USER_SCHEME = r"HKEY_CURRENT_USER\Software\Classes\quillarch"
MACHINE_SCHEME = r"HKEY_LOCAL_MACHINE\Software\Classes\quillarch"
_EXPLORER = r"HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion" \
    "\\Explorer\\"
SHELL_FOLDERS = _EXPLORER + "Shell Folders"
USER_SHELL_FOLDERS = _EXPLORER + "User Shell Folders"

BOM = b"\xef\xbb\xbf"


# ---------------------------------------------------------------------------
# Cases


@dataclasses.dataclass(frozen=True)
class Value:
    """A registry value written after the registration: `name` "" is the
    key's default value; `data` None removes the value."""
    key: str
    name: str
    data: str | None


@dataclasses.dataclass(frozen=True)
class Installation:
    """One installation and the doctor's report on it.

    The handler is copied into `folder` with register.cmd, which is run there
    when `registered`; then `program` says what lies at the program's place
    when the doctor runs: "handler", "recorder" (the recording helper, a
    program with no version resource), "doctor" (a version resource of
    another program) or None (no file); `values` change the registry after
    that."""
    name: str
    report: list
    exit_code: int = 1
    folder: str = INSTALL_DIR
    registered: bool = True
    program: str | None = "handler"
    values: tuple | list = ()
    desktop: str | None = DEFAULT_DESKTOP
    desktop_made: bool = True
    files: tuple | list = (common_helper(),)


@dataclasses.dataclass(frozen=True)
class DryRun:
    """A link dry-run by the doctor in a world, then followed by the real
    handler there. `user` is the name of the user folder that the doctor
    shows as <user>."""
    name: str
    url: str
    report: list
    files: tuple | list = (launcher(), common_helper())
    desktop: str | None = DEFAULT_DESKTOP
    desktop_made: bool = True
    start_dir: str = DEFAULT_START_DIR
    browser: bool = False
    user: str | None = None


# -- the installation checks --------------------------------------------------

CHECK_TITLE = "quillarch-doctor: 설치 점검 / installation check"
RUN_INSTALLER = "    해결 / fix: 설치 프로그램을 다시 실행하십시오 / run the installer again"
CHECK_DESKTOP = ("    해결 / fix: 바탕 화면 폴더의 위치를 확인하십시오 / check where "
                 "the Desktop folder is")
REGISTERED_COMMAND = (r'"C:\Program Files\Quill & Arch\URL handler'
                      r'\quillarch-url-handler.exe" "%1"')

# The healthy report, line by line; a broken installation changes some.
HEALTHY = {
    "scheme": ["[정상 / OK] quillarch: 링크 등록 / quillarch: link registration: "
               "현재 사용자 / the current user"],
    "default_value": ['[정상 / OK] 기본값 / default value: "URL:quillarch"'],
    "url_protocol": ['[정상 / OK] URL Protocol 값 / URL Protocol value: ""'],
    "open_command": ["[정상 / OK] 열기 명령 / open command: " + REGISTERED_COMMAND],
    "program": ["[정상 / OK] 프로그램 / program: quillarch-url-handler 1.0.0.0"],
    "system_drive": ["[정상 / OK] 시스템 드라이브 / system drive: C:"],
    "desktop": [r"[정상 / OK] 바탕 화면 폴더 / Desktop folder: C:\e2e\Desktop"],
    "common_helper": [r"[정상 / OK] 공용 도우미 / common helper: "
                      r"C:\TORVA\COMMON\launchaid_v3019.exe"],
}


def report(**changed) -> list:
    """The whole installation report: the healthy lines, but for the checks
    named, which print the lines given (none: the check is not reached)."""
    unknown = set(changed) - set(HEALTHY)
    if unknown:
        raise ValueError("no such check: %s" % ", ".join(sorted(unknown)))
    lines = [CHECK_TITLE]
    for check, healthy in HEALTHY.items():
        lines += changed.get(check, healthy)
    return lines


def command(data: str) -> Value:
    return Value(USER_SCHEME + r"\shell\open\command", "", data)


# The scheme as an administrator's installation writes it, for the machine.
MACHINE_REGISTRATION = [
    Value(MACHINE_SCHEME, "", "URL:quillarch"),
    Value(MACHINE_SCHEME, "URL Protocol", ""),
    Value(MACHINE_SCHEME + r"\shell\open\command", "", REGISTERED_COMMAND),
]

INSTALLATIONS = [
    Installation("healthy", report(), exit_code=0),
    Installation(
        "healthy: the scheme registered for the machine, not the user",
        report(scheme=["[정상 / OK] quillarch: 링크 등록 / quillarch: link "
                       "registration: 컴퓨터 전체 / the machine"]),
        exit_code=0, registered=False, values=MACHINE_REGISTRATION),
    Installation(
        "healthy: installed and Desktop below the user's folder, its name hidden",
        report(open_command=[
            "[정상 / OK] 열기 명령 / open command: "
            r'"C:\Users\<user>\AppData\Local\Quillarch\quillarch-url-handler.exe"'
            ' "%1"'],
            desktop=[r"[정상 / OK] 바탕 화면 폴더 / Desktop folder: "
                     r"C:\Users\<user>\Desktop"]),
        exit_code=0, folder=r"C:\Users\demo\AppData\Local\Quillarch",
        desktop=r"C:\Users\demo\Desktop"),
    Installation(
        "healthy: a Desktop value with a trailing backslash",
        report(), exit_code=0, desktop="C:\\e2e\\Desktop\\"),

    Installation(
        "no registration at all", registered=False,
        report=[CHECK_TITLE,
                "[문제 / PROBLEM] quillarch: 링크 등록 / quillarch: link "
                "registration: 등록되어 있지 않습니다 / not registered",
                RUN_INSTALLER] +
        HEALTHY["system_drive"] + HEALTHY["desktop"] + HEALTHY["common_helper"]),
    Installation(
        "an unquoted command",
        report(open_command=[
            "[문제 / PROBLEM] 열기 명령 / open command: 프로그램 경로와 %1 이 각각 "
            "따옴표로 묶여 있지 않습니다 / the program path and %1 are not each in "
            r"quotes: C:\Program Files\Quill & Arch\URL handler"
            r"\quillarch-url-handler.exe %1",
            RUN_INSTALLER], program=[]),
        values=[command(r"C:\Program Files\Quill & Arch\URL handler"
                        r"\quillarch-url-handler.exe %1")]),
    Installation(
        "the program quoted, the link not",
        report(open_command=[
            "[문제 / PROBLEM] 열기 명령 / open command: 프로그램 경로와 %1 이 각각 "
            "따옴표로 묶여 있지 않습니다 / the program path and %1 are not each in "
            r'quotes: "C:\Program Files\Quill & Arch\URL handler'
            r'\quillarch-url-handler.exe" %1',
            RUN_INSTALLER], program=[]),
        values=[command(r'"C:\Program Files\Quill & Arch\URL handler'
                        r'\quillarch-url-handler.exe" %1')]),
    Installation(
        "no open command",
        report(open_command=[
            "[문제 / PROBLEM] 열기 명령 / open command: 값이 없습니다 / missing",
            RUN_INSTALLER], program=[]),
        values=[command(None)]),
    Installation(
        "no default value",
        report(default_value=[
            "[문제 / PROBLEM] 기본값 / default value: 값이 없습니다 / missing",
            RUN_INSTALLER]),
        values=[Value(USER_SCHEME, "", None)]),
    Installation(
        "no URL Protocol value",
        report(url_protocol=[
            "[문제 / PROBLEM] URL Protocol 값 / URL Protocol value: 값이 없습니다 / "
            "missing", RUN_INSTALLER]),
        values=[Value(USER_SCHEME, "URL Protocol", None)]),
    Installation(
        "the program missing: the folder emptied after registering",
        report(program=["[문제 / PROBLEM] 프로그램 / program: 파일이 없습니다 / "
                        "the file is missing", RUN_INSTALLER]),
        program=None),
    Installation(
        "not this handler: a program without a version resource",
        report(program=["[문제 / PROBLEM] 프로그램 / program: 이 링크 처리기가 "
                        "아닙니다 / not this link handler", RUN_INSTALLER]),
        program="recorder"),
    Installation(
        "not this handler: another program's version resource",
        report(program=["[문제 / PROBLEM] 프로그램 / program: 이 링크 처리기가 "
                        "아닙니다 / not this link handler", RUN_INSTALLER]),
        program="doctor"),
    Installation(
        "no Desktop value",
        report(desktop=["[문제 / PROBLEM] 바탕 화면 폴더 / Desktop folder: "
                        "레지스트리에 값이 없습니다 / no value in the registry",
                        CHECK_DESKTOP]),
        desktop=None),
    Installation(
        "a Desktop value naming a missing folder",
        report(desktop=["[문제 / PROBLEM] 바탕 화면 폴더 / Desktop folder: "
                        "폴더가 없습니다 / the folder does not exist: "
                        r"C:\e2e\Desktop", CHECK_DESKTOP]),
        desktop_made=False),
    Installation(
        "a Desktop value naming a file",
        report(desktop=["[문제 / PROBLEM] 바탕 화면 폴더 / Desktop folder: "
                        "폴더가 없습니다 / the folder does not exist: "
                        r"C:\e2e\Desktop", CHECK_DESKTOP]),
        desktop_made=False,
        files=[common_helper(), TextFile(DEFAULT_DESKTOP, "not a folder")]),
    Installation(
        "a folder in the common helper's place",
        report(common_helper=[
            "[문제 / PROBLEM] 공용 도우미 / common helper: 파일이 없습니다 / the "
            r"file is missing: C:\TORVA\COMMON\launchaid_v3019.exe",
            "    해결 / fix: Quillarch 런처를 다시 설치하십시오 / reinstall the "
            "Quillarch launcher"]),
        files=[Folder(COMMON_HELPER)]),
    Installation(
        "the common helper missing",
        report(common_helper=[
            "[문제 / PROBLEM] 공용 도우미 / common helper: 파일이 없습니다 / the "
            r"file is missing: C:\TORVA\COMMON\launchaid_v3019.exe",
            "    해결 / fix: Quillarch 런처를 다시 설치하십시오 / reinstall the "
            "Quillarch launcher"]),
        files=[]),
]


# -- the dry runs -------------------------------------------------------------

DRY_RUN_TITLE = ("quillarch-doctor: 링크 시험 실행 (아무것도 시작하지 않음) / "
                 "dry run of a link (nothing is started)")


def fields(launcher_dir=r"\Games\Sample", required_version="205",
           info_file="info.ini", reserved="", command="startgame",
           argument="", link_spec_1="", link_spec_2="") -> list:
    """The doctor's title and the request's fields as it prints them."""
    return [DRY_RUN_TITLE, "요청 필드 / request fields:"] + [
        '    %s = "%s"' % (name, value) for name, value in (
            ("launcher_dir", launcher_dir),
            ("required_version", required_version), ("info_file", info_file),
            ("reserved", reserved), ("command", command),
            ("argument", argument), ("link_spec_1", link_spec_1),
            ("link_spec_2", link_spec_2))]


# The gate reads the Desktop value before it looks for the info file: a
# launcher folder inside the Desktop folder (or a profile, Downloads,
# Documents) counts as no launcher installed.
GATE_DESKTOP = r'바탕 화면 폴더 / Desktop folder: "C:\e2e\Desktop"'
GATE_NO_DESKTOP = ("바탕 화면 폴더 / Desktop folder: 레지스트리에 값이 없습니다 / "
                   "no value in the registry")

# What the doctor prints as the sample launcher's gate passes, after the
# Desktop read.
SAMPLE_INFO_READS = [
    r'파일 찾기 / find: "C:\Games\Sample\info.ini" 있음 / found',
    r'값 읽기 / read: [INFO/Version] "C:\Games\Sample\info.ini" = "205"',
    r'값 읽기 / read: [INFO/PatchExec] "C:\Games\Sample\info.ini" = '
    r'"bin\patch.exe"',
]
SAMPLE_GATE = [GATE_DESKTOP] + SAMPLE_INFO_READS
# A launcher that the gate counts as not installed.
NOT_INSTALLED = [
    '메시지 상자 / message box: caption "Error1", text "Quillarch 런처를 설치해 '
    '주세요. Err:6"',
    "이유 / why: 런처 정보 파일이 없거나, 런처 폴더나 정보 파일 이름이 올바르지 "
    "않거나, 런처 폴더가 내려받은 파일이 저장되는 폴더 안에 있습니다 / no launcher "
    "info file, the launcher folder or the info file name is not a plain one, "
    "or the launcher folder lies where downloads are saved (a profile, "
    "Downloads, Documents, the Desktop)",
    "시작될 도우미가 없습니다 / no helper would start"]
NOTHING_STARTS = "시작될 도우미가 없습니다 / no helper would start"
# The handler's pauses before a game starts: after the first link spec, and
# before the game.
GAME_PAUSES = ["대기 / pause: 500 ms", "대기 / pause: 500 ms"]


def helper_start(program: str, params: str, cwd: str) -> list:
    return ['도우미 시작 / helper start: "%s"' % program,
            '    명령줄 / command line: "%s"' % params,
            '    작업 폴더 / working directory: "%s"' % cwd]


# The demo's installation (tests/e2e/demo.py): the launcher and its info
# file, the Desktop and the start directory below the user's folder.
DEMO_URL = ("quillarch:/?%5CQuillarch%5CLauncher,205,launcher.ini,,startgame,"
            "level%207,alpha%20bravo%20charlie%20delta%20Example.url,")
DEMO_INFO = r"C:\Quillarch\Launcher\launcher.ini"
DEMO_FILES = [
    Ini(DEMO_INFO, {"INFO": {
        "Version": "205", "PatchExec": r"bin\patcher.exe",
        "SetupUrl": "http://example.test/launcher/setup.exe"}}),
    Helper(r"C:\Quillarch\Launcher\bin\patcher.exe"), common_helper()]
DEMO_WORLD = dict(files=DEMO_FILES, desktop=r"C:\Users\demo\Desktop",
                  start_dir=r"C:\Users\demo", user="demo")
DEMO_FIELDS = fields(launcher_dir=r"\Quillarch\Launcher",
                     info_file="launcher.ini", argument="level 7",
                     link_spec_1="alpha bravo charlie delta Example.url")
DEMO_GATE = [
    r'바탕 화면 폴더 / Desktop folder: "C:\Users\<user>\Desktop"',
    r'파일 찾기 / find: "C:\Quillarch\Launcher\launcher.ini" 있음 / found',
    r'값 읽기 / read: [INFO/Version] "C:\Quillarch\Launcher\launcher.ini" = '
    r'"205"',
    r'값 읽기 / read: [INFO/PatchExec] "C:\Quillarch\Launcher\launcher.ini" = '
    r'"bin\patcher.exe"',
]
DEMO_DESKTOP = [
    r'바탕 화면 폴더 / Desktop folder: "C:\Users\<user>\Desktop"',
    r'작업 폴더 / working directory: "C:\Users\<user>\Desktop"',
]

HOSTILE_LINK = r"a;b;c;d;..\..\Startup\evil.lnk bravo charlie delta Example.url"

DRY_RUNS = [
    DryRun(
        "the demo's link: the shortcut created, then the game",
        DEMO_URL, browser=True, **DEMO_WORLD, report=DEMO_FIELDS + DEMO_GATE +
        DEMO_DESKTOP + [
            r'파일 찾기 / find: "C:\Users\<user>\Desktop\Example.url" 없음 / none',
        ] + helper_start(COMMON_HELPER,
                         "11 alpha;bravo;charlie;delta;Example.url",
                         r"C:\Users\<user>\Desktop") + GAME_PAUSES +
        helper_start(r"C:\Quillarch\Launcher\bin\patcher.exe",
                         "100 level,7", r"C:\Users\<user>\Desktop")),
    DryRun(
        "the demo's link with the shortcut there: only the game",
        DEMO_URL, **dict(DEMO_WORLD, files=DEMO_FILES + [
            Shortcut("Example.url", desktop=r"C:\Users\demo\Desktop")]),
        report=DEMO_FIELDS + DEMO_GATE + DEMO_DESKTOP + [
            r'파일 찾기 / find: "C:\Users\<user>\Desktop\Example.url" 있음 / '
            'found',
        ] + GAME_PAUSES + helper_start(r"C:\Quillarch\Launcher\bin\patcher.exe",
                         "100 level,7", r"C:\Users\<user>\Desktop")),
    DryRun(
        "';' in a link token: the wrong-access box, then the game where it "
        "was started",
        request(command="startgame", argument="level 7",
                link_spec_1=HOSTILE_LINK),
        report=fields(argument="level 7", link_spec_1=HOSTILE_LINK) +
        SAMPLE_GATE + [
            '메시지 상자 / message box: caption "Error1", text "잘못된 접근입니다."',
        ] + GAME_PAUSES + helper_start(r"C:\Games\Sample\bin\patch.exe", "100 level,7",
                         r"C:\e2e\start") + [
            "이유 / why: 바탕 화면 링크가 거부됩니다: 폴더 경로, 와일드카드, 세미콜론, "
            "장치 이름, 끝의 점이나 공백, .url 이 아닌 이름, 다른 파일의 짧은 이름이 "
            "있습니다 / a Desktop link is refused: a folder part, a wildcard, a "
            "';', a device name, a dot or blank at the end, a name that is no "
            ".url, or another file's short name"]),
    DryRun(
        "a tab in the argument: the refused-URL box and nothing else",
        PREFIX + "%5CGames%5CSample,205,info.ini,,startgame,level%097,"
        "alpha%20bravo%20charlie%20delta%20Example.url",
        # A refused request is not split into fields.
        report=fields(launcher_dir="", required_version="", info_file="",
                      command="") + [
            '메시지 상자 / message box: caption "잘못된 접근입니다22.", text ""',
            "이유 / why: 요청 URL이 거부됩니다: 접두사가 다르거나, 5000바이트 "
            "이상이거나, 잘못된 %xx 가 있거나, 링크에 올 수 없는 바이트(제어 문자, "
            "따옴표)나 코드 페이지에 없는 글자가 있습니다 / the request URL is "
            "refused: a wrong prefix, 5000 bytes or more, a cut or overlong %xx, "
            "a byte no link carries (a control byte, a quote) or text the code "
            "page does not hold",
            NOTHING_STARTS]),
    DryRun(
        "fewer than six fields: nothing at all",
        PREFIX + "%5CGames%5CSample,205,info.ini,,startgame",
        report=fields() + [
            "이유 / why: 필드가 여섯 개보다 적어 아무 표시 없이 끝납니다 / fewer than "
            "six fields: the handler ends without a word",
            NOTHING_STARTS]),
    DryRun(
        "no Desktop value: the shortcut is not looked up, the game starts "
        "where it was started",
        request(command="startgame", argument="level 7",
                link_spec_1="alpha bravo charlie delta Example.url"),
        desktop=None,
        report=fields(argument="level 7",
                      link_spec_1="alpha bravo charlie delta Example.url") +
        [GATE_NO_DESKTOP] + SAMPLE_INFO_READS + [GATE_NO_DESKTOP] +
        GAME_PAUSES + helper_start(r"C:\Games\Sample\bin\patch.exe", "100 level,7",
                         r"C:\e2e\start")),
    DryRun(
        "a Desktop value naming a file: the shortcut is not looked up, the "
        "game starts where it was started",
        request(command="startgame", argument="level 7",
                link_spec_1="alpha bravo charlie delta Example.url"),
        desktop_made=False,
        files=[launcher(), common_helper(),
               TextFile(DEFAULT_DESKTOP, "not a folder")],
        report=fields(argument="level 7",
                      link_spec_1="alpha bravo charlie delta Example.url") +
        SAMPLE_GATE + [
            GATE_DESKTOP,
            r'작업 폴더 / working directory: "C:\e2e\Desktop" 실패 / failed',
        ] + GAME_PAUSES + helper_start(r"C:\Games\Sample\bin\patch.exe",
                                       "100 level,7", r"C:\e2e\start")),
    DryRun(
        "an outdated launcher: the update box, then its setup from the info "
        "file",
        request(required_version="300", command="startgame", argument="x"),
        files=[launcher(setup_url="http://example.test/setup.exe"),
               common_helper()],
        report=fields(required_version="300", argument="x") + SAMPLE_GATE + [
            '메시지 상자 / message box: caption "", text "런처가 업데이트 '
            '되었습니다. 재설치 해주세요."',
            r'값 읽기 / read: [INFO/SetupUrl] "C:\Games\Sample\info.ini" = '
            '"http://example.test/setup.exe"',
        ] + helper_start(COMMON_HELPER, "110 http://example.test/setup.exe",
                         r"C:\e2e\start") + [
            "이유 / why: 설치된 런처의 버전이 링크가 요구하는 버전보다 낮습니다 / the "
            "installed launcher is older than the link requires"]),
    DryRun(
        "a launcher inside the Desktop folder: the box of a launcher not "
        "installed, and its info file not looked for",
        request(launcher_dir=r"\e2e\Desktop\Sample", command="uninstgame",
                argument="game 1"),
        files=[launcher(launcher_dir=r"\e2e\Desktop\Sample"),
               common_helper()],
        report=fields(launcher_dir=r"\e2e\Desktop\Sample",
                      command="uninstgame", argument="game 1") + [
            GATE_DESKTOP] + NOT_INSTALLED),
    DryRun(
        "a launcher in the public profile's Downloads folder: the box of a "
        "launcher not installed",
        request(launcher_dir=r"\Users\Public\Downloads\Sample",
                command="uninstgame", argument="game 1"),
        files=[launcher(launcher_dir=r"\Users\Public\Downloads\Sample"),
               common_helper()],
        # Every name below \Users is shown as <user>, the public one too.
        report=fields(launcher_dir=r"\Users\<user>\Downloads\Sample",
                      command="uninstgame", argument="game 1") + [
            GATE_DESKTOP] + NOT_INSTALLED),
    DryRun(
        "uninstgame whose helper is missing: nothing starts, and no box",
        request(command="uninstgame", argument="game 1"),
        files=[launcher(helper=False), common_helper()],
        report=fields(command="uninstgame", argument="game 1") + SAMPLE_GATE +
        helper_start(r"C:\Games\Sample\bin\patch.exe", "14 game 1",
                     r"C:\e2e\start") + [
            "    시작 실패 (파일 없음) / would fail: no such file",
            NOTHING_STARTS]),
    DryRun(
        "startgame whose helper is missing: the launch-failed box",
        request(command="startgame", argument="x"),
        files=[launcher(helper=False), common_helper()],
        report=fields(argument="x") + SAMPLE_GATE + ["대기 / pause: 500 ms"] +
        helper_start(r"C:\Games\Sample\bin\patch.exe", "100 x",
                     r"C:\e2e\start") + [
            "    시작 실패 (파일 없음) / would fail: no such file",
            # The box's text holds a line break, shown as "\n".
            '메시지 상자 / message box: caption "오류", text "런처파일의 실행에 '
            '실패하였습니다.\\n도우미 홈페이지에서 도움말을 확인 하여 주십시오."',
            "이유 / why: 도우미 프로그램이 없거나 폴더여서 시작되지 않습니다 / a helper "
            "program is missing or a folder, so it would not start",
            NOTHING_STARTS]),
]


# ---------------------------------------------------------------------------
# Running the doctor


@dataclasses.dataclass
class DoctorRun:
    exit_code: int | None
    output: bytes
    text: str = ""
    lines: list = dataclasses.field(default_factory=list)
    problems: list = dataclasses.field(default_factory=list)
    # What the recording helpers and the message-box driver saw meanwhile.
    seen: e2e.Outcome = dataclasses.field(default_factory=e2e.Outcome)


def run_doctor(session: e2e.Session, start_dir: str, args: list) -> DoctorRun:
    """Runs the doctor with its output in a pipe, from `start_dir`, as a help
    desk runs it with its report redirected."""
    cwd = e2e.windows_to_unix(session.prefix, start_dir)
    # The doctor prints its title first, whatever else happens; a run with no
    # output at all is Wine not starting the program, which a busy machine
    # sees now and then, and is made once more.
    for attempt in (1, 2):
        try:
            done = subprocess.run(["wine", DOCTOR_PATH, *args], cwd=cwd,
                                  env=session.env, stdin=subprocess.DEVNULL,
                                  capture_output=True, timeout=60)
            run = DoctorRun(done.returncode, done.stdout)
        except subprocess.TimeoutExpired as expired:
            run = DoctorRun(None, expired.stdout or b"",
                            problems=["the doctor did not end in time"])
            break
        if done.stdout or attempt == 2:
            if not done.stdout:
                run.problems.append("Wine did not start the doctor: %r"
                                    % done.stderr[-300:])
            break
    session.read_records(run.seen)
    if not run.output.startswith(BOM):
        run.problems.append("the output does not begin with a byte order "
                            "mark: %r" % run.output[:20])
    body = run.output[len(BOM):] if run.output.startswith(BOM) else run.output
    if BOM in body:
        run.problems.append("a second byte order mark in the output")
    try:
        run.text = body.decode("utf-8")
    except UnicodeDecodeError as problem:
        run.problems.append("the output is not UTF-8: %s" % problem)
        run.text = body.decode("utf-8", errors="backslashreplace")
    run.lines = run.text.split("\n")
    if run.lines and run.lines[-1] == "":
        run.lines.pop()
    else:
        run.problems.append("the output does not end with a line end")
    return run


def doctor_problems(run: DoctorRun, expected: list, exit_code: int) -> list:
    """How the doctor's run differs from the report expected; and any box it
    showed or helper it started."""
    problems = list(run.problems)
    if run.exit_code != exit_code:
        problems.append("doctor's exit code: expected %d, got %s" %
                        (exit_code, run.exit_code))
    if run.lines != expected:
        problems.append("the doctor's report differs (- expected, + printed):")
        problems += ["  " + line for line in difflib.unified_diff(
            expected, run.lines, lineterm="", n=1)][2:]
    for i, box in enumerate(run.seen.boxes, 1):
        problems.append("the doctor showed a box: " + e2e.describe_box(i, box))
    for i, start in enumerate(run.seen.starts, 1):
        problems.append("the doctor started a helper:")
        problems += ["  " + l for l in e2e.describe_start(i, start)]
    problems += ["tool error: %s" % e for e in run.seen.errors]
    return problems


# ---------------------------------------------------------------------------
# Setting up an installation


def reg_string(text: str) -> str:
    return '"%s"' % text.replace("\\", "\\\\").replace('"', '\\"')


def reg_expand(text: str) -> str:
    data = (text + "\0").encode("utf-16-le")
    return "hex(2):" + ",".join("%02x" % b for b in data)


def import_registry(session: e2e.Session, lines: list) -> None:
    """Imports a registry file of these lines (a key in brackets, "[-key]" to
    remove one, then its values) with Wine's reg.exe."""
    path = session.log.parent / "doctor.reg"
    text = "Windows Registry Editor Version 5.00\r\n\r\n" + \
        "\r\n".join(lines) + "\r\n\r\n"
    path.write_bytes(b"\xff\xfe" + text.encode("utf-16-le"))
    windows = "C:\\%s\\%s" % (path.parent.name, path.name)
    done = subprocess.run(["wine", "reg", "import", windows], env=session.env,
                          stdin=subprocess.DEVNULL, capture_output=True,
                          timeout=60)
    if done.returncode != 0:
        raise e2e.SessionError("reg import failed (%d): %s" % (
            done.returncode, done.stderr.decode(errors="replace")[-300:]))


def registry_lines(values) -> list:
    lines = []
    for value in values:
        lines += ["[%s]" % value.key, "%s=%s" % (
            "@" if value.name == "" else reg_string(value.name),
            "-" if value.data is None else reg_string(value.data))]
    return lines


def world_registry(desktop: str | None) -> list:
    """No quillarch scheme anywhere (a browser run of the request starter
    registers one for the machine), and the Desktop value in both keys, as
    the request starter sets it."""
    if desktop is None:
        shell, user_shell = "-", "-"
    else:
        shell, user_shell = reg_string(desktop), reg_expand(desktop)
    return ["[-%s]" % USER_SCHEME, "[-%s]" % MACHINE_SCHEME,
            "[%s]" % SHELL_FOLDERS, '"Desktop"=' + shell,
            "[%s]" % USER_SHELL_FOLDERS, '"Desktop"=' + user_shell]


def set_up(session: e2e.Session, case: Installation, register_cmd: Path,
           doctor: Path) -> None:
    session.prepare(Scenario(case.name, desktop=case.desktop,
                             desktop_made=case.desktop_made,
                             files=[Folder(case.folder), *case.files]))
    folder = e2e.windows_to_unix(session.prefix, case.folder)
    program = folder / PROGRAM_NAME
    shutil.copyfile(session.handler, program)
    shutil.copyfile(register_cmd, folder / "register.cmd")
    import_registry(session, world_registry(case.desktop))
    if case.registered:
        # As a user runs it from the unpacked folder; "< nul" answers its
        # closing pause.
        done = subprocess.run(["wine", r"C:\windows\system32\cmd.exe", "/c",
                               "register.cmd"],
                              cwd=folder, env=session.env,
                              stdin=subprocess.DEVNULL, capture_output=True,
                              timeout=60)
        if done.returncode != 0:
            said = done.stdout + done.stderr
            raise e2e.SessionError("register.cmd failed (%d): %s" % (
                done.returncode,
                said.decode(e2e.CODE_PAGE, errors="replace")[-300:]))
    if case.program is None:
        program.unlink()
    elif case.program == "recorder":
        shutil.copyfile(session.tools / "recording-helper.exe", program)
    elif case.program == "doctor":
        shutil.copyfile(doctor, program)
    elif case.program != "handler":
        raise e2e.SessionError("unknown program %r" % case.program)
    if case.values:
        import_registry(session, registry_lines(case.values))


# ---------------------------------------------------------------------------
# Comparing a dry run with the real handler

_BOX = re.compile(r'^메시지 상자 / message box: caption "(.*?)", text "(.*?)"$',
                  re.M | re.S)
_START = re.compile(r'^도우미 시작 / helper start: "(.*)"\n'
                    r'    명령줄 / command line: "(.*)"\n'
                    r'    작업 폴더 / working directory: "(.*)"'
                    r'(\n    시작 실패 \(파일 없음\) / would fail: no such file)?$',
                    re.M)


def as_handler_saw(text: str, user: str | None) -> str:
    """A path of the report as the handler used it: the user folder's name
    put back."""
    return text if user is None else \
        text.replace("\\Users\\<user>", "\\Users\\" + user)


def what_the_doctor_printed(case: DryRun, text: str) -> Scenario:
    """The real handler's run as the doctor's report tells it: the boxes,
    the helper starts that would not fail, and each start after every box
    printed before it."""
    events = [(m.start(), "box", m) for m in _BOX.finditer(text)] + \
        [(m.start(), "start", m) for m in _START.finditer(text)]
    boxes, starts, after = [], [], []
    for _, kind, match in sorted(events, key=lambda e: e[0]):
        if kind == "box":
            # The report shows a box's line break as "\\n".
            boxes.append(Box(match.group(1),
                             match.group(2).replace("\\n", "\n")))
        elif match.group(4) is None:
            starts.append(Start(*(as_handler_saw(match.group(i), case.user)
                                  for i in (1, 2, 3))))
            after += [e2e.AfterBox(b, len(starts))
                      for b in range(1, len(boxes) + 1)]
    return Scenario(case.name, url=case.url, browser=case.browser,
                    desktop=case.desktop, desktop_made=case.desktop_made,
                    start_dir=case.start_dir,
                    files=case.files, boxes=boxes, starts=starts,
                    after_boxes=after)


# ---------------------------------------------------------------------------
# One case


def check_installation(session: e2e.Session, case: Installation,
                       options) -> tuple:
    set_up(session, case, options.register, options.doctor)
    run = run_doctor(session, DEFAULT_START_DIR, [])
    return run, None, doctor_problems(run, case.report, case.exit_code)


def check_dry_run(session: e2e.Session, case: DryRun, options) -> tuple:
    session.prepare(Scenario(case.name, desktop=case.desktop,
                             desktop_made=case.desktop_made,
                             start_dir=case.start_dir, files=case.files))
    import_registry(session, world_registry(case.desktop))
    run = run_doctor(session, case.start_dir, [case.url])
    # A dry run always ends well, whatever the handler would have done.
    # The link itself comes right after the title.
    report = case.report[:1] + ['링크 / link: "%s"' % case.url] + \
        case.report[1:]
    problems = doctor_problems(run, report, 0)

    expected = what_the_doctor_printed(case, run.text)
    outcome = session.run(expected)
    real = e2e.check(expected, outcome)
    if real:
        problems.append("the real handler did not do what the doctor printed:")
        problems += ["  " + line for line in real]
    # A helper that the doctor started came up before the handler did.
    if outcome.handler_created is not None:
        problems += ["a helper started before the handler: %s" %
                     e2e.show(s.params) for s in outcome.starts
                     if s.created < outcome.handler_created]
    return run, outcome, problems


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--doctor", required=True, type=Path)
    parser.add_argument("--handler", required=True, type=Path)
    parser.add_argument("--tools", required=True, type=Path)
    parser.add_argument("--register", required=True, type=Path)
    parser.add_argument("--work", required=True, type=Path)
    parser.add_argument("-k", dest="match", default="",
                        help="run only cases whose 'kind: name' holds this")
    parser.add_argument("-v", dest="verbose", action="store_true",
                        help="print the doctor's report of every case")
    options = parser.parse_args()
    for path in (options.doctor, options.register):
        if not path.is_file():
            raise e2e.SessionError("missing %s" % path)

    cases = [("check: " + c.name, check_installation, c)
             for c in INSTALLATIONS] + \
        [("dry run: " + c.name, check_dry_run, c) for c in DRY_RUNS]
    cases = [c for c in cases if options.match.lower() in c[0].lower()]
    if not cases:
        print("doctor: no case matches")
        return 1

    began = time.monotonic()
    failed = []
    with e2e.Session(options.work, options.tools, options.handler) as session:
        installed = e2e.windows_to_unix(session.prefix, DOCTOR_PATH)
        installed.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(options.doctor, installed)
        ready = time.monotonic()
        for title, check, case in cases:
            try:
                run, outcome, problems = check(session, case, options)
            except e2e.SessionError as problem:
                # A set-up step that failed fails its case only.
                run, outcome = DoctorRun(None, b""), None
                problems = ["set-up: %s" % problem]
            print("%s  %s" % ("FAIL" if problems else "ok  ", title), flush=True)
            if problems or options.verbose:
                for line in problems:
                    print("      " + line)
                print("      the doctor printed (exit code %s):" % run.exit_code)
                for line in run.lines:
                    print("        " + line)
                if outcome is not None:
                    print("      the real handler:")
                    for line in e2e.transcript(outcome):
                        print("        " + line)
            if problems:
                failed.append(title)
        # No scheme of these cases stays registered in the prefix.
        import_registry(session, world_registry(DEFAULT_DESKTOP))
    ended = time.monotonic()
    for process in session.leftovers:
        print("doctor: LEFT RUNNING after the cases: " + process)
    print("doctor: %d cases, %d failed; %.1f s in all (%.1f s to set up, "
          "%.1f s of cases)" % (len(cases), len(failed), ended - began,
                                ready - began, ended - ready))
    for title in failed:
        print("doctor: FAILED " + title)
    return 1 if failed or session.leftovers else 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except e2e.SessionError as problem:
        sys.exit("doctor: %s" % problem)
