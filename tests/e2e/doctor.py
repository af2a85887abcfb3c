#!/usr/bin/env python3
"""The doctor under Wine, in a prefix of the end-to-end Session's making.

  doctor.py --doctor <quillarch-doctor.exe> --handler <quillarch-url-handler.exe>
            --tools <dir of the test tools> --register <register.cmd>
            --work <dir for the Wine prefix> [-k TEXT] [-v]

Installation checks: the real handler copied into a folder, either as a ZIP
copy registered by the real register.cmd beside it, or as an installer copy
(the scheme and the uninstall entry written as the installer writes them);
the Desktop value and the common helper laid out; then one thing at a time
broken. The doctor's report must be the lines written out here, each fix
the one for that kind of copy, and its exit code 0 only for a healthy
installation.

Dry runs: the doctor is given a link in a world laid out as an end-to-end
scenario; it must print the lines written out here, start no helper and show
no box. Then the real handler follows the same link in the same world, and
what it showed and started must be what the doctor printed, one for one.

The request log: the real handler follows a link through the request
starter, and "--log 1" must show that run. The options: --help, /?,
--version and usage errors, each with its exit code.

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
                           DEFAULT_START_DIR, PREFIX, PROFILE, WINE_USER, Box,
                           Folder, Helper, Ini, Scenario, Shortcut, Start,
                           TextFile, UnlinkedFolder, common_helper, launcher,
                           request)

# The doctor is installed beside the session's handler, as the package puts
# the two side by side.
DOCTOR_PATH = r"C:\Program Files\Quillarch\quillarch-doctor.exe"
# Where a user unpacked the package; the blanks and the "&" must survive
# register.cmd and the doctor's reading of the command.
INSTALL_DIR = r"C:\Program Files\Quill & Arch\URL handler"
# Where the installer puts the handler (its InstallDir).
INSTALLER_DIR = PROFILE + r"\AppData\Local\Programs\quillarch-url-handler"
# Where it puts the handler for all users (/AllUsers).
MACHINE_INSTALLER_DIR = r"C:\Program Files\quillarch-url-handler"
PROGRAM_NAME = "quillarch-url-handler.exe"
# The folder of the handler's request log, below the profile's LOCALAPPDATA.
LOG_FOLDER = PROFILE + r"\AppData\Local\quillarch-url-handler"

USER_SCHEME = r"HKEY_CURRENT_USER\Software\Classes\quillarch"
MACHINE_SCHEME = r"HKEY_LOCAL_MACHINE\Software\Classes\quillarch"
UNINSTALL_ENTRY = (r"HKEY_CURRENT_USER\Software\Microsoft\Windows"
                   r"\CurrentVersion\Uninstall\quillarch-url-handler")
MACHINE_UNINSTALL_ENTRY = (r"HKEY_LOCAL_MACHINE\Software\Microsoft\Windows"
                           r"\CurrentVersion\Uninstall\quillarch-url-handler")
_EXPLORER = r"HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion" \
    "\\Explorer\\"
SHELL_FOLDERS = _EXPLORER + "Shell Folders"
USER_SHELL_FOLDERS = _EXPLORER + "User Shell Folders"

BOM = b"\xef\xbb\xbf"
# The doctor shows the user's profile folder (Wine's C:\users\<user>) so.
PROFILE_MARK = "%USERPROFILE%"


# ---------------------------------------------------------------------------
# Cases


@dataclasses.dataclass(frozen=True)
class Value:
    """A registry value: `name` "" is the key's default value; `data` None
    removes the value, an int is a DWORD."""
    key: str
    name: str
    data: str | int | None


@dataclasses.dataclass(frozen=True)
class Installation:
    """One installation and the doctor's report on it.

    The handler is copied into `folder`. A "zip" copy has register.cmd beside
    it, which is run there when `registered`; an "installer" copy gets the
    scheme and the uninstall entry written as the installer writes them
    (when `registered`), a "machine installer" copy the same for all users,
    under HKEY_LOCAL_MACHINE. Then `program` says what lies at the program's place
    when the doctor runs: "handler", "signed handler" (signed with a
    throwaway certificate), "changed handler" (one byte of its code
    changed), "stand-in" (another program with a copy of the handler's
    version resource), "recorder" (the recording helper, a program with no
    version resource), "doctor" (a version resource of another program) or
    None (no file); `moved` moves the whole folder away;
    `values` change the registry after that. `machine_copy` copies the
    user's scheme key to the machine's classes last, as an administrator
    would for Wine's shell, which reads only those."""
    name: str
    report: list
    exit_code: int = 1
    kind: str = "zip"
    folder: str = INSTALL_DIR
    registered: bool = True
    program: str | None = "handler"
    moved: bool = False
    values: tuple | list = ()
    machine_copy: bool = True
    desktop: str | None = DEFAULT_DESKTOP
    desktop_made: bool = True
    files: tuple | list = (common_helper(),)


@dataclasses.dataclass(frozen=True)
class DryRun:
    """A link dry-run by the doctor in a world, then followed by the real
    handler there."""
    name: str
    url: str
    report: list
    exit_code: int = 0
    files: tuple | list = (launcher(), common_helper())
    desktop: str | None = DEFAULT_DESKTOP
    desktop_made: bool = True
    start_dir: str = DEFAULT_START_DIR
    browser: bool = False


@dataclasses.dataclass(frozen=True)
class LogRun:
    """The real handler follows `url` through the request starter, with no
    request log before it; then the doctor shows the log's last record."""
    name: str
    url: str
    report: list
    files: tuple | list = (launcher(), common_helper())


@dataclasses.dataclass(frozen=True)
class Command:
    """The doctor run with `args` and nothing laid out."""
    name: str
    args: list
    report: list
    exit_code: int


# -- the installation checks --------------------------------------------------

CHECK_TITLE = "quillarch-doctor: 설치 점검 / installation check"
RUN_INSTALLER = "    해결 / fix: 설치 프로그램을 다시 실행하십시오 / run the installer again"
RUN_REGISTER_HERE = ("    해결 / fix: 이 폴더에서 register.cmd 를 실행하십시오 / run "
                     "register.cmd in this folder: " + INSTALL_DIR)
RUN_REGISTER_MOVED = ("    해결 / fix: 처리기가 지금 있는 폴더에서 register.cmd 를 "
                      "실행하십시오 / run register.cmd from the folder the "
                      "handler now lies in")
RUN_EITHER = ("    해결 / fix: 설치 프로그램을 실행하거나, 처리기가 있는 폴더에서 "
              "register.cmd 를 실행하십시오 / run the installer, or "
              "register.cmd from the folder the handler lies in")
FIX_DESKTOP = (
    r"    해결 / fix: HKEY_CURRENT_USER\Software\Microsoft\Windows"
    r"\CurrentVersion\Explorer\Shell Folders 키의 Desktop 값을 바탕 화면 폴더의 "
    r"전체 경로(예: C:\Users\<이름>\Desktop)로 설정하십시오. Windows 는 다음 "
    r"로그인 때 이 값을 다시 씁니다 / set the value Desktop of the key "
    r"HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Explorer"
    r"\Shell Folders to the Desktop folder's full path (e.g. "
    r"C:\Users\<name>\Desktop); Windows writes it again at the next sign-in")
REGISTERED_COMMAND = (r'"C:\Program Files\Quill & Arch\URL handler'
                      r'\quillarch-url-handler.exe" "%1"')
INSTALLER_COMMAND = ('"' + INSTALLER_DIR + "\\" + PROGRAM_NAME + '" "%1"')
SHOWN_INSTALLER_COMMAND = (r'"%USERPROFILE%\AppData\Local\Programs'
                           r'\quillarch-url-handler\quillarch-url-handler.exe"'
                           ' "%1"')

THIS_RELEASE = ("[정상 / OK] 프로그램 / program: 이 릴리스의 처리기 / this "
                "release's handler: quillarch-url-handler 1.1.0.0")

# The healthy report of a ZIP copy, line by line; a broken installation
# changes some.
HEALTHY = {
    "scheme": ["[정상 / OK] quillarch: 링크 등록 / quillarch: link registration: "
               "현재 사용자 / the current user"],
    "default_value": ['[정상 / OK] 기본값 / default value: "URL:quillarch"'],
    "url_protocol": ['[정상 / OK] URL Protocol 값 / URL Protocol value: ""'],
    "open_command": ["[정상 / OK] 열기 명령 / open command: " + REGISTERED_COMMAND],
    "program": [THIS_RELEASE],
    "installation": ["[정상 / OK] 설치 방식 / installation: ZIP 패키지에서 풀어 놓은 "
                     "복사본 / a copy unpacked from the ZIP package "
                     "(register.cmd beside the program): " + INSTALL_DIR],
    "shell": ["[정상 / OK] 셸이 여는 명령 / the shell's open command: " +
              REGISTERED_COMMAND],
    "system_drive": ["[정상 / OK] 시스템 드라이브 / system drive: C:"],
    "desktop": [r"[정상 / OK] 바탕 화면 폴더 / Desktop folder: C:\e2e\Desktop"],
    "common_helper": [r"[정상 / OK] 공용 도우미 / common helper: "
                      r"C:\TORVA\COMMON\launchaid_v3019.exe"],
    # Each case starts without a request log.
    "last_run": ["마지막 실행 / last run:",
                 "    기록된 실행이 없습니다 / none in the request log"],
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


def command(data: str | None) -> Value:
    return Value(USER_SCHEME + r"\shell\open\command", "", data)


# The scheme as an administrator's installation writes it, for the machine.
MACHINE_REGISTRATION = [
    Value(MACHINE_SCHEME, "", "URL:quillarch"),
    Value(MACHINE_SCHEME, "URL Protocol", ""),
    Value(MACHINE_SCHEME + r"\shell\open\command", "", REGISTERED_COMMAND),
]


def installer_registration(folder: str, machine: bool = False) -> list:
    """What packaging/installer.nsi writes for the user (or, with /AllUsers,
    for the machine): the scheme, as register.cmd does, and the uninstall
    entry."""
    scheme = MACHINE_SCHEME if machine else USER_SCHEME
    entry = MACHINE_UNINSTALL_ENTRY if machine else UNINSTALL_ENTRY
    return [
        Value(scheme, "", "URL:quillarch"),
        Value(scheme, "URL Protocol", ""),
        Value(scheme + r"\shell\open\command", "",
              '"%s\\%s" "%%1"' % (folder, PROGRAM_NAME)),
        Value(entry, "DisplayName", "quillarch URL launch handler"),
        Value(entry, "DisplayVersion", "1.1.0"),
        Value(entry, "Publisher", "Quillarch"),
        Value(entry, "InstallLocation", folder),
        Value(entry, "UninstallString", '"%s\\uninstall.exe"' % folder),
        Value(entry, "QuietUninstallString",
              '"%s\\uninstall.exe" /S' % folder),
        Value(entry, "NoModify", 1),
        Value(entry, "NoRepair", 1),
    ]


SHELL_USER_ONLY = [
    "[문제 / PROBLEM] 셸이 여는 명령 / the shell's open command: 셸이 찾지 "
    "못합니다: 현재 사용자에게만 된 등록을 읽지 않습니다 (Wine 처럼) / the shell "
    "finds none: it does not read a registration for the current user alone "
    "(as Wine does not)",
    r"    해결 / fix: HKEY_CURRENT_USER\Software\Classes\quillarch 키를 "
    r"HKEY_LOCAL_MACHINE\Software\Classes\quillarch 로 복사하십시오 (관리자 권한 "
    r"필요) / copy the key HKEY_CURRENT_USER\Software\Classes\quillarch to "
    r"HKEY_LOCAL_MACHINE\Software\Classes\quillarch (administrator rights "
    r"needed)"]
NOT_THIS_HANDLER = ["[문제 / PROBLEM] 프로그램 / program: 이 링크 처리기가 아닙니다 / "
                    "not this link handler", RUN_REGISTER_HERE]
NOT_THIS_RELEASE = ["[문제 / PROBLEM] 프로그램 / program: 버전 정보는 이 릴리스의 "
                    "것이지만 파일은 이 릴리스의 처리기가 아닙니다 (이미지가 다름) / "
                    "the version text is this release's, but the file is not "
                    "this release's handler (its image differs): "
                    "quillarch-url-handler 1.1.0.0", RUN_REGISTER_HERE]
# The subject of the throwaway signer's certificate, as the system names it.
SIGNED_BY_TEST_SIGNER = ("[정보 / INFO] 서명 / signature: 서명자 (신뢰 여부는 "
                         "확인하지 않음) / signed by (its trust is not "
                         'checked): "Quillarch test signer"')
UNQUOTED = ("[문제 / PROBLEM] 열기 명령 / open command: 프로그램 경로와 %1 이 각각 "
            "따옴표로 묶여 공백으로 나뉘어 있지 않습니다 / the program path and %1 "
            "are not each in quotes with a blank between them: ")
SHELL_OK = "[정상 / OK] 셸이 여는 명령 / the shell's open command: "
MACHINE_SCHEME_OK = ("[정상 / OK] quillarch: 링크 등록 / quillarch: link "
                     "registration: 컴퓨터 전체 / the machine")
MACHINE_INSTALLER_COMMAND = (r'"C:\Program Files\quillarch-url-handler'
                             r'\quillarch-url-handler.exe" "%1"')

INSTALLATIONS = [
    Installation(
        "a ZIP copy registered by register.cmd, the key copied to the "
        "machine for Wine's shell", report(), exit_code=0),
    Installation(
        "a ZIP copy as Wine's shell sees it: registered for the user alone",
        report(shell=SHELL_USER_ONLY), machine_copy=False),
    Installation(
        "the scheme registered for the machine alone",
        report(scheme=["[정상 / OK] quillarch: 링크 등록 / quillarch: link "
                       "registration: 컴퓨터 전체 / the machine"]),
        exit_code=0, registered=False, values=MACHINE_REGISTRATION),
    Installation(
        "an installer copy: its uninstall entry names the folder",
        report(open_command=["[정상 / OK] 열기 명령 / open command: " +
                             SHOWN_INSTALLER_COMMAND],
               installation=["[정상 / OK] 설치 방식 / installation: 설치 프로그램으로 "
                             "설치됨 / by the installer (its uninstall entry "
                             "names this folder): %USERPROFILE%\\AppData\\Local"
                             "\\Programs\\quillarch-url-handler"],
               shell=[SHELL_OK + SHOWN_INSTALLER_COMMAND]),
        exit_code=0, kind="installer", folder=INSTALLER_DIR),
    Installation(
        "an installer copy for all users: the machine's uninstall entry "
        "names the folder",
        report(scheme=[MACHINE_SCHEME_OK],
               open_command=["[정상 / OK] 열기 명령 / open command: " +
                             MACHINE_INSTALLER_COMMAND],
               installation=["[정상 / OK] 설치 방식 / installation: 설치 프로그램으로 "
                             "모든 사용자에게 설치됨 / by the installer, for all "
                             "users (its uninstall entry under "
                             "HKEY_LOCAL_MACHINE names this folder): " +
                             MACHINE_INSTALLER_DIR],
               shell=[SHELL_OK + MACHINE_INSTALLER_COMMAND]),
        exit_code=0, kind="machine installer", folder=MACHINE_INSTALLER_DIR,
        machine_copy=False),
    Installation(
        "an installer copy for all users whose program is gone: run the "
        "installer again for all users",
        report(scheme=[MACHINE_SCHEME_OK],
               open_command=["[정상 / OK] 열기 명령 / open command: " +
                             MACHINE_INSTALLER_COMMAND],
               program=["[문제 / PROBLEM] 프로그램 / program: 파일이 없습니다 / "
                        "the file is missing",
                        "    해결 / fix: 관리자 권한으로 설치 프로그램을 /AllUsers 로 "
                        "다시 실행하십시오 / run the installer again with "
                        "/AllUsers, as an administrator"],
               installation=[],
               shell=[SHELL_OK + MACHINE_INSTALLER_COMMAND]),
        kind="machine installer", folder=MACHINE_INSTALLER_DIR, program=None,
        machine_copy=False),
    Installation(
        "an installer copy without its URL Protocol value: run the installer",
        report(url_protocol=["[문제 / PROBLEM] URL Protocol 값 / URL Protocol "
                             "value: 값이 없습니다 / missing", RUN_INSTALLER],
               open_command=["[정상 / OK] 열기 명령 / open command: " +
                             SHOWN_INSTALLER_COMMAND],
               installation=["[정상 / OK] 설치 방식 / installation: 설치 프로그램으로 "
                             "설치됨 / by the installer (its uninstall entry "
                             "names this folder): %USERPROFILE%\\AppData\\Local"
                             "\\Programs\\quillarch-url-handler"],
               shell=[SHELL_OK + SHOWN_INSTALLER_COMMAND]),
        kind="installer", folder=INSTALLER_DIR,
        values=[Value(USER_SCHEME, "URL Protocol", None)]),
    Installation(
        "a ZIP copy without its URL Protocol value: run register.cmd there",
        report(url_protocol=[
            "[문제 / PROBLEM] URL Protocol 값 / URL Protocol value: 값이 없습니다 / "
            "missing", RUN_REGISTER_HERE]),
        values=[Value(USER_SCHEME, "URL Protocol", None)]),
    Installation(
        "a moved ZIP copy: run register.cmd where it lies now",
        report(program=["[문제 / PROBLEM] 프로그램 / program: 파일이 없습니다 / "
                        "the file is missing", RUN_REGISTER_MOVED],
               installation=[]),
        moved=True),
    Installation(
        "a ZIP copy below the profile, the Desktop there too, in other "
        "letters: shown as %USERPROFILE%",
        report(open_command=[
            "[정상 / OK] 열기 명령 / open command: "
            r'"%USERPROFILE%\AppData\Local\Quillarch\quillarch-url-handler.exe"'
            ' "%1"'],
            installation=["[정상 / OK] 설치 방식 / installation: ZIP 패키지에서 "
                          "풀어 놓은 복사본 / a copy unpacked from the ZIP "
                          "package (register.cmd beside the program): "
                          r"%USERPROFILE%\AppData\Local\Quillarch"],
            shell=[SHELL_OK +
                   r'"%USERPROFILE%\AppData\Local\Quillarch\quillarch-url-handler'
                   r'.exe" "%1"'],
            desktop=[r"[정상 / OK] 바탕 화면 폴더 / Desktop folder: "
                     r"%USERPROFILE%\Desktop"]),
        exit_code=0, folder=PROFILE + r"\AppData\Local\Quillarch",
        desktop="C:\\USERS\\" + WINE_USER.upper() + "\\Desktop",
        desktop_made=False,
        files=[UnlinkedFolder(PROFILE + r"\Desktop"), common_helper()]),
    Installation(
        "a Desktop value with a trailing backslash", report(), exit_code=0,
        desktop="C:\\e2e\\Desktop\\"),

    Installation(
        "no registration at all", registered=False,
        report=[CHECK_TITLE,
                "[문제 / PROBLEM] quillarch: 링크 등록 / quillarch: link "
                "registration: 등록되어 있지 않습니다 / not registered",
                RUN_EITHER] +
        HEALTHY["system_drive"] + HEALTHY["desktop"] +
        HEALTHY["common_helper"] + HEALTHY["last_run"]),
    Installation(
        "an unquoted command",
        report(open_command=[
            UNQUOTED + r"C:\Program Files\Quill & Arch\URL handler"
            r"\quillarch-url-handler.exe %1", RUN_EITHER],
            program=[], installation=[],
            shell=[SHELL_OK + r"C:\Program Files\Quill & Arch\URL handler"
                   r"\quillarch-url-handler.exe %1"]),
        values=[command(r"C:\Program Files\Quill & Arch\URL handler"
                        r"\quillarch-url-handler.exe %1")]),
    Installation(
        "the program quoted, the link not",
        report(open_command=[
            UNQUOTED + r'"C:\Program Files\Quill & Arch\URL handler'
            r'\quillarch-url-handler.exe" %1', RUN_EITHER],
            program=[], installation=[],
            shell=[SHELL_OK + r'"C:\Program Files\Quill & Arch\URL handler'
                   r'\quillarch-url-handler.exe" %1']),
        values=[command(r'"C:\Program Files\Quill & Arch\URL handler'
                        r'\quillarch-url-handler.exe" %1')]),
    Installation(
        "no open command",
        report(open_command=[
            "[문제 / PROBLEM] 열기 명령 / open command: 값이 없습니다 / missing",
            RUN_EITHER], program=[], installation=[], shell=[]),
        values=[command(None)]),
    Installation(
        "no default value",
        report(default_value=[
            "[문제 / PROBLEM] 기본값 / default value: 값이 없습니다 / missing",
            RUN_REGISTER_HERE]),
        values=[Value(USER_SCHEME, "", None)]),
    Installation(
        "the program missing: the folder emptied after registering",
        report(program=["[문제 / PROBLEM] 프로그램 / program: 파일이 없습니다 / "
                        "the file is missing", RUN_REGISTER_MOVED],
               installation=[]),
        program=None),
    # The program is told by its image digest, which signing leaves alone;
    # a copy of the version resource, or a changed byte, is not the handler.
    Installation(
        "this release's handler, signed", report(program=[
            THIS_RELEASE, SIGNED_BY_TEST_SIGNER]),
        exit_code=0, program="signed handler"),
    Installation(
        "not this release's handler: one byte of it changed",
        report(program=NOT_THIS_RELEASE, installation=[]),
        program="changed handler"),
    Installation(
        "not this release's handler: another program with a copy of its "
        "version resource",
        report(program=NOT_THIS_RELEASE, installation=[]), program="stand-in"),
    Installation(
        "not this handler: a program without a version resource",
        report(program=NOT_THIS_HANDLER, installation=[]),
        program="recorder"),
    Installation(
        "not this handler: another program's version resource",
        report(program=NOT_THIS_HANDLER, installation=[]), program="doctor"),
    Installation(
        "the shell runs another program than the registry names",
        report(shell=[
            "[문제 / PROBLEM] 셸이 여는 명령 / the shell's open command: 레지스트리의 "
            "열기 명령과 다릅니다 / not the registry's open command: "
            r'"C:\Old\quillarch-url-handler.exe" "%1"', RUN_REGISTER_HERE]),
        machine_copy=False,
        values=[Value(MACHINE_SCHEME + r"\shell\open\command", "",
                      r'"C:\Old\quillarch-url-handler.exe" "%1"')]),
    Installation(
        "no Desktop value",
        report(desktop=["[문제 / PROBLEM] 바탕 화면 폴더 / Desktop folder: "
                        "레지스트리에 값이 없습니다 / no value in the registry",
                        FIX_DESKTOP]),
        desktop=None),
    Installation(
        "a Desktop value not given in full",
        report(desktop=["[문제 / PROBLEM] 바탕 화면 폴더 / Desktop folder: "
                        '전체 경로가 아닙니다 / not a full path (a drive, ":" and '
                        r'"\", or \\server\share): Desk', FIX_DESKTOP]),
        desktop="Desk"),
    Installation(
        "a Desktop value naming a missing folder",
        report(desktop=["[문제 / PROBLEM] 바탕 화면 폴더 / Desktop folder: "
                        "폴더가 없습니다 / the folder does not exist: "
                        r"C:\e2e\Desktop", FIX_DESKTOP]),
        desktop_made=False),
    Installation(
        "a Desktop value naming a file",
        report(desktop=["[문제 / PROBLEM] 바탕 화면 폴더 / Desktop folder: "
                        "폴더가 없습니다 / the folder does not exist: "
                        r"C:\e2e\Desktop", FIX_DESKTOP]),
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


# A refused request is not split into fields.
NO_FIELDS = fields(launcher_dir="", required_version="", info_file="",
                   command="")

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
NOTHING_STARTS = "요약 / summary: 시작될 도우미가 없습니다 / no helper would start"
HELPER_STARTS = "요약 / summary: 도우미가 시작됩니다 / a helper would start"
NO_PROBLEMS = "요약 / summary: 문제 없음 / no problems found"
ONE_RECORD = "요약 / summary: 기록 1개를 보임 / 1 record shown"
# The handler's pauses before a game starts: after the first link spec, and
# before the game.
GAME_PAUSES = ["대기 / pause: 500 ms", "대기 / pause: 500 ms"]
BROWSER_FOLDER = ("(브라우저가 처리기를 시작하는 폴더 / the folder the browser starts "
                  "the handler in)")
REFUSED_URL_BOX = ('메시지 상자 / message box: caption "잘못된 접근입니다22.", text "" '
                   "(뜻 / meaning: no text; the caption says: Wrong access.22)")
WRONG_ACCESS_BOX = ('메시지 상자 / message box: caption "Error1", text "잘못된 '
                    '접근입니다." (뜻 / meaning: Wrong access.)')
NOT_INSTALLED_BOX = ('메시지 상자 / message box: caption "Error1", text '
                     '"Quillarch 런처를 설치해 주세요. Err:6" (뜻 / meaning: Please '
                     'install the Quillarch launcher. Err:6)')
PATCH_EXEC_BOX = ('메시지 상자 / message box: caption "Error", text "Quillarch '
                  '런처를 설치해 주세요. Err:5 - 2" (뜻 / meaning: Please install '
                  'the Quillarch launcher. Err:5 - 2)')
WHY_REFUSED_BYTE = ("이유 / why: 디코딩한 바이트 가운데 링크에 올 수 없는 것(제어 문자, "
                    "0x7F, 따옴표)이 있습니다 / a decoded byte that no link "
                    "carries (a control byte, 0x7F or a quote)")
WHY_START_FAILED = ("이유 / why: 시스템이 프로그램을 시작하지 않습니다 (파일이 없거나 "
                    "폴더입니다) / the system does not start the program (it is "
                    "missing, or a folder)")
NOT_STARTED = "    시작되지 않음 / not started"


def helper_start(program: str, params: str, cwd: str | None) -> list:
    """A start as printed; `cwd` None: the folder the browser starts the
    handler in, which the handler's code has not changed."""
    return ['도우미 시작 / helper start: "%s"' % program,
            '    명령줄 / command line: "%s"' % params,
            "    작업 폴더 / working directory: " +
            (BROWSER_FOLDER if cwd is None else '"%s"' % cwd)]


# The demo's installation (tests/e2e/demo.py): the launcher and its info
# file, the Desktop and the start directory below C:\Users\demo, which is no
# profile of this prefix's user and so is shown as it is.
DEMO_URL = ("quillarch:/?%5CQuillarch%5CLauncher,205,launcher.ini,,startgame,"
            "level%207,alpha%20bravo%20charlie%20delta%20Example.url,")
DEMO_INFO = r"C:\Quillarch\Launcher\launcher.ini"
DEMO_FILES = [
    Ini(DEMO_INFO, {"INFO": {
        "Version": "205", "PatchExec": r"bin\patcher.exe",
        "SetupUrl": "http://example.test/launcher/setup.exe"}}),
    Helper(r"C:\Quillarch\Launcher\bin\patcher.exe"), common_helper()]
DEMO_WORLD = dict(files=DEMO_FILES, desktop=r"C:\Users\demo\Desktop",
                  start_dir=r"C:\Users\demo")
DEMO_FIELDS = fields(launcher_dir=r"\Quillarch\Launcher",
                     info_file="launcher.ini", argument="level 7",
                     link_spec_1="alpha bravo charlie delta Example.url")
DEMO_GATE = [
    r'바탕 화면 폴더 / Desktop folder: "C:\Users\demo\Desktop"',
    r'파일 찾기 / find: "C:\Quillarch\Launcher\launcher.ini" 있음 / found',
    r'값 읽기 / read: [INFO/Version] "C:\Quillarch\Launcher\launcher.ini" = '
    r'"205"',
    r'값 읽기 / read: [INFO/PatchExec] "C:\Quillarch\Launcher\launcher.ini" = '
    r'"bin\patcher.exe"',
]
DEMO_DESKTOP = [
    r'바탕 화면 폴더 / Desktop folder: "C:\Users\demo\Desktop"',
    r'작업 폴더 / working directory: "C:\Users\demo\Desktop"',
]

HOSTILE_LINK = r"a;b;c;d;..\..\Startup\evil.lnk bravo charlie delta Example.url"
# Links and an info file made to redraw a terminal (clear it, move the
# cursor home) and print a healthy line of their own.
FORGED_LINK = PREFIX + "\x1b[2J\x1b[H[정상 / OK] all fine"
FORGED_LINK_SHOWN = r"quillarch:/?<1B>[2J<1B>[H[정상 / OK] all fine"
BROKEN_LINES_LINK = PREFIX + 'a\r\n[OK]\x07"b\\'
BROKEN_LINES_SHOWN = 'quillarch:/?a<0D><0A>[OK]<07><22>b\\'
FORGED_PATCH_EXEC = '\x1b[2J\x1b[H"ok"\x07 bin\\patch.exe'

DRY_RUNS = [
    DryRun(
        "the demo's link: the shortcut created, then the game",
        DEMO_URL, browser=True, **DEMO_WORLD, report=DEMO_FIELDS + DEMO_GATE +
        DEMO_DESKTOP + [
            r'파일 찾기 / find: "C:\Users\demo\Desktop\Example.url" 없음 / none',
        ] + helper_start(COMMON_HELPER,
                         "11 alpha;bravo;charlie;delta;Example.url",
                         r"C:\Users\demo\Desktop") + GAME_PAUSES +
        helper_start(r"C:\Quillarch\Launcher\bin\patcher.exe",
                     "100 level,7", r"C:\Users\demo\Desktop")),
    DryRun(
        "the demo's link with the shortcut there: only the game",
        DEMO_URL, **dict(DEMO_WORLD, files=DEMO_FILES + [
            Shortcut("Example.url", desktop=r"C:\Users\demo\Desktop")]),
        report=DEMO_FIELDS + DEMO_GATE + DEMO_DESKTOP + [
            r'파일 찾기 / find: "C:\Users\demo\Desktop\Example.url" 있음 / '
            'found',
            "이유 / why: 바탕 화면이 이미 요청대로입니다: 바로 가기가 있거나 지울 것이 "
            "없습니다 / the Desktop is already as asked: the shortcut is "
            'there, or there is nothing to delete: "Example.url"',
        ] + GAME_PAUSES + helper_start(r"C:\Quillarch\Launcher\bin\patcher.exe",
                                       "100 level,7", r"C:\Users\demo\Desktop")),
    DryRun(
        "the Desktop in the user's profile: shown as %USERPROFILE%",
        request(command="startgame", argument="level 7",
                link_spec_1="alpha bravo charlie delta Example.url"),
        desktop=PROFILE + r"\Desktop", desktop_made=False,
        files=[UnlinkedFolder(PROFILE + r"\Desktop"), launcher(),
               common_helper()],
        report=fields(argument="level 7",
                      link_spec_1="alpha bravo charlie delta Example.url") + [
            r'바탕 화면 폴더 / Desktop folder: "%USERPROFILE%\Desktop"'] +
        SAMPLE_INFO_READS + [
            r'바탕 화면 폴더 / Desktop folder: "%USERPROFILE%\Desktop"',
            r'작업 폴더 / working directory: "%USERPROFILE%\Desktop"',
            r'파일 찾기 / find: "%USERPROFILE%\Desktop\Example.url" 없음 / none',
        ] + helper_start(COMMON_HELPER,
                         "11 alpha;bravo;charlie;delta;Example.url",
                         r"%USERPROFILE%\Desktop") + GAME_PAUSES +
        helper_start(r"C:\Games\Sample\bin\patch.exe", "100 level,7",
                     r"%USERPROFILE%\Desktop")),
    # Refused before its Desktop check, the link still enters the Desktop as
    # that check would have: the game starts there.
    DryRun(
        "';' in a link token: the wrong-access box, then the game on the "
        "Desktop",
        request(command="startgame", argument="level 7",
                link_spec_1=HOSTILE_LINK),
        report=fields(argument="level 7", link_spec_1=HOSTILE_LINK) +
        SAMPLE_GATE + [
            GATE_DESKTOP,
            r'작업 폴더 / working directory: "C:\e2e\Desktop"',
            WRONG_ACCESS_BOX,
            '이유 / why: 링크 토큰에 세미콜론(;)이 있습니다 / a link token holds a '
            r'";": "a;b;c;d;..\..\Startup\evil.lnk"',
        ] + GAME_PAUSES + helper_start(r"C:\Games\Sample\bin\patch.exe",
                                       "100 level,7", r"C:\e2e\Desktop")),
    DryRun(
        "a tab in the argument: the refused-URL box and nothing else",
        PREFIX + "%5CGames%5CSample,205,info.ini,,startgame,level%097,"
        "alpha%20bravo%20charlie%20delta%20Example.url",
        exit_code=1,
        report=NO_FIELDS + [REFUSED_URL_BOX, WHY_REFUSED_BYTE, NOTHING_STARTS]),
    DryRun(
        "a cut % escape at the end: the refused-URL box",
        PREFIX + "%5CGames%5CSample,205,info.ini,,startgame,x%4",
        exit_code=1,
        report=NO_FIELDS + [
            REFUSED_URL_BOX,
            "이유 / why: 잘린 % 이스케이프가 있습니다 (% 뒤에 두 바이트가 없음) / a "
            "cut % escape: fewer than two bytes after a %",
            NOTHING_STARTS]),
    DryRun(
        "a link forged to clear the screen and print an OK line: escaped",
        FORGED_LINK, exit_code=1, files=[],
        report=[DRY_RUN_TITLE, '링크 / link: "%s"' % FORGED_LINK_SHOWN] +
        NO_FIELDS[1:] + [REFUSED_URL_BOX, WHY_REFUSED_BYTE, NOTHING_STARTS]),
    DryRun(
        "a link holding CR, LF, BEL, a quote and a last backslash: escaped",
        BROKEN_LINES_LINK, exit_code=1, files=[],
        report=[DRY_RUN_TITLE, '링크 / link: "%s"' % BROKEN_LINES_SHOWN] +
        NO_FIELDS[1:] + [REFUSED_URL_BOX, WHY_REFUSED_BYTE, NOTHING_STARTS]),
    DryRun(
        "an info file forged to clear the screen: its value escaped",
        request(command="startgame", argument="x"),
        exit_code=1,
        files=[launcher(patch_exec=FORGED_PATCH_EXEC, helper=False),
               common_helper()],
        report=fields(argument="x") + [GATE_DESKTOP] + SAMPLE_INFO_READS[:2] + [
            r'값 읽기 / read: [INFO/PatchExec] "C:\Games\Sample\info.ini" = '
            r'"<1B>[2J<1B>[H<22>ok<22><07> bin\patch.exe"',
            PATCH_EXEC_BOX,
            "이유 / why: PatchExec 이 런처 폴더 안의 .exe 가 아닙니다 / PatchExec "
            "is not an .exe inside the launcher folder",
            NOTHING_STARTS]),
    DryRun(
        "fewer than six fields: nothing at all",
        PREFIX + "%5CGames%5CSample,205,info.ini,,startgame",
        exit_code=1,
        report=fields() + [
            "이유 / why: 필드가 여섯 개보다 적어 아무 표시 없이 끝납니다 (처음 빠진 "
            "필드) / fewer than six fields: the handler ends without a word "
            '(the first one missing): "argument"',
            NOTHING_STARTS]),
    DryRun(
        "no Desktop value: the shortcut is not looked up, the game starts "
        "where it was started",
        request(command="startgame", argument="level 7",
                link_spec_1="alpha bravo charlie delta Example.url"),
        desktop=None,
        report=fields(argument="level 7",
                      link_spec_1="alpha bravo charlie delta Example.url") +
        [GATE_NO_DESKTOP] + SAMPLE_INFO_READS + [
            GATE_NO_DESKTOP,
            "이유 / why: 레지스트리에 바탕 화면 값이 없어 바로 가기를 찾지도 보내지도 "
            "않습니다 / no Desktop value in the registry, so no shortcut is "
            "looked up or sent"] +
        GAME_PAUSES + helper_start(r"C:\Games\Sample\bin\patch.exe",
                                   "100 level,7", None)),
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
            "이유 / why: 바탕 화면 폴더를 작업 폴더로 만들 수 없어 바로 가기를 찾지도 "
            "보내지도 않습니다 / the Desktop folder cannot be made the working "
            r'directory, so no shortcut is looked up or sent: "C:\e2e\Desktop"',
        ] + GAME_PAUSES + helper_start(r"C:\Games\Sample\bin\patch.exe",
                                       "100 level,7", None)),
    DryRun(
        "an outdated launcher: the update box, then its setup from the info "
        "file",
        request(required_version="300", command="startgame", argument="x"),
        files=[launcher(setup_url="http://example.test/setup.exe"),
               common_helper()],
        report=fields(required_version="300", argument="x") + SAMPLE_GATE + [
            '메시지 상자 / message box: caption "", text "런처가 업데이트 '
            '되었습니다. 재설치 해주세요." (뜻 / meaning: The launcher has been '
            'updated. Please reinstall it.)',
            "이유 / why: 설치된 런처의 버전이 링크가 요구하는 버전보다 낮습니다 / the "
            "installed launcher is older than the link requires",
            r'값 읽기 / read: [INFO/SetupUrl] "C:\Games\Sample\info.ini" = '
            '"http://example.test/setup.exe"',
        ] + helper_start(COMMON_HELPER, "110 http://example.test/setup.exe",
                         None)),
    DryRun(
        "a launcher inside the Desktop folder: the box of a launcher not "
        "installed, and its info file not looked for",
        request(launcher_dir=r"\e2e\Desktop\Sample", command="uninstgame",
                argument="game 1"),
        exit_code=1,
        files=[launcher(launcher_dir=r"\e2e\Desktop\Sample"),
               common_helper()],
        report=fields(launcher_dir=r"\e2e\Desktop\Sample",
                      command="uninstgame", argument="game 1") + [
            GATE_DESKTOP, NOT_INSTALLED_BOX,
            "이유 / why: 런처 폴더가 내려받은 파일이 저장되는 폴더(프로필, 다운로드, 문서, "
            "바탕 화면) 안에 있습니다 / the launcher folder lies where downloads "
            "land (a profile, Downloads, Documents, the Desktop)",
            NOTHING_STARTS]),
    DryRun(
        "a launcher in the public profile's Downloads folder: the box of a "
        "launcher not installed",
        request(launcher_dir=r"\Users\Public\Downloads\Sample",
                command="uninstgame", argument="game 1"),
        exit_code=1,
        files=[launcher(launcher_dir=r"\Users\Public\Downloads\Sample"),
               common_helper()],
        report=fields(launcher_dir=r"\Users\Public\Downloads\Sample",
                      command="uninstgame", argument="game 1") + [
            GATE_DESKTOP, NOT_INSTALLED_BOX,
            "이유 / why: 런처 폴더가 내려받은 파일이 저장되는 폴더(프로필, 다운로드, 문서, "
            "바탕 화면) 안에 있습니다 / the launcher folder lies where downloads "
            "land (a profile, Downloads, Documents, the Desktop)",
            NOTHING_STARTS]),
    DryRun(
        "no info file: the box of a launcher not installed",
        request(launcher_dir=r"\Games\None", command="startgame",
                argument="x"),
        exit_code=1,
        report=fields(launcher_dir=r"\Games\None", argument="x") + [
            GATE_DESKTOP,
            r'파일 찾기 / find: "C:\Games\None\info.ini" 없음 / none',
            NOT_INSTALLED_BOX,
            "이유 / why: 그 경로에 런처 정보 파일이 없습니다 / no launcher info file "
            "at that path",
            NOTHING_STARTS]),
    DryRun(
        "uninstgame whose helper is missing: nothing starts, and no box",
        request(command="uninstgame", argument="game 1"),
        exit_code=1,
        files=[launcher(helper=False), common_helper()],
        report=fields(command="uninstgame", argument="game 1") + SAMPLE_GATE +
        helper_start(r"C:\Games\Sample\bin\patch.exe", "14 game 1", None) + [
            NOT_STARTED, WHY_START_FAILED, NOTHING_STARTS]),
    DryRun(
        "startgame whose helper is missing: the launch-failed box",
        request(command="startgame", argument="x"),
        exit_code=1,
        files=[launcher(helper=False), common_helper()],
        report=fields(argument="x") + SAMPLE_GATE + ["대기 / pause: 500 ms"] +
        helper_start(r"C:\Games\Sample\bin\patch.exe", "100 x", None) + [
            NOT_STARTED,
            # The box's text holds a line break, shown as "\n".
            '메시지 상자 / message box: caption "오류", text "런처파일의 실행에 '
            '실패하였습니다.<0A>도우미 홈페이지에서 도움말을 확인 하여 주십시오." '
            "(뜻 / meaning: Starting the launcher file failed. Please see the "
            "help on the helper home page.)",
            WHY_START_FAILED, NOTHING_STARTS]),
]


# -- the request log ------------------------------------------------------------

LOG_TITLE = ("quillarch-doctor: 요청 기록: 최근 1개까지, 오래된 것부터 / request "
             "log: the last record")
LOG_FILE_LINE = (r'기록 파일 / log file: "%USERPROFILE%\AppData\Local'
                 r'\quillarch-url-handler\requests.log"')
# The record's time, which the run decides, is compared for its form only.
RECORD_TIME = re.compile(r"^기록 / record: \d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}$")
RECORD_LINE = "기록 / record: <time>"


def indented(lines: list) -> list:
    return ["    " + line for line in lines]


# A redacted record's link says what its "<n bytes>" stand for.
REDACTED_LINK = ("링크 (<n bytes> 는 기록하지 않은 n 바이트) / link (<n bytes>: n "
                 "bytes the log does not keep)")

LOG_RUNS = [
    LogRun(
        "a startgame with a shortcut, run through the request starter",
        request(command="startgame", argument="level 7",
                link_spec_1="alpha bravo charlie delta Example.url"),
        report=[LOG_TITLE, LOG_FILE_LINE, RECORD_LINE] + indented(
            ['%s: "%s"' % (REDACTED_LINK,
                           r"quillarch:/?%5CGames%5CSample,205,info.ini,,"
                           r"startgame,<7 bytes>,<5 bytes>%20<5 bytes>%20"
                           r"<7 bytes>%20<5 bytes>%20Example.url,")] +
            helper_start(COMMON_HELPER,
                         "11 <5 bytes>;<5 bytes>;<7 bytes>;<5 bytes>;"
                         "Example.url",
                         r"C:\e2e\Desktop") + GAME_PAUSES +
            helper_start(r"C:\Games\Sample\bin\patch.exe", "100 <7 bytes>",
                         r"C:\e2e\Desktop") +
            ["종료 코드 / exit code: 1"])),
    LogRun(
        "a ticket in a refused link shows as its length",
        request(reserved="RSV-A1B2C3", command="DeleteLink",
                argument="Old x.url") + ",AFTER-TKT7788",
        report=[LOG_TITLE, LOG_FILE_LINE, RECORD_LINE] + indented([
            '%s: "%s"' % (REDACTED_LINK,
                          r"quillarch:/?%5CGames%5CSample,205,info.ini,"
                          r"<10 bytes>,DeleteLink,Old%20x.url,,,<13 bytes>"),
            WRONG_ACCESS_BOX,
            "이유 / why: 지울 링크 이름에 공백이 있습니다 / the name of the link "
            'to delete holds a blank: "Old x.url"',
            "종료 코드 / exit code: 1"])),
    LogRun(
        "a link forged to clear the screen, refused",
        FORGED_LINK, files=[],
        report=[LOG_TITLE, LOG_FILE_LINE, RECORD_LINE] + indented([
            '%s: "%s"' % (REDACTED_LINK, FORGED_LINK_SHOWN), REFUSED_URL_BOX,
            WHY_REFUSED_BYTE, "종료 코드 / exit code: 1"])),
]


# -- the options ----------------------------------------------------------------

USAGE = [
    "사용법 / usage:",
    "    quillarch-doctor                   설치 점검 / check the installation",
    '    quillarch-doctor "<link>"          링크 시험 실행 (아무것도 시작하지 않음) / '
    "dry-run a quillarch: link (nothing is started)",
    "    quillarch-doctor --log [N]         요청 기록의 마지막 N개 (기본 10개) / the "
    "last N records of the request log (10 if not given)",
    "    quillarch-doctor --help | -h | /?  이 도움말 / this help",
    "    quillarch-doctor --version         버전 / the version",
    "종료 코드 / exit codes:",
    "    0  설치에 문제가 없음, 도우미가 시작됨, 기록을 보임 / the installation is "
    "well, a helper would start, the log was shown",
    "    1  설치에 문제가 있음, 시작될 도우미가 없음, 기록이 없음 / problems found, "
    "no helper would start, there is no log",
    "    2  잘못된 사용 / a usage error",
]

COMMANDS = [
    Command("--help", ["--help"], USAGE, 0),
    Command("/?", ["/?"], USAGE, 0),
    Command("-h", ["-h"], USAGE, 0),
    Command("--version", ["--version"], ["quillarch-doctor 1.1.0"], 0),
    Command("three arguments: a usage error", ["a", "b", "c"], USAGE, 2),
    Command("--log with a count that is no number: a usage error",
            ["--log", "ten"],
            ["--log 에는 1부터 99999까지의 정수를 씁니다 / --log takes a whole "
             'number from 1 to 99999: "ten"'] + USAGE, 2),
    Command("an unknown option: a usage error", ["--verbose"], USAGE, 2),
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
    # Every value is escaped: no control character may reach the terminal.
    controls = sorted({"%02x" % ord(c) for c in run.text
                       if (ord(c) < 0x20 and c != "\n") or
                       0x7F <= ord(c) <= 0x9F})
    if controls:
        run.problems.append("control characters in the output: " +
                            " ".join(controls))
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
        if value.data is None:
            data = "-"
        elif isinstance(value.data, int):
            data = "dword:%08x" % value.data
        else:
            data = reg_string(value.data)
        lines += ["[%s]" % value.key, "%s=%s" % (
            "@" if value.name == "" else reg_string(value.name), data)]
    return lines


def world_registry(desktop: str | None) -> list:
    """No quillarch scheme anywhere (a browser run of the request starter
    registers one for the machine), no uninstall entry, and the Desktop
    value in both keys, as the request starter sets it."""
    if desktop is None:
        shell, user_shell = "-", "-"
    else:
        shell, user_shell = reg_string(desktop), reg_expand(desktop)
    return ["[-%s]" % USER_SCHEME, "[-%s]" % MACHINE_SCHEME,
            "[-%s]" % UNINSTALL_ENTRY, "[-%s]" % MACHINE_UNINSTALL_ENTRY,
            "[%s]" % SHELL_FOLDERS, '"Desktop"=' + shell,
            "[%s]" % USER_SHELL_FOLDERS, '"Desktop"=' + user_shell]


def remove_log(session: e2e.Session) -> None:
    """The handler's request log of earlier runs goes: each case begins
    without one."""
    folder = e2e.windows_to_unix(session.prefix, LOG_FOLDER)
    if folder.exists():
        shutil.rmtree(folder)


def copy_to_machine(session: e2e.Session) -> None:
    """The user's scheme key, copied to the machine's classes."""
    done = subprocess.run(["wine", "reg", "copy", USER_SCHEME, MACHINE_SCHEME,
                           "/s", "/f"], env=session.env,
                          stdin=subprocess.DEVNULL, capture_output=True,
                          timeout=60)
    if done.returncode != 0:
        raise e2e.SessionError("reg copy failed (%d): %s" % (
            done.returncode, done.stderr.decode(errors="replace")[-300:]))


# A byte of the handler's code (its first section begins at 0x400).
CHANGED_BYTE = 0x800
RELEASE_TESTS = HERE.parent / "release"


_SIGNED_HANDLERS: dict = {}


def signed_handler(session: e2e.Session) -> Path:
    """The session's handler signed with a throwaway certificate
    (tests/release/make_test_certificate.sh), made once a run."""
    if session.handler in _SIGNED_HANDLERS:
        return _SIGNED_HANDLERS[session.handler]
    signed = session.log.parent / "signed-handler.exe"
    certificates = session.log.parent / "certificate"
    for stale in (signed, Path(str(signed) + ".part")):
        stale.unlink(missing_ok=True)
    for step in (["bash", str(RELEASE_TESTS / "make_test_certificate.sh"),
                  str(certificates)],
                 ["osslsigncode", "sign", "-pkcs12",
                  str(certificates / "signer.p12"), "-pass", "test password",
                  "-h", "sha256", "-in", str(session.handler),
                  "-out", str(signed) + ".part"]):
        done = subprocess.run(step, stdin=subprocess.DEVNULL,
                              capture_output=True, timeout=120)
        if done.returncode != 0:
            raise e2e.SessionError("signing the handler failed: %s" %
                                   (done.stdout + done.stderr).decode(
                                       errors="replace")[-300:])
    Path(str(signed) + ".part").rename(signed)
    _SIGNED_HANDLERS[session.handler] = signed
    return signed


def set_up(session: e2e.Session, case: Installation, register_cmd: Path,
           doctor: Path) -> None:
    session.prepare(Scenario(case.name, desktop=case.desktop,
                             desktop_made=case.desktop_made,
                             files=[*case.files, Folder(case.folder)]))
    remove_log(session)
    folder = e2e.windows_to_unix(session.prefix, case.folder)
    program = folder / PROGRAM_NAME
    shutil.copyfile(session.handler, program)
    import_registry(session, world_registry(case.desktop))
    if case.kind in ("installer", "machine installer"):
        if case.registered:
            import_registry(session, registry_lines(installer_registration(
                case.folder, machine=case.kind == "machine installer")))
    elif case.kind == "zip":
        shutil.copyfile(register_cmd, folder / "register.cmd")
        if case.registered:
            # As a user runs it from the unpacked folder; "< nul" answers its
            # closing pause.
            done = subprocess.run(["wine", r"C:\windows\system32\cmd.exe",
                                   "/c", "register.cmd"],
                                  cwd=folder, env=session.env,
                                  stdin=subprocess.DEVNULL,
                                  capture_output=True, timeout=60)
            if done.returncode != 0:
                said = done.stdout + done.stderr
                raise e2e.SessionError("register.cmd failed (%d): %s" % (
                    done.returncode,
                    said.decode(e2e.CODE_PAGE, errors="replace")[-300:]))
    else:
        raise e2e.SessionError("unknown kind of copy %r" % case.kind)
    if case.program is None:
        program.unlink()
    elif case.program == "signed handler":
        shutil.copyfile(signed_handler(session), program)
    elif case.program == "changed handler":
        changed = bytearray(session.handler.read_bytes())
        changed[CHANGED_BYTE] ^= 0x01
        program.write_bytes(changed)
    elif case.program == "stand-in":
        shutil.copyfile(session.tools / "handler-stand-in.exe", program)
    elif case.program == "recorder":
        shutil.copyfile(session.tools / "recording-helper.exe", program)
    elif case.program == "doctor":
        shutil.copyfile(doctor, program)
    elif case.program != "handler":
        raise e2e.SessionError("unknown program %r" % case.program)
    if case.moved:
        # Moved out of the folder the scheme names, register.cmd with it.
        shutil.rmtree(folder)
    if case.values:
        import_registry(session, registry_lines(case.values))
    if case.machine_copy and case.registered:
        copy_to_machine(session)


# ---------------------------------------------------------------------------
# Comparing a dry run with the real handler

_QUOTED = r'"([^"]*)"'
_BOX = re.compile(r"^(?:    )*메시지 상자 / message box: caption " + _QUOTED +
                  ", text " + _QUOTED + r" \(뜻 / meaning: [^\n]*\)$", re.M)
_START = re.compile(r"^도우미 시작 / helper start: " + _QUOTED + r"\n"
                    r"    명령줄 / command line: " + _QUOTED + r"\n"
                    r"    작업 폴더 / working directory: (?:" + _QUOTED + "|" +
                    re.escape(BROWSER_FOLDER) + ")"
                    r"(\n" + re.escape(NOT_STARTED) + ")?$", re.M)
_ESCAPE = re.compile(r"<([0-9A-F]{2})>")


def unescaped(text: str) -> str:
    """A value as the doctor prints it, read back: "<XX>" is the byte XX of
    the UTF-8 text, everything else (backslashes too) itself."""
    out = bytearray()
    at = 0
    while at < len(text):
        escape = _ESCAPE.match(text, at)
        if escape is None:
            out += text[at].encode("utf-8")
            at += 1
            continue
        out.append(int(escape.group(1), 16))
        at = escape.end()
    return out.decode("utf-8", errors="replace")


def as_handler_saw(text: str) -> str:
    """A path of the report as the handler used it: the profile folder put
    back."""
    return unescaped(text).replace(PROFILE_MARK, PROFILE)


def what_the_doctor_printed(case: DryRun, text: str) -> Scenario:
    """The real handler's run as the doctor's report tells it: the boxes,
    the helper starts that would not fail, and each start after every box
    printed before it."""
    events = [(m.start(), "box", m) for m in _BOX.finditer(text)] + \
        [(m.start(), "start", m) for m in _START.finditer(text)]
    boxes, starts, after = [], [], []
    for _, kind, match in sorted(events, key=lambda e: e[0]):
        if kind == "box":
            boxes.append(Box(unescaped(match.group(1)),
                             unescaped(match.group(2))))
        elif match.group(4) is None:
            cwd = case.start_dir if match.group(3) is None else \
                as_handler_saw(match.group(3))
            starts.append(Start(as_handler_saw(match.group(1)),
                                as_handler_saw(match.group(2)), cwd))
            after += [e2e.AfterBox(b, len(starts))
                      for b in range(1, len(boxes) + 1)]
    return Scenario(case.name, url=case.url, browser=case.browser,
                    desktop=case.desktop, desktop_made=case.desktop_made,
                    start_dir=case.start_dir,
                    files=case.files, boxes=boxes, starts=starts,
                    after_boxes=after)


# ---------------------------------------------------------------------------
# One case


def with_summary(report: list) -> list:
    """An installation report with its summary line: as many problems as
    the report expected has fixes."""
    fixes = sum(1 for line in report if line.startswith("    해결 / fix: "))
    if fixes == 0:
        return report + [NO_PROBLEMS]
    return report + ["요약 / summary: 문제 %d개 / %d problem%s found" %
                     (fixes, fixes, "" if fixes == 1 else "s")]


def check_installation(session: e2e.Session, case: Installation,
                       options) -> tuple:
    set_up(session, case, options.register, options.doctor)
    run = run_doctor(session, DEFAULT_START_DIR, [])
    return run, None, doctor_problems(run, with_summary(case.report),
                                      case.exit_code)


def check_dry_run(session: e2e.Session, case: DryRun, options) -> tuple:
    session.prepare(Scenario(case.name, desktop=case.desktop,
                             desktop_made=case.desktop_made,
                             start_dir=case.start_dir, files=case.files))
    import_registry(session, world_registry(case.desktop))
    run = run_doctor(session, case.start_dir, [case.url])
    # The link itself comes right after the title (the escaping cases write
    # it out themselves).
    report = case.report
    if not report[1].startswith("링크 / link: "):
        report = report[:1] + ['링크 / link: "%s"' % case.url] + report[1:]
    if case.exit_code == 0:
        report = report + [HELPER_STARTS]
    problems = doctor_problems(run, report, case.exit_code)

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


def check_log(session: e2e.Session, case: LogRun, options) -> tuple:
    import_registry(session, world_registry(DEFAULT_DESKTOP))
    remove_log(session)
    # The handler's run itself is the scenarios' business; here it only has
    # to have ended and written its record.
    outcome = session.run(Scenario(case.name, url=case.url, files=case.files))
    run = run_doctor(session, DEFAULT_START_DIR, ["--log", "1"])
    problems = []
    if outcome.timed_out:
        problems.append("the handler's run did not end in time")
    for i, line in enumerate(run.lines):
        if RECORD_TIME.match(line):
            run.lines[i] = RECORD_LINE
    return run, outcome, problems + doctor_problems(
        run, case.report + [ONE_RECORD], 0)


# -- the request log on a volume that fills ----------------------------------
#
# A full disk cuts a record: the handler's write stops where the space ran
# out, and once there is space again the next record follows. The doctor
# must show every whole record with its own time, name the cut line as a
# damaged one, and show no run, box or failed start of it.

FULL_DISK_URL = request(command="startgame", argument="level 7",
                        link_spec_1="alpha bravo charlie delta Example.url")
# The volume: small enough to fill with a few records (tmpfs counts whole
# pages of 4 KB).
FULL_DISK_SIZE = "16k"
DAMAGED_LINE = re.compile(
    r'^손상된 줄 \(잘렸거나 읽을 수 없음\), 실행 기록이 아님 / a damaged line '
    r'\(cut short or unreadable\), no run: requests\.log:(\d+) "')
RECORD_TIME_OF = re.compile(r"^기록 / record: (.*)$")


@dataclasses.dataclass(frozen=True)
class FullDisk:
    name: str
    # "volume": a real volume that fills; "fixture": a log file laid out
    # here with the cut lines in it, then one run of the handler.
    kind: str


FULL_DISKS = [
    FullDisk("a log on a volume that fills and frees", "volume"),
    FullDisk("a log laid out with a cut record, one glued to an earlier "
             "handler's, then a run", "fixture"),
]

# What earlier handlers left after a full disk: a helper start cut short and
# the next run's record glued to it; then a record cut short with nothing
# after it yet.
CUT_START = (b"time=2026-12-19 09:30:06.000\tredacted=yes\tlink=quillarch:/?"
             b"%5CGames%5CSample,205,info.ini,,startgame,<1 byte>,\treason="
             b"pause\tms=500\treason=helper-start\tcode=100\tprogram=C:\\\\"
             b"Games\\\\Sample\\\\bin\\\\patch.exe\tline=100 <1")
FIXTURE_LOG = (CUT_START + b"time=2026-12-19 09:30:07.000\treason=wrong-"
               b"argument-count\tbox=Error1\ttext=x\texit=9\n" + CUT_START)


def whole_records(data: bytes) -> list:
    """The (line number, time) of every line of the log that is a whole
    record: it ends with check=<the number of bytes before that field>."""
    found = []
    for number, line in enumerate(data.split(b"\n"), 1):
        body, tab, last = line.rpartition(b"\t")
        if tab and re.fullmatch(rb"check=\d+", last) and \
                int(last[6:]) == len(body) and body.startswith(b"time="):
            found.append((number, body[5:].split(b"\t", 1)[0].decode()))
    return found


def handler_run(session: e2e.Session) -> list:
    outcome = session.run(Scenario("full disk", url=FULL_DISK_URL,
                                   files=[launcher(), common_helper()]))
    return ["a handler's run did not end in time"] if outcome.timed_out \
        else []


def fill(volume: Path) -> Path:
    """Fills the volume with a file of its own, up to its last byte."""
    filler = volume / "filler"
    with open(filler, "wb", buffering=0) as out:
        try:
            while True:
                out.write(b"f" * 4096)
        except OSError:
            pass
    return filler


def cut_by_a_full_disk(session: e2e.Session, volume: Path) -> tuple:
    """Runs the handler into the full volume until a record is cut; then
    frees it and runs the handler once more. The problems, the log, and how
    many records must be whole in it: every run's but the cut one's."""
    log = volume / "requests.log"
    problems = handler_run(session)
    if not log.is_file():
        return problems + ["the first run wrote no log"], b"", 0
    filler = fill(volume)
    for runs in range(2, 22):
        before = log.read_bytes()
        problems += handler_run(session)
        after = log.read_bytes()
        if not after.endswith(b"\n"):
            break
        if after == before:
            return problems + ["the full volume took no byte of a record "
                               "(%d bytes in the log): nothing was cut" %
                               len(after)], after, runs - 1
    else:
        return problems + ["20 runs and no record cut"], log.read_bytes(), 0
    print("      a record cut by the full volume: %d bytes written of it" %
          (len(after) - len(before)))
    filler.unlink()
    problems += handler_run(session)
    return problems, log.read_bytes(), runs


def full_disk_problems(run: DoctorRun, log: bytes, records: int) -> list:
    """The doctor's --log report of `log`, which must hold `records` whole
    records: each whole record with its own time, each other line named as
    damaged, and nothing of a damaged line shown as a run."""
    problems = list(run.problems)
    if run.exit_code != 0:
        problems.append("doctor's exit code: expected 0, got %s" %
                        run.exit_code)
    lines = log.split(b"\n")
    if lines and lines[-1] == b"":
        lines.pop()
    whole = whole_records(log)
    if len(whole) != records:
        problems.append("%d whole records in the log, not %d: a record was "
                        "lost to the line before it" % (len(whole), records))
    damaged = [n for n in range(1, len(lines) + 1)
               if n not in {number for number, _ in whole}]
    if not damaged:
        problems.append("the log holds no damaged line to report")
    if log.count(b"\n" + CUT_START[:5]) + log.startswith(CUT_START[:5]) != \
            len(lines):
        problems.append("a record does not begin a line of its own")
    times = [m.group(1) for m in map(RECORD_TIME_OF.match, run.lines) if m]
    if times != [time for _, time in whole]:
        problems.append("the records shown, by their times: %s; the log's "
                        "whole records: %s" % (times, [t for _, t in whole]))
    named = [int(m.group(1)) for m in map(DAMAGED_LINE.match, run.lines) if m]
    if named != damaged:
        problems.append("damaged lines named: %s; the log's: %s" %
                        (named, damaged))
    count = ("손상된 줄 %d개를 건너뜀 (실행 기록이 아님) / %d damaged line%s "
             "skipped (no run%s)" % (len(damaged), len(damaged),
                                     "" if len(damaged) == 1 else "s",
                                     "" if len(damaged) == 1 else "s"))
    summary = "요약 / summary: 기록 %d개를 보임 / %d record%s shown" % (
        len(whole), len(whole), "" if len(whole) == 1 else "s")
    if run.lines[-2:] != [count, summary]:
        problems.append("the last lines are not %r" % [count, summary])
    # Every run of these started its helpers: no failed start, no box.
    for line in run.lines:
        if "not started" in line or "message box" in line:
            problems.append("shown though no run had it: " + line)
    starts = sum("helper start" in line for line in run.lines)
    if starts != 2 * len(whole):
        problems.append("%d helper starts shown for %d records of two each" %
                        (starts, len(whole)))
    return problems


def check_full_disk(session: e2e.Session, case: FullDisk, options) -> tuple:
    import_registry(session, world_registry(DEFAULT_DESKTOP))
    remove_log(session)
    folder = e2e.windows_to_unix(session.prefix, LOG_FOLDER)
    problems = []
    if case.kind == "fixture":
        folder.mkdir(parents=True)
        (folder / "requests.log").write_bytes(FIXTURE_LOG)
        problems += handler_run(session)
        log = (folder / "requests.log").read_bytes()
        records = 1
    else:
        volume = (options.work / "full-disk-volume").resolve()
        volume.mkdir(parents=True, exist_ok=True)
        mounted = subprocess.run(["mount", "-t", "tmpfs", "-o",
                                  "size=" + FULL_DISK_SIZE, "tmpfs",
                                  str(volume)], capture_output=True, text=True)
        if mounted.returncode != 0:
            print("      SKIPPED: no tmpfs volume can be mounted here (%s); "
                  "the fixture case covers the cut lines" %
                  (mounted.stderr.strip() or "mount failed"), flush=True)
            return DoctorRun(0, b""), None, []
        try:
            folder.parent.mkdir(parents=True, exist_ok=True)
            folder.symlink_to(volume, target_is_directory=True)
            found, log, records = cut_by_a_full_disk(session, volume)
            problems += found
            run = run_doctor(session, DEFAULT_START_DIR, ["--log", "50"])
        finally:
            if folder.is_symlink():
                folder.unlink()
            subprocess.run(["umount", str(volume)], capture_output=True)
        return run, None, problems + full_disk_problems(run, log, records)
    run = run_doctor(session, DEFAULT_START_DIR, ["--log", "50"])
    return run, None, problems + full_disk_problems(run, log, records)


def check_command(session: e2e.Session, case: Command, options) -> tuple:
    session.prepare(Scenario(case.name))
    run = run_doctor(session, DEFAULT_START_DIR, case.args)
    return run, None, doctor_problems(run, case.report, case.exit_code)


def check_input_pipe(session: e2e.Session, case: str, options) -> tuple:
    """The installation check with its input a pipe that nobody writes and
    that is closed only after the doctor ended: a doctor that waited for
    Enter there would never end. Its report ends with its summary, and no
    line asks for Enter."""
    set_up(session, INSTALLATIONS[0], options.register, options.doctor)
    doctor = subprocess.Popen(
        ["wine", DOCTOR_PATH], cwd=e2e.windows_to_unix(session.prefix,
                                                       DEFAULT_START_DIR),
        env=session.env, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
        stderr=subprocess.DEVNULL)
    problems = []
    try:
        exit_code = doctor.wait(timeout=60)
    except subprocess.TimeoutExpired:
        doctor.kill()
        exit_code = doctor.wait()
        problems.append("the doctor did not end with its input an open pipe")
    finally:
        doctor.stdin.close()
    output = doctor.stdout.read()
    doctor.stdout.close()
    text = output.decode("utf-8", errors="replace")
    run = DoctorRun(exit_code, output, text=text, lines=text.splitlines())
    if not run.lines or run.lines[-1] != NO_PROBLEMS:
        problems.append("the report does not end with %r" % NO_PROBLEMS)
    if "Enter" in text:
        problems.append("the doctor asked for Enter")
    session.read_records(run.seen)
    return run, None, problems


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
        [("dry run: " + c.name, check_dry_run, c) for c in DRY_RUNS] + \
        [("log: " + c.name, check_log, c) for c in LOG_RUNS] + \
        [("log: " + c.name, check_full_disk, c) for c in FULL_DISKS] + \
        [("option: " + c.name, check_command, c) for c in COMMANDS] + \
        [("console: input from a pipe never written: no wait",
          check_input_pipe, None)]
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
        # No scheme, uninstall entry or log of these cases stays in the
        # prefix.
        import_registry(session, world_registry(DEFAULT_DESKTOP))
        remove_log(session)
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
