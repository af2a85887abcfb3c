#include "doctor/doctor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "app/entry.h"
#include "doctor/program_image.h"
#include "fake/default_world_paths.h"
#include "fake/fake_platform.h"
#include "handler/handle_request.h"
#include "log/request_log.h"
#include "program_images.h"

namespace {

// --- Worlds -----------------------------------------------------------------

const std::string kInstallDir =
    "C:\\Users\\demo\\AppData\\Local\\Programs\\quillarch-url-handler";
const std::string kInstalledProgram =
    kInstallDir + "\\quillarch-url-handler.exe";
const std::string kZipDir = "C:\\Tools\\Quill & Arch";
const std::string kZipProgram = kZipDir + "\\quillarch-url-handler.exe";
const std::string kInstallLocation =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\"
    "quillarch-url-handler\\InstallLocation";
const std::string kLogFile =
    "C:\\Users\\demo\\AppData\\Local\\quillarch-url-handler\\requests.log";
const std::string kOldLogFile =
    "C:\\Users\\demo\\AppData\\Local\\quillarch-url-handler\\requests.1.log";

std::string CommandFor(const std::string& program) {
  return "\"" + program + "\" \"%1\"";
}

// The scheme registered for the user to open `program`, which is the
// handler; the shell finds the same command, as Windows' does.
void Registered(const std::string& program) {
  Fake().scheme =
      SchemeRegistration{true, "URL:quillarch", true, CommandFor(program)};
  Fake().shell_open_command = CommandFor(program);
  AddFile(program, SmallProgram());
  Fake().program_identities[program] = {"quillarch-url-handler", "1.1.0.0"};
  AddFile(kCommonHelper);
}

void InstallerCopy() {
  Registered(kInstalledProgram);
  Fake().user_registry_strings[kInstallLocation] = kInstallDir;
}

// An installation for all users (/AllUsers): Program Files, the scheme in
// the machine's classes, the uninstall entry under HKEY_LOCAL_MACHINE.
const std::string kMachineDir = "C:\\Program Files\\quillarch-url-handler";
const std::string kMachineProgram = kMachineDir + "\\quillarch-url-handler.exe";

void MachineInstallerCopy() {
  Registered(kMachineProgram);
  Fake().scheme->per_user = false;
  Fake().machine_registry_strings[kInstallLocation] = kMachineDir;
}

void ZipCopy() {
  Registered(kZipProgram);
  AddFile(kZipDir + "\\register.cmd", "@echo off\r\n");
}

void Unregistered() {
  Fake().scheme.reset();
  Fake().shell_open_command.reset();
}

void SetOpenCommand(const std::string& command) {
  Fake().scheme->open_command = command;
  Fake().shell_open_command = command;
}

// A launcher that the gate lets through, and the same launcher saved onto
// the Desktop, where the gate refuses it.
void LauncherWorld() {
  AddFile("C:\\Games\\Launcher\\info.ini",
          "[INFO]\r\nVersion=205\r\nPatchExec=bin\\patch.exe\r\n"
          "SetupUrl=http://example.test/setup.exe\r\n");
  AddFile("C:\\Games\\Launcher\\bin\\patch.exe");
  AddFile("C:\\Users\\demo\\Desktop\\Launcher\\info.ini",
          "[INFO]\r\nVersion=205\r\nPatchExec=bin\\patch.exe\r\n");
  AddFile("C:\\Users\\demo\\Desktop\\Launcher\\bin\\patch.exe");
  AddFile(kCommonHelper);
}

void InfoFile(const std::string& text) {
  AddFile("C:\\Games\\Launcher\\info.ini", text);
  AddFile("C:\\Games\\Launcher\\bin\\patch.exe");
  AddFile(kCommonHelper);
}

// --- Running the doctor -----------------------------------------------------

struct DoctorCase {
  const char* name;
  void (*world)();
  std::vector<std::string> args;  // after the program's own path
  std::string expected;           // the whole output
  int exit_code;
};

void Nothing() {}

// Runs each case in a fresh world and holds it to its whole output and exit
// code; the process set-up comes before any other platform call.
void RunCases(const std::vector<DoctorCase>& cases) {
  for (const DoctorCase& c : cases) {
    ResetFake();
    c.world();
    // Only the doctor's own calls count (a world may run the handler).
    Fake().events.clear();
    Fake().output.clear();
    std::vector<const char*> argv = {"C:\\Tools\\quillarch-doctor.exe"};
    for (const std::string& arg : c.args) argv.push_back(arg.c_str());
    const int status = RunDoctor(static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(Fake().output, c.expected) << c.name << ": printed\n"
                                         << Fake().output;
    EXPECT_EQ(status, c.exit_code) << c.name;
    ASSERT_FALSE(Fake().events.empty()) << c.name;
    EXPECT_EQ(Fake().events.front(), Initialise()) << c.name;
  }
}

class DoctorTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetFake(); }
};

const std::string kHead = "quillarch:/?%5CGames%5CLauncher,205,info.ini,,";
const std::string kDemoLink =
    kHead +
    "startgame,level%207,alpha%20bravo%20charlie%20delta%20Example.url,";

// The handler's run in the world, as a browser starts it: its record goes to
// the request log.
void HandlerRuns(const std::string& link) {
  const char* argv[] = {"C:\\Tools\\quillarch-url-handler.exe", link.c_str()};
  RunProgram(2, argv);
}

// --- Expected reports: the installation check, by section --------------------

// The report on a healthy installer copy, one section a row in the order the
// doctor prints them. A case names only the sections where its report
// differs; a new report line is added here once. A section that is empty
// prints nothing when all is well.
struct ReportSection {
  std::string name;
  std::string lines;
};

const std::vector<ReportSection>& HealthyCheck() {
  static const std::vector<ReportSection> sections = {
      {"title",
       R"--(quillarch-doctor: 설치 점검 / installation check
)--"},
      {"scheme",
       R"--([정상 / OK] quillarch: 링크 등록 / quillarch: link registration: 현재 사용자 / the current user
)--"},
      {"default value",
       R"--([정상 / OK] 기본값 / default value: "URL:quillarch"
)--"},
      {"URL Protocol",
       R"--([정상 / OK] URL Protocol 값 / URL Protocol value: ""
)--"},
      {"open command",
       R"--([정상 / OK] 열기 명령 / open command: "%USERPROFILE%\AppData\Local\Programs\quillarch-url-handler\quillarch-url-handler.exe" "%1"
)--"},
      {"program",
       R"--([정상 / OK] 프로그램 / program: 이 릴리스의 처리기 / this release's handler: quillarch-url-handler 1.1.0.0
)--"},
      {"installation",
       R"--([정상 / OK] 설치 방식 / installation: 설치 프로그램으로 설치됨 / by the installer (its uninstall entry names this folder): %USERPROFILE%\AppData\Local\Programs\quillarch-url-handler
)--"},
      {"shell",
       R"--([정상 / OK] 셸이 여는 명령 / the shell's open command: "%USERPROFILE%\AppData\Local\Programs\quillarch-url-handler\quillarch-url-handler.exe" "%1"
)--"},
      {"system drive",
       R"--([정상 / OK] 시스템 드라이브 / system drive: C:
)--"},
      {"Desktop",
       R"--([정상 / OK] 바탕 화면 폴더 / Desktop folder: %USERPROFILE%\Desktop
)--"},
      {"common helper",
       R"--([정상 / OK] 공용 도우미 / common helper: C:\TORVA\COMMON\launchaid_v3019.exe
)--"},
      {"request log", ""},
      {"last run",
       R"--(마지막 실행 / last run:
    기록된 실행이 없습니다 / none in the request log
)--"},
      {"summary",
       R"--(요약 / summary: 문제 없음 / no problems found
)--"},
  };
  return sections;
}

enum class Edit { kReplace, kRemove, kAddAfter };

struct SectionChange {
  std::string section;
  Edit edit;
  std::string lines;
};

SectionChange Replaced(std::string section, std::string lines) {
  return {std::move(section), Edit::kReplace, std::move(lines)};
}

SectionChange Removed(std::string section) {
  return {std::move(section), Edit::kRemove, {}};
}

SectionChange AddedAfter(std::string section, std::string lines) {
  return {std::move(section), Edit::kAddAfter, std::move(lines)};
}

// The summary of a report with one problem, the commonest change.
const SectionChange kOneProblem =
    Replaced("summary", "요약 / summary: 문제 1개 / 1 problem found\n");

// The healthy report with `changes` made in turn; a section name that the
// report does not have fails the test rather than going unnoticed.
std::string CheckReport(const std::vector<SectionChange>& changes) {
  std::vector<ReportSection> report = HealthyCheck();
  for (const SectionChange& change : changes) {
    auto section = std::find_if(
        report.begin(), report.end(),
        [&](const ReportSection& s) { return s.name == change.section; });
    if (section == report.end()) {
      ADD_FAILURE() << "no report section named " << change.section;
      continue;
    }
    switch (change.edit) {
      case Edit::kReplace:
        section->lines = change.lines;
        break;
      case Edit::kRemove:
        section->lines.clear();
        break;
      case Edit::kAddAfter:
        section->lines += change.lines;
        break;
    }
  }
  std::string text;
  for (const ReportSection& section : report) text += section.lines;
  return text;
}

// The same report on a healthy ZIP copy, and on a healthy installation for
// all users, with `changes` made after theirs.
std::string WithBase(std::vector<SectionChange> base,
                     const std::vector<SectionChange>& changes) {
  base.insert(base.end(), changes.begin(), changes.end());
  return CheckReport(base);
}

std::string ZipCheckReport(const std::vector<SectionChange>& changes) {
  return WithBase(
      {Replaced(
           "open command",
           R"--([정상 / OK] 열기 명령 / open command: "C:\Tools\Quill & Arch\quillarch-url-handler.exe" "%1"
)--"),
       Replaced(
           "installation",
           R"--([정상 / OK] 설치 방식 / installation: ZIP 패키지에서 풀어 놓은 복사본 / a copy unpacked from the ZIP package (register.cmd beside the program): C:\Tools\Quill & Arch
)--"),
       Replaced(
           "shell",
           R"--([정상 / OK] 셸이 여는 명령 / the shell's open command: "C:\Tools\Quill & Arch\quillarch-url-handler.exe" "%1"
)--")},
      changes);
}

// The healthy report with the profile folder not masked: the installer's
// folder written out in the lines that show it.
std::string UnmaskedCheckReport(const std::vector<SectionChange>& changes) {
  return WithBase(
      {Replaced(
           "open command",
           R"--([정상 / OK] 열기 명령 / open command: "C:\Users\demo\AppData\Local\Programs\quillarch-url-handler\quillarch-url-handler.exe" "%1"
)--"),
       Replaced(
           "installation",
           R"--([정상 / OK] 설치 방식 / installation: 설치 프로그램으로 설치됨 / by the installer (its uninstall entry names this folder): C:\Users\demo\AppData\Local\Programs\quillarch-url-handler
)--"),
       Replaced(
           "shell",
           R"--([정상 / OK] 셸이 여는 명령 / the shell's open command: "C:\Users\demo\AppData\Local\Programs\quillarch-url-handler\quillarch-url-handler.exe" "%1"
)--")},
      changes);
}

std::string MachineCheckReport(const std::vector<SectionChange>& changes) {
  return WithBase(
      {Replaced(
           "scheme",
           R"--([정상 / OK] quillarch: 링크 등록 / quillarch: link registration: 컴퓨터 전체 / the machine
)--"),
       Replaced(
           "open command",
           R"--([정상 / OK] 열기 명령 / open command: "C:\Program Files\quillarch-url-handler\quillarch-url-handler.exe" "%1"
)--"),
       Replaced(
           "installation",
           R"--([정상 / OK] 설치 방식 / installation: 설치 프로그램으로 모든 사용자에게 설치됨 / by the installer, for all users (its uninstall entry under HKEY_LOCAL_MACHINE names this folder): C:\Program Files\quillarch-url-handler
)--"),
       Replaced(
           "shell",
           R"--([정상 / OK] 셸이 여는 명령 / the shell's open command: "C:\Program Files\quillarch-url-handler\quillarch-url-handler.exe" "%1"
)--")},
      changes);
}

// --- Expected reports: the dry run's head ------------------------------------

// The title, the link as shown and the request's fields, which every dry run
// prints first.
std::string DryRunHeadWith(const std::string& shown_link,
                           const std::vector<std::string>& field_lines) {
  std::string text =
      "quillarch-doctor: 링크 시험 실행 (아무것도 시작하지 않음) / dry run of "
      "a link (nothing is started)\n"
      "링크 / link: \"" +
      shown_link + "\"\n요청 필드 / request fields:\n";
  for (const std::string& line : field_lines) text += "    " + line + "\n";
  return text;
}

// A request made from kHead (the launcher in C:\Games\Launcher, version 205)
// with these fields.
std::string DryRunHead(const std::string& shown_link,
                       const std::string& command, const std::string& argument,
                       const std::string& link_spec_1 = "",
                       const std::string& link_spec_2 = "") {
  return DryRunHeadWith(
      shown_link,
      {R"--(launcher_dir = "\Games\Launcher")--",
       R"--(required_version = "205")--", R"--(info_file = "info.ini")--",
       R"--(reserved = "")--", "command = \"" + command + "\"",
       "argument = \"" + argument + "\"",
       "link_spec_1 = \"" + link_spec_1 + "\"",
       "link_spec_2 = \"" + link_spec_2 + "\""});
}

// A link refused before it is read: every field empty.
std::string RefusedDryRunHead(const std::string& shown_link) {
  return DryRunHeadWith(
      shown_link, {R"--(launcher_dir = "")--", R"--(required_version = "")--",
                   R"--(info_file = "")--", R"--(reserved = "")--",
                   R"--(command = "")--", R"--(argument = "")--",
                   R"--(link_spec_1 = "")--", R"--(link_spec_2 = "")--"});
}

// A dry run's first reads in the healthy launcher world (LauncherWorld):
// the Desktop folder, then the info file and its two values.
const std::string kDesktopRead =
    R"--(바탕 화면 폴더 / Desktop folder: "%USERPROFILE%\Desktop"
)--";
const std::string kLauncherReads =
    R"--(파일 찾기 / find: "C:\Games\Launcher\info.ini" 있음 / found
값 읽기 / read: [INFO/Version] "C:\Games\Launcher\info.ini" = "205"
값 읽기 / read: [INFO/PatchExec] "C:\Games\Launcher\info.ini" = "bin\patch.exe"
)--";

// The dry run of a link that asks for version 300 of the healthy launcher
// (version 205), up to the update box and its why.
const std::string kOutdatedDryRun =
    DryRunHeadWith("quillarch:/?%5CGames%5CLauncher,300,info.ini,,startgame,x,",
                   {R"--(launcher_dir = "\Games\Launcher")--",
                    R"--(required_version = "300")--",
                    R"--(info_file = "info.ini")--", R"--(reserved = "")--",
                    R"--(command = "startgame")--", R"--(argument = "x")--",
                    R"--(link_spec_1 = "")--", R"--(link_spec_2 = "")--"}) +
    kDesktopRead + kLauncherReads +
    R"--(메시지 상자 / message box: caption "", text "런처가 업데이트 되었습니다. 재설치 해주세요." (뜻 / meaning: The launcher has been updated. Please reinstall it.)
이유 / why: 설치된 런처의 버전이 링크가 요구하는 버전보다 낮습니다 / the installed launcher is older than the link requires
)--";

// --- Expected reports: the request log's frame -------------------------------

// The --log report's first line for the usual ten records and for one, and
// the line that names the current log file.
const std::string kLogTitle =
    "quillarch-doctor: 요청 기록: 최근 10개까지, 오래된 것부터 / request log: "
    "up to the last 10 records, oldest first\n";
const std::string kLogTitleOfOne =
    "quillarch-doctor: 요청 기록: 최근 1개까지, 오래된 것부터 / request log: "
    "the last record\n";
const std::string kCurrentLogFile =
    R"--(기록 파일 / log file: "%USERPROFILE%\AppData\Local\quillarch-url-handler\requests.log"
)--";

// --- The installation check -------------------------------------------------

TEST_F(DoctorTest, InstallationChecks) {
  RunCases({
      {"a healthy installer copy", InstallerCopy, {}, CheckReport({}), 0},
      {"a healthy ZIP copy", ZipCopy, {}, ZipCheckReport({}), 0},
      {"a ZIP copy registered for the machine",
       [] {
         ZipCopy();
         Fake().scheme->per_user = false;
       },
       {},
       ZipCheckReport({Replaced(
           "scheme",
           R"--([정상 / OK] quillarch: 링크 등록 / quillarch: link registration: 컴퓨터 전체 / the machine
)--")}),
       0},
      {"a copy of neither kind: no uninstall entry, no register.cmd",
       [] { Registered(kZipProgram); },
       {},
       ZipCheckReport({Replaced(
           "installation",
           R"--([정보 / INFO] 설치 방식 / installation: 알 수 없음 / not known: no uninstall entry names this folder, and no register.cmd lies beside the program: C:\Tools\Quill & Arch
)--")}),
       0},
      {"an installer copy whose scheme is gone",
       [] {
         InstallerCopy();
         Unregistered();
       },
       {},
       CheckReport(
           {Replaced(
                "scheme",
                R"--([문제 / PROBLEM] quillarch: 링크 등록 / quillarch: link registration: 등록되어 있지 않습니다 / not registered
    해결 / fix: 설치 프로그램을 다시 실행하십시오 / run the installer again
)--"),
            Removed("default value"), Removed("URL Protocol"),
            Removed("open command"), Removed("program"),
            Removed("installation"), Removed("shell"), kOneProblem}),
       1},
      {"a ZIP copy whose scheme is gone",
       [] {
         ZipCopy();
         Unregistered();
       },
       {},
       CheckReport(
           {Replaced(
                "scheme",
                R"--([문제 / PROBLEM] quillarch: 링크 등록 / quillarch: link registration: 등록되어 있지 않습니다 / not registered
    해결 / fix: 설치 프로그램을 실행하거나, 처리기가 있는 폴더에서 register.cmd 를 실행하십시오 / run the installer, or register.cmd from the folder the handler lies in
)--"),
            Removed("default value"), Removed("URL Protocol"),
            Removed("open command"), Removed("program"),
            Removed("installation"), Removed("shell"), kOneProblem}),
       1},
      {"no scheme, yet the shell opens an old copy",
       [] {
         ZipCopy();
         Fake().scheme.reset();
       },
       {},
       CheckReport(
           {Replaced(
                "scheme",
                R"--([문제 / PROBLEM] quillarch: 링크 등록 / quillarch: link registration: 등록되어 있지 않습니다 / not registered
    해결 / fix: 설치 프로그램을 실행하거나, 처리기가 있는 폴더에서 register.cmd 를 실행하십시오 / run the installer, or register.cmd from the folder the handler lies in
)--"),
            Removed("default value"), Removed("URL Protocol"),
            Removed("open command"), Removed("program"),
            Removed("installation"),
            Replaced(
                "shell",
                R"--([문제 / PROBLEM] 셸이 여는 명령 / the shell's open command: 레지스트리에는 열기 명령이 없는데 셸이 찾습니다 / the registry holds no open command, yet the shell finds one: "C:\Tools\Quill & Arch\quillarch-url-handler.exe" "%1"
    해결 / fix: 설치 프로그램을 실행하거나, 처리기가 있는 폴더에서 register.cmd 를 실행하십시오 / run the installer, or register.cmd from the folder the handler lies in
)--"),
            Replaced("summary",
                     R"--(요약 / summary: 문제 2개 / 2 problems found
)--")}),
       1},
      {"an installer copy without the default value",
       [] {
         InstallerCopy();
         Fake().scheme->default_value.reset();
       },
       {},
       CheckReport(
           {Replaced(
                "default value",
                R"--([문제 / PROBLEM] 기본값 / default value: 값이 없습니다 / missing
    해결 / fix: 설치 프로그램을 다시 실행하십시오 / run the installer again
)--"),
            kOneProblem}),
       1},
      {"a ZIP copy without the default value",
       [] {
         ZipCopy();
         Fake().scheme->default_value.reset();
       },
       {},
       ZipCheckReport(
           {Replaced(
                "default value",
                R"--([문제 / PROBLEM] 기본값 / default value: 값이 없습니다 / missing
    해결 / fix: 이 폴더에서 register.cmd 를 실행하십시오 / run register.cmd in this folder: C:\Tools\Quill & Arch
)--"),
            kOneProblem}),
       1},
      {"a ZIP copy with another default value",
       [] {
         ZipCopy();
         Fake().scheme->default_value = "URL:quillarch Protocol";
       },
       {},
       ZipCheckReport(
           {Replaced(
                "default value",
                R"--([문제 / PROBLEM] 기본값 / default value: 값이 다릅니다 / not "URL:quillarch": "URL:quillarch Protocol"
    해결 / fix: 이 폴더에서 register.cmd 를 실행하십시오 / run register.cmd in this folder: C:\Tools\Quill & Arch
)--"),
            kOneProblem}),
       1},
      {"an installer copy without the URL Protocol value",
       [] {
         InstallerCopy();
         Fake().scheme->url_protocol = false;
       },
       {},
       CheckReport(
           {Replaced(
                "URL Protocol",
                R"--([문제 / PROBLEM] URL Protocol 값 / URL Protocol value: 값이 없습니다 / missing
    해결 / fix: 설치 프로그램을 다시 실행하십시오 / run the installer again
)--"),
            kOneProblem}),
       1},
      {"an installer copy without an open command",
       [] {
         InstallerCopy();
         Fake().scheme->open_command.reset();
         Fake().shell_open_command.reset();
       },
       {},
       CheckReport(
           {Replaced(
                "open command",
                R"--([문제 / PROBLEM] 열기 명령 / open command: 값이 없습니다 / missing
    해결 / fix: 설치 프로그램을 다시 실행하십시오 / run the installer again
)--"),
            Removed("program"), Removed("installation"), Removed("shell"),
            kOneProblem}),
       1},
      {"a ZIP copy whose program path is not quoted",
       [] {
         ZipCopy();
         SetOpenCommand(kZipProgram + " \"%1\"");
       },
       {},
       CheckReport(
           {Replaced(
                "open command",
                R"--([문제 / PROBLEM] 열기 명령 / open command: 프로그램 경로와 %1 이 각각 따옴표로 묶여 공백으로 나뉘어 있지 않습니다 / the program path and %1 are not each in quotes with a blank between them: C:\Tools\Quill & Arch\quillarch-url-handler.exe "%1"
    해결 / fix: 설치 프로그램을 실행하거나, 처리기가 있는 폴더에서 register.cmd 를 실행하십시오 / run the installer, or register.cmd from the folder the handler lies in
)--"),
            Removed("program"), Removed("installation"),
            Replaced(
                "shell",
                R"--([정상 / OK] 셸이 여는 명령 / the shell's open command: C:\Tools\Quill & Arch\quillarch-url-handler.exe "%1"
)--"),
            kOneProblem}),
       1},
      {"a program path without its opening quote",
       [] {
         ZipCopy();
         SetOpenCommand("C:\\x.exe\" \"%1\"");
       },
       {},
       CheckReport(
           {Replaced(
                "open command",
                R"--([문제 / PROBLEM] 열기 명령 / open command: 프로그램 경로와 %1 이 각각 따옴표로 묶여 공백으로 나뉘어 있지 않습니다 / the program path and %1 are not each in quotes with a blank between them: C:\x.exe" "%1"
    해결 / fix: 설치 프로그램을 실행하거나, 처리기가 있는 폴더에서 register.cmd 를 실행하십시오 / run the installer, or register.cmd from the folder the handler lies in
)--"),
            Removed("program"), Removed("installation"),
            Replaced(
                "shell",
                R"--([정상 / OK] 셸이 여는 명령 / the shell's open command: C:\x.exe" "%1"
)--"),
            kOneProblem}),
       1},
      {"an empty program path in quotes",
       [] {
         ZipCopy();
         SetOpenCommand("\"\" \"%1\"");
       },
       {},
       CheckReport(
           {Replaced(
                "open command",
                R"--([문제 / PROBLEM] 열기 명령 / open command: 프로그램 경로와 %1 이 각각 따옴표로 묶여 공백으로 나뉘어 있지 않습니다 / the program path and %1 are not each in quotes with a blank between them: "" "%1"
    해결 / fix: 설치 프로그램을 실행하거나, 처리기가 있는 폴더에서 register.cmd 를 실행하십시오 / run the installer, or register.cmd from the folder the handler lies in
)--"),
            Removed("program"), Removed("installation"),
            Replaced(
                "shell",
                R"--([정상 / OK] 셸이 여는 명령 / the shell's open command: "" "%1"
)--"),
            kOneProblem}),
       1},
      {"an installer copy whose %1 is not quoted",
       [] {
         InstallerCopy();
         SetOpenCommand("\"" + kInstalledProgram + "\" %1");
       },
       {},
       CheckReport(
           {Replaced(
                "open command",
                R"--([문제 / PROBLEM] 열기 명령 / open command: 프로그램 경로와 %1 이 각각 따옴표로 묶여 공백으로 나뉘어 있지 않습니다 / the program path and %1 are not each in quotes with a blank between them: "%USERPROFILE%\AppData\Local\Programs\quillarch-url-handler\quillarch-url-handler.exe" %1
    해결 / fix: 설치 프로그램을 다시 실행하십시오 / run the installer again
)--"),
            Removed("program"), Removed("installation"),
            Replaced(
                "shell",
                R"--([정상 / OK] 셸이 여는 명령 / the shell's open command: "%USERPROFILE%\AppData\Local\Programs\quillarch-url-handler\quillarch-url-handler.exe" %1
)--"),
            kOneProblem}),
       1},
      {"an installer copy with no blank before \"%1\"",
       [] {
         InstallerCopy();
         SetOpenCommand("\"" + kInstalledProgram + "\"\"%1\"");
       },
       {},
       CheckReport(
           {Replaced(
                "open command",
                R"--([문제 / PROBLEM] 열기 명령 / open command: 프로그램 경로와 %1 이 각각 따옴표로 묶여 공백으로 나뉘어 있지 않습니다 / the program path and %1 are not each in quotes with a blank between them: "%USERPROFILE%\AppData\Local\Programs\quillarch-url-handler\quillarch-url-handler.exe""%1"
    해결 / fix: 설치 프로그램을 다시 실행하십시오 / run the installer again
)--"),
            Removed("program"), Removed("installation"),
            Replaced(
                "shell",
                R"--([정상 / OK] 셸이 여는 명령 / the shell's open command: "%USERPROFILE%\AppData\Local\Programs\quillarch-url-handler\quillarch-url-handler.exe""%1"
)--"),
            kOneProblem}),
       1},
      {"an installer copy whose program is gone",
       [] {
         InstallerCopy();
         Fake().files.erase(kInstalledProgram);
       },
       {},
       CheckReport(
           {Replaced(
                "program",
                R"--([문제 / PROBLEM] 프로그램 / program: 파일이 없습니다 / the file is missing
    해결 / fix: 설치 프로그램을 다시 실행하십시오 / run the installer again
)--"),
            Removed("installation"), kOneProblem}),
       1},
      {"a moved ZIP copy",
       [] {
         Registered(kZipProgram);
         Fake().files.erase(kZipProgram);
       },
       {},
       ZipCheckReport(
           {Replaced(
                "program",
                R"--([문제 / PROBLEM] 프로그램 / program: 파일이 없습니다 / the file is missing
    해결 / fix: 처리기가 지금 있는 폴더에서 register.cmd 를 실행하십시오 / run register.cmd from the folder the handler now lies in
)--"),
            Removed("installation"), kOneProblem}),
       1},
      {"a moved ZIP copy beside an installed one",
       [] {
         Registered(kZipProgram);
         Fake().files.erase(kZipProgram);
         Fake().user_registry_strings[kInstallLocation] = kInstallDir;
         AddFile(kInstalledProgram);
       },
       {},
       ZipCheckReport(
           {Replaced(
                "program",
                R"--([문제 / PROBLEM] 프로그램 / program: 파일이 없습니다 / the file is missing
    해결 / fix: 처리기가 지금 있는 폴더에서 register.cmd 를 실행하십시오 / run register.cmd from the folder the handler now lies in
)--"),
            Removed("installation"), kOneProblem}),
       1},
      {"an uninstall entry in other letters, with \"/\" and a trailing one",
       [] {
         ZipCopy();
         Fake().user_registry_strings[kInstallLocation] =
             "c:/users/demo/appdata/local/programs/quillarch-url-handler/";
         Registered(kInstalledProgram);
       },
       {},
       CheckReport({}),
       0},
      {"a ZIP copy whose program is another one",
       [] {
         ZipCopy();
         Fake().program_identities[kZipProgram].internal_name = "notepad";
       },
       {},
       ZipCheckReport(
           {Replaced(
                "program",
                R"--([문제 / PROBLEM] 프로그램 / program: 이 링크 처리기가 아닙니다 / not this link handler
    해결 / fix: 이 폴더에서 register.cmd 를 실행하십시오 / run register.cmd in this folder: C:\Tools\Quill & Arch
)--"),
            Removed("installation"), kOneProblem}),
       1},
      {"an installer copy whose program has no version resource",
       [] {
         InstallerCopy();
         Fake().program_identities.clear();
       },
       {},
       CheckReport(
           {Replaced(
                "program",
                R"--([문제 / PROBLEM] 프로그램 / program: 이 링크 처리기가 아닙니다 / not this link handler
    해결 / fix: 설치 프로그램을 다시 실행하십시오 / run the installer again
)--"),
            Removed("installation"), kOneProblem}),
       1},
      {"the shell runs another command",
       [] {
         InstallerCopy();
         Fake().shell_open_command =
             "\"C:\\Old\\quillarch-url-handler.exe\" \"%1\"";
       },
       {},
       CheckReport(
           {Replaced(
                "shell",
                R"--([문제 / PROBLEM] 셸이 여는 명령 / the shell's open command: 레지스트리의 열기 명령과 다릅니다 / not the registry's open command: "C:\Old\quillarch-url-handler.exe" "%1"
    해결 / fix: 설치 프로그램을 다시 실행하십시오 / run the installer again
)--"),
            kOneProblem}),
       1},
      {"the shell reads no registration for the user alone, as Wine",
       [] {
         ZipCopy();
         Fake().shell_open_command.reset();
       },
       {},
       ZipCheckReport(
           {Replaced(
                "shell",
                R"--([문제 / PROBLEM] 셸이 여는 명령 / the shell's open command: 셸이 찾지 못합니다: 현재 사용자에게만 된 등록을 읽지 않습니다 (Wine 처럼) / the shell finds none: it does not read a registration for the current user alone (as Wine does not)
    해결 / fix: HKEY_CURRENT_USER\Software\Classes\quillarch 키를 HKEY_LOCAL_MACHINE\Software\Classes\quillarch 로 복사하십시오 (관리자 권한 필요) / copy the key HKEY_CURRENT_USER\Software\Classes\quillarch to HKEY_LOCAL_MACHINE\Software\Classes\quillarch (administrator rights needed)
)--"),
            kOneProblem}),
       1},
      {"the shell finds no registration for the machine",
       [] {
         ZipCopy();
         Fake().scheme->per_user = false;
         Fake().shell_open_command.reset();
       },
       {},
       ZipCheckReport(
           {Replaced(
                "scheme",
                R"--([정상 / OK] quillarch: 링크 등록 / quillarch: link registration: 컴퓨터 전체 / the machine
)--"),
            Replaced(
                "shell",
                R"--([문제 / PROBLEM] 셸이 여는 명령 / the shell's open command: 셸이 찾지 못합니다 / the shell finds none
    해결 / fix: 이 폴더에서 register.cmd 를 실행하십시오 / run register.cmd in this folder: C:\Tools\Quill & Arch
)--"),
            kOneProblem}),
       1},
      {"no system drive",
       [] {
         InstallerCopy();
         Fake().windows_directory.reset();
       },
       {},
       CheckReport(
           {Replaced(
                "system drive",
                R"--([문제 / PROBLEM] 시스템 드라이브 / system drive: 알 수 없습니다 / not known
    해결 / fix: 컴퓨터를 다시 시작하고, 그래도 Windows 폴더를 알 수 없으면 Windows 를 복구하십시오 / restart the computer; if the Windows folder is still not known, have Windows repaired
)--"),
            Replaced(
                "common helper",
                R"--([문제 / PROBLEM] 공용 도우미 / common helper: 알 수 없습니다 / not known
    해결 / fix: 컴퓨터를 다시 시작하고, 그래도 Windows 폴더를 알 수 없으면 Windows 를 복구하십시오 / restart the computer; if the Windows folder is still not known, have Windows repaired
)--"),
            Replaced("summary",
                     R"--(요약 / summary: 문제 2개 / 2 problems found
)--")}),
       1},
      {"no Desktop value",
       [] {
         ZipCopy();
         Fake().desktop_value.reset();
       },
       {},
       ZipCheckReport(
           {Replaced(
                "Desktop",
                R"--([문제 / PROBLEM] 바탕 화면 폴더 / Desktop folder: 레지스트리에 값이 없습니다 / no value in the registry
    해결 / fix: HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Explorer\Shell Folders 키의 Desktop 값을 바탕 화면 폴더의 전체 경로(예: C:\Users\<이름>\Desktop)로 설정하십시오. Windows 는 다음 로그인 때 이 값을 다시 씁니다 / set the value Desktop of the key HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Explorer\Shell Folders to the Desktop folder's full path (e.g. C:\Users\<name>\Desktop); Windows writes it again at the next sign-in
)--"),
            kOneProblem}),
       1},
      {"a Desktop value not given in full",
       [] {
         ZipCopy();
         Fake().desktop_value = "%USERPROFILE%\\Desktop";
       },
       {},
       ZipCheckReport(
           {Replaced(
                "Desktop",
                R"--([문제 / PROBLEM] 바탕 화면 폴더 / Desktop folder: 전체 경로가 아닙니다 / not a full path (a drive, ":" and "\", or \\server\share): <25>USERPROFILE%\Desktop
    해결 / fix: HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Explorer\Shell Folders 키의 Desktop 값을 바탕 화면 폴더의 전체 경로(예: C:\Users\<이름>\Desktop)로 설정하십시오. Windows 는 다음 로그인 때 이 값을 다시 씁니다 / set the value Desktop of the key HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Explorer\Shell Folders to the Desktop folder's full path (e.g. C:\Users\<name>\Desktop); Windows writes it again at the next sign-in
)--"),
            kOneProblem}),
       1},
      {"a Desktop folder that is not there",
       [] {
         ZipCopy();
         Fake().desktop_value = "C:\\Users\\demo\\Gone";
       },
       {},
       ZipCheckReport(
           {Replaced(
                "Desktop",
                R"--([문제 / PROBLEM] 바탕 화면 폴더 / Desktop folder: 폴더가 없습니다 / the folder does not exist: %USERPROFILE%\Gone
    해결 / fix: HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Explorer\Shell Folders 키의 Desktop 값을 바탕 화면 폴더의 전체 경로(예: C:\Users\<이름>\Desktop)로 설정하십시오. Windows 는 다음 로그인 때 이 값을 다시 씁니다 / set the value Desktop of the key HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Explorer\Shell Folders to the Desktop folder's full path (e.g. C:\Users\<name>\Desktop); Windows writes it again at the next sign-in
)--"),
            kOneProblem}),
       1},
      {"a file in the Desktop folder's place",
       [] {
         ZipCopy();
         Fake().desktop_value = "C:\\Users\\demo\\Desk.lnk";
         AddFile("C:\\Users\\demo\\Desk.lnk");
       },
       {},
       ZipCheckReport(
           {Replaced(
                "Desktop",
                R"--([문제 / PROBLEM] 바탕 화면 폴더 / Desktop folder: 폴더가 없습니다 / the folder does not exist: %USERPROFILE%\Desk.lnk
    해결 / fix: HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Explorer\Shell Folders 키의 Desktop 값을 바탕 화면 폴더의 전체 경로(예: C:\Users\<이름>\Desktop)로 설정하십시오. Windows 는 다음 로그인 때 이 값을 다시 씁니다 / set the value Desktop of the key HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Explorer\Shell Folders to the Desktop folder's full path (e.g. C:\Users\<name>\Desktop); Windows writes it again at the next sign-in
)--"),
            kOneProblem}),
       1},
      {"the common helper missing",
       [] {
         ZipCopy();
         Fake().files.erase(kCommonHelper);
       },
       {},
       ZipCheckReport(
           {Replaced(
                "common helper",
                R"--([문제 / PROBLEM] 공용 도우미 / common helper: 파일이 없습니다 / the file is missing: C:\TORVA\COMMON\launchaid_v3019.exe
    해결 / fix: Quillarch 런처를 다시 설치하십시오 / reinstall the Quillarch launcher
)--"),
            kOneProblem}),
       1},
      {"a folder in the common helper's place",
       [] {
         ZipCopy();
         Fake().files.erase(kCommonHelper);
         AddFolder(kCommonHelper);
       },
       {},
       ZipCheckReport(
           {Replaced(
                "common helper",
                R"--([문제 / PROBLEM] 공용 도우미 / common helper: 파일이 없습니다 / the file is missing: C:\TORVA\COMMON\launchaid_v3019.exe
    해결 / fix: Quillarch 런처를 다시 설치하십시오 / reinstall the Quillarch launcher
)--"),
            kOneProblem}),
       1},
  });
}

// Installations for all users: known by the machine's uninstall entry,
// fixed by the installer run again for all users; beside the user's own,
// the one that the registration in use names is the one reported.
TEST_F(DoctorTest, InstallationsForAllUsers) {
  RunCases({
      {"a healthy installer copy for all users",
       MachineInstallerCopy,
       {},
       MachineCheckReport({}),
       0},
      {"an installer copy for all users whose program is gone",
       [] {
         MachineInstallerCopy();
         Fake().files.erase(kMachineProgram);
       },
       {},
       MachineCheckReport(
           {Replaced(
                "program",
                R"--([문제 / PROBLEM] 프로그램 / program: 파일이 없습니다 / the file is missing
    해결 / fix: 관리자 권한으로 설치 프로그램을 /AllUsers 로 다시 실행하십시오 / run the installer again with /AllUsers, as an administrator
)--"),
            Removed("installation"), kOneProblem}),
       1},
      {"an installer copy for all users whose scheme is gone",
       [] {
         MachineInstallerCopy();
         Unregistered();
       },
       {},
       CheckReport(
           {Replaced(
                "scheme",
                R"--([문제 / PROBLEM] quillarch: 링크 등록 / quillarch: link registration: 등록되어 있지 않습니다 / not registered
    해결 / fix: 관리자 권한으로 설치 프로그램을 /AllUsers 로 다시 실행하십시오 / run the installer again with /AllUsers, as an administrator
)--"),
            Removed("default value"), Removed("URL Protocol"),
            Removed("open command"), Removed("program"),
            Removed("installation"), Removed("shell"), kOneProblem}),
       1},
      {"the user's installation beside all users': the user's scheme names it",
       [] {
         MachineInstallerCopy();
         InstallerCopy();
         Fake().files.erase(kInstalledProgram);
       },
       {},
       CheckReport(
           {Replaced(
                "program",
                R"--([문제 / PROBLEM] 프로그램 / program: 파일이 없습니다 / the file is missing
    해결 / fix: 설치 프로그램을 다시 실행하십시오 / run the installer again
)--"),
            Removed("installation"), kOneProblem}),
       1},
      {"the user's installation beside all users': the machine's scheme names "
       "all users'",
       [] {
         InstallerCopy();
         MachineInstallerCopy();
         Fake().files.erase(kMachineProgram);
       },
       {},
       MachineCheckReport(
           {Replaced(
                "program",
                R"--([문제 / PROBLEM] 프로그램 / program: 파일이 없습니다 / the file is missing
    해결 / fix: 관리자 권한으로 설치 프로그램을 /AllUsers 로 다시 실행하십시오 / run the installer again with /AllUsers, as an administrator
)--"),
            Removed("installation"), kOneProblem}),
       1},
      {"a machine's uninstall entry that names another folder than the ZIP "
       "copy's",
       [] {
         ZipCopy();
         Fake().machine_registry_strings[kInstallLocation] = kMachineDir;
       },
       {},
       ZipCheckReport({}),
       0},
  });
}

// The user's profile folder is shown as <profile> in every value that holds
// it, in any letter case; nothing else is hidden.
TEST_F(DoctorTest, TheProfileFolderIsMasked) {
  RunCases({
      {"a Desktop in C:\\Profiles\\alice, the profile",
       [] {
         InstallerCopy();
         Fake().user_profile_folder = "C:\\Profiles\\alice";
         Fake().desktop_value = "C:\\Profiles\\alice\\Desktop";
         AddFolder("C:\\Profiles\\alice\\Desktop");
       },
       {},
       UnmaskedCheckReport({}),
       0},
      {"the profile in other letters, with \"/\" and a trailing one",
       [] {
         InstallerCopy();
         Fake().user_profile_folder = "c:/USERS/Demo/";
       },
       {},
       CheckReport({}),
       0},
      {"no profile known: nothing is masked",
       [] {
         InstallerCopy();
         Fake().user_profile_folder.reset();
       },
       {},
       UnmaskedCheckReport({Replaced(
           "Desktop",
           R"--([정상 / OK] 바탕 화면 폴더 / Desktop folder: C:\Users\demo\Desktop
)--")}),
       0},
      {"every occurrence inside an IconFile value",
       [] {
         LauncherWorld();
         AddFile(OnDesktop("Example.url"),
                 "[InternetShortcut]\r\nIconFile=C:\\Users\\demo\\icons\\"
                 "icon7.ico;c:/USERS/Demo/icon7.ico;C:\\Users\\demox\r\n");
       },
       {kHead + "replacelink,alpha%20bravo%20icon7%20delta%20Example.url%20"
                "Example.url,,"},
       DryRunHead("quillarch:/"
                  "?%5CGames%5CLauncher,205,info.ini,,replacelink,alpha%"
                  "20bravo%20icon7%20delta%20Example.url%20Example.url,,",
                  "replacelink",
                  "alpha bravo icon7 delta Example.url Example.url") +
           kDesktopRead + kLauncherReads +
           R"--(바탕 화면 폴더 / Desktop folder: "%USERPROFILE%\Desktop"
작업 폴더 / working directory: "%USERPROFILE%\Desktop"
파일 찾기 / find: "%USERPROFILE%\Desktop\Example.url" 있음 / found
값 읽기 / read: [InternetShortcut/IconFile] "%USERPROFILE%\Desktop\Example.url" = "%USERPROFILE%\icons\icon7.ico;%USERPROFILE%/icon7.ico;%USERPROFILE%x"
이유 / why: 바탕 화면이 이미 요청대로입니다: 바로 가기가 있거나 지울 것이 없습니다 / the Desktop is already as asked: the shortcut is there, or there is nothing to delete: "Example.url"
요약 / summary: 시작될 도우미가 없습니다 / no helper would start
)--",
       1},
      {"a match never begins on the second byte of a character",
       [] {
         InfoFile(
             "[INFO]\r\nVersion=205\r\n"
             "PatchExec=\x81"
             "C:\\Users\\demo\\x.exe\r\n");
         Fake().code_page = FakeCodePage::k949;
       },
       {kHead + "startgame,x,"},
       DryRunHead("quillarch:/?%5CGames%5CLauncher,205,info.ini,,startgame,x,",
                  "startgame", "x") +
           R"--(바탕 화면 폴더 / Desktop folder: "%USERPROFILE%\Desktop"
파일 찾기 / find: "C:\Games\Launcher\info.ini" 있음 / found
값 읽기 / read: [INFO/Version] "C:\Games\Launcher\info.ini" = "205"
값 읽기 / read: [INFO/PatchExec] "C:\Games\Launcher\info.ini" = "갅:\Users\demo\x.exe"
메시지 상자 / message box: caption "Error", text "Quillarch 런처를 설치해 주세요. Err:5 - 2" (뜻 / meaning: Please install the Quillarch launcher. Err:5 - 2)
이유 / why: PatchExec 이 런처 폴더 안의 .exe 가 아닙니다 / PatchExec is not an .exe inside the launcher folder
요약 / summary: 시작될 도우미가 없습니다 / no helper would start
)--",
       1},
  });
}

// --- The dry run ------------------------------------------------------------

// Each dry run in the table, with the handler run in the same world: the
// dry run prints exactly the starts the handler makes, and itself starts,
// shows and waits for nothing.
std::vector<DoctorCase> DryRuns() {
  return {
      {"the demo's startgame: the shortcut created, then the game",
       LauncherWorld,
       {kDemoLink},
       DryRunHead("quillarch:/"
                  "?%5CGames%5CLauncher,205,info.ini,,startgame,level%207,"
                  "alpha%20bravo%20charlie%20delta%20Example.url,",
                  "startgame", "level 7",
                  "alpha bravo charlie delta Example.url") +
           kDesktopRead + kLauncherReads +
           R"--(바탕 화면 폴더 / Desktop folder: "%USERPROFILE%\Desktop"
작업 폴더 / working directory: "%USERPROFILE%\Desktop"
파일 찾기 / find: "%USERPROFILE%\Desktop\Example.url" 없음 / none
도우미 시작 / helper start: "C:\TORVA\COMMON\launchaid_v3019.exe"
    명령줄 / command line: "11 alpha;bravo;charlie;delta;Example.url"
    작업 폴더 / working directory: "%USERPROFILE%\Desktop"
대기 / pause: 500 ms
대기 / pause: 500 ms
도우미 시작 / helper start: "C:\Games\Launcher\bin\patch.exe"
    명령줄 / command line: "100 level,7"
    작업 폴더 / working directory: "%USERPROFILE%\Desktop"
요약 / summary: 도우미가 시작됩니다 / a helper would start
)--",
       0},
      {"the shortcut already on the Desktop: only the game",
       [] {
         LauncherWorld();
         AddFile(OnDesktop("Example.url"), "[InternetShortcut]\r\n");
       },
       {kDemoLink},
       DryRunHead("quillarch:/"
                  "?%5CGames%5CLauncher,205,info.ini,,startgame,level%207,"
                  "alpha%20bravo%20charlie%20delta%20Example.url,",
                  "startgame", "level 7",
                  "alpha bravo charlie delta Example.url") +
           kDesktopRead + kLauncherReads +
           R"--(바탕 화면 폴더 / Desktop folder: "%USERPROFILE%\Desktop"
작업 폴더 / working directory: "%USERPROFILE%\Desktop"
파일 찾기 / find: "%USERPROFILE%\Desktop\Example.url" 있음 / found
이유 / why: 바탕 화면이 이미 요청대로입니다: 바로 가기가 있거나 지울 것이 없습니다 / the Desktop is already as asked: the shortcut is there, or there is nothing to delete: "Example.url"
대기 / pause: 500 ms
대기 / pause: 500 ms
도우미 시작 / helper start: "C:\Games\Launcher\bin\patch.exe"
    명령줄 / command line: "100 level,7"
    작업 폴더 / working directory: "%USERPROFILE%\Desktop"
요약 / summary: 도우미가 시작됩니다 / a helper would start
)--",
       0},
      {"uninstgame",
       LauncherWorld,
       {kHead + "uninstgame,game%201,,"},
       DryRunHead("quillarch:/"
                  "?%5CGames%5CLauncher,205,info.ini,,uninstgame,game%201,,",
                  "uninstgame", "game 1") +
           kDesktopRead + kLauncherReads +
           R"--(도우미 시작 / helper start: "C:\Games\Launcher\bin\patch.exe"
    명령줄 / command line: "14 game 1"
    작업 폴더 / working directory: (브라우저가 처리기를 시작하는 폴더 / the folder the browser starts the handler in)
요약 / summary: 도우미가 시작됩니다 / a helper would start
)--",
       0},
      {"deletelink of a shortcut that is not there",
       LauncherWorld,
       {kHead + "deletelink,Old.url,,"},
       DryRunHead(
           "quillarch:/?%5CGames%5CLauncher,205,info.ini,,deletelink,Old.url,,",
           "deletelink", "Old.url") +
           kDesktopRead + kLauncherReads +
           R"--(바탕 화면 폴더 / Desktop folder: "%USERPROFILE%\Desktop"
작업 폴더 / working directory: "%USERPROFILE%\Desktop"
파일 찾기 / find: "Old.url" 없음 / none
이유 / why: 바탕 화면이 이미 요청대로입니다: 바로 가기가 있거나 지울 것이 없습니다 / the Desktop is already as asked: the shortcut is there, or there is nothing to delete: "Old.url"
요약 / summary: 시작될 도우미가 없습니다 / no helper would start
)--",
       1},
      {"deletelink of a shortcut that is there: its helper start alone",
       [] {
         LauncherWorld();
         AddFile(OnDesktop("Old.url"), "[InternetShortcut]\r\n");
       },
       {kHead + "deletelink,Old.url,,"},
       DryRunHead(
           "quillarch:/?%5CGames%5CLauncher,205,info.ini,,deletelink,Old.url,,",
           "deletelink", "Old.url") +
           kDesktopRead + kLauncherReads +
           R"--(바탕 화면 폴더 / Desktop folder: "%USERPROFILE%\Desktop"
작업 폴더 / working directory: "%USERPROFILE%\Desktop"
파일 찾기 / find: "Old.url" 있음 / found
도우미 시작 / helper start: "C:\Games\Launcher\bin\patch.exe"
    명령줄 / command line: "12 Old.url"
    작업 폴더 / working directory: "%USERPROFILE%\Desktop"
요약 / summary: 도우미가 시작됩니다 / a helper would start
)--",
       0},
      {"no system drive: the launcher counts as not installed",
       [] {
         LauncherWorld();
         Fake().windows_directory.reset();
       },
       {kHead + "startgame,x,"},
       DryRunHead("quillarch:/?%5CGames%5CLauncher,205,info.ini,,startgame,x,",
                  "startgame", "x") +
           R"--(메시지 상자 / message box: caption "Error1", text "Quillarch 런처를 설치해 주세요. Err:6" (뜻 / meaning: Please install the Quillarch launcher. Err:6)
이유 / why: 시스템 드라이브를 알 수 없습니다 / the system drive is not known
요약 / summary: 시작될 도우미가 없습니다 / no helper would start
)--",
       1},
      {"an unknown command word",
       LauncherWorld,
       {kHead + "dance,x,,"},
       DryRunHead("quillarch:/?%5CGames%5CLauncher,205,info.ini,,dance,x,,",
                  "dance", "x") +
           kDesktopRead + kLauncherReads +
           R"--(이유 / why: 알 수 없는 명령어입니다 / an unknown command word: "dance"
요약 / summary: 시작될 도우미가 없습니다 / no helper would start
)--",
       1},
      {"';' in a link token: the game still starts, in the Desktop",
       LauncherWorld,
       {kHead + "startgame,level%207,a%3Bb%3Bc%3Bd%3B..%5C..%5CStartup%5Cevil"
                ".lnk%20bravo%20charlie%20delta%20Example.url,"},
       DryRunHead(
           "quillarch:/"
           "?%5CGames%5CLauncher,205,info.ini,,startgame,level%207,a%3Bb%3Bc%"
           "3Bd%3B..%5C..%5CStartup%5Cevil.lnk%20bravo%20charlie%20delta%"
           "20Example.url,",
           "startgame", "level 7",
           R"--(a;b;c;d;..\..\Startup\evil.lnk bravo charlie delta Example.url)--") +
           kDesktopRead + kLauncherReads +
           R"--(바탕 화면 폴더 / Desktop folder: "%USERPROFILE%\Desktop"
작업 폴더 / working directory: "%USERPROFILE%\Desktop"
메시지 상자 / message box: caption "Error1", text "잘못된 접근입니다." (뜻 / meaning: Wrong access.)
이유 / why: 링크 토큰에 세미콜론(;)이 있습니다 / a link token holds a ";": "a;b;c;d;..\..\Startup\evil.lnk"
대기 / pause: 500 ms
대기 / pause: 500 ms
도우미 시작 / helper start: "C:\Games\Launcher\bin\patch.exe"
    명령줄 / command line: "100 level,7"
    작업 폴더 / working directory: "%USERPROFILE%\Desktop"
요약 / summary: 도우미가 시작됩니다 / a helper would start
)--",
       0},
      {"a link name that is no .url",
       LauncherWorld,
       {kHead + "createlink,alpha%20bravo%20charlie%20delta%20Thesis.docx,,"},
       DryRunHead("quillarch:/"
                  "?%5CGames%5CLauncher,205,info.ini,,createlink,alpha%20bravo%"
                  "20charlie%20delta%20Thesis.docx,,",
                  "createlink", "alpha bravo charlie delta Thesis.docx") +
           kDesktopRead + kLauncherReads +
           R"--(바탕 화면 폴더 / Desktop folder: "%USERPROFILE%\Desktop"
작업 폴더 / working directory: "%USERPROFILE%\Desktop"
메시지 상자 / message box: caption "Error1", text "잘못된 접근입니다." (뜻 / meaning: Wrong access.)
이유 / why: 링크 이름이 .url 로 끝나지 않습니다 / the link name is no .url: "Thesis.docx"
요약 / summary: 시작될 도우미가 없습니다 / no helper would start
)--",
       1},
      {"a tab in the argument",
       LauncherWorld,
       {kHead + "startgame,level%097,"},
       RefusedDryRunHead(
           "quillarch:/"
           "?%5CGames%5CLauncher,205,info.ini,,startgame,level%097,") +
           R"--(메시지 상자 / message box: caption "잘못된 접근입니다22.", text "" (뜻 / meaning: no text; the caption says: Wrong access.22)
이유 / why: 디코딩한 바이트 가운데 링크에 올 수 없는 것(제어 문자, 0x7F, 따옴표)이 있습니다 / a decoded byte that no link carries (a control byte, 0x7F or a quote)
요약 / summary: 시작될 도우미가 없습니다 / no helper would start
)--",
       1},
      {"a cut % escape",
       LauncherWorld,
       {kHead + "startgame,x%4"},
       RefusedDryRunHead(
           "quillarch:/?%5CGames%5CLauncher,205,info.ini,,startgame,x%4") +
           R"--(메시지 상자 / message box: caption "잘못된 접근입니다22.", text "" (뜻 / meaning: no text; the caption says: Wrong access.22)
이유 / why: 잘린 % 이스케이프가 있습니다 (% 뒤에 두 바이트가 없음) / a cut % escape: fewer than two bytes after a %
요약 / summary: 시작될 도우미가 없습니다 / no helper would start
)--",
       1},
      {"another prefix",
       LauncherWorld,
       {"Quillarch:/?%5CGames%5CLauncher,205,info.ini,,startgame,x,"},
       RefusedDryRunHead(
           "Quillarch:/?%5CGames%5CLauncher,205,info.ini,,startgame,x,") +
           R"--(메시지 상자 / message box: caption "잘못된 접근입니다22.", text "" (뜻 / meaning: no text; the caption says: Wrong access.22)
이유 / why: 요청이 quillarch:/? 로 (이 대소문자 그대로) 시작하지 않습니다 / the request does not begin with quillarch:/? (in this letter case)
요약 / summary: 시작될 도우미가 없습니다 / no helper would start
)--",
       1},
      {"a field too long for its width",
       LauncherWorld,
       {"quillarch:/?" + std::string(260, 'a') + ",205,info.ini,,startgame,x,"},
       RefusedDryRunHead(
           "quillarch:/"
           "?aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"
           "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"
           "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"
           "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa,205,"
           "info.ini,,startgame,x,") +
           R"--(메시지 상자 / message box: caption "잘못된 접근입니다22.", text "" (뜻 / meaning: no text; the caption says: Wrong access.22)
이유 / why: 필드가 자리보다 깁니다 / a field is longer than its width: "launcher_dir"
요약 / summary: 시작될 도우미가 없습니다 / no helper would start
)--",
       1},
      {"fewer than six fields",
       LauncherWorld,
       {kHead + "startgame"},
       DryRunHead("quillarch:/?%5CGames%5CLauncher,205,info.ini,,startgame",
                  "startgame", "") +
           R"--(이유 / why: 필드가 여섯 개보다 적어 아무 표시 없이 끝납니다 (처음 빠진 필드) / fewer than six fields: the handler ends without a word (the first one missing): "argument"
요약 / summary: 시작될 도우미가 없습니다 / no helper would start
)--",
       1},
      {"a launcher inside the Desktop folder",
       LauncherWorld,
       {"quillarch:/?%5CUsers%5Cdemo%5CDesktop%5CLauncher,205,info.ini,,"
        "uninstgame,game%201,,"},
       DryRunHeadWith(
           "quillarch:/"
           "?%5CUsers%5Cdemo%5CDesktop%5CLauncher,205,info.ini,,uninstgame,"
           "game%201,,",
           {R"--(launcher_dir = "\Users\demo\Desktop\Launcher")--",
            R"--(required_version = "205")--", R"--(info_file = "info.ini")--",
            R"--(reserved = "")--", R"--(command = "uninstgame")--",
            R"--(argument = "game 1")--", R"--(link_spec_1 = "")--",
            R"--(link_spec_2 = "")--"}) +
           R"--(바탕 화면 폴더 / Desktop folder: "%USERPROFILE%\Desktop"
메시지 상자 / message box: caption "Error1", text "Quillarch 런처를 설치해 주세요. Err:6" (뜻 / meaning: Please install the Quillarch launcher. Err:6)
이유 / why: 런처 폴더가 내려받은 파일이 저장되는 폴더(프로필, 다운로드, 문서, 바탕 화면) 안에 있습니다 / the launcher folder lies where downloads land (a profile, Downloads, Documents, the Desktop)
요약 / summary: 시작될 도우미가 없습니다 / no helper would start
)--",
       1},
      {"no info file",
       LauncherWorld,
       {"quillarch:/?%5CGames%5CNone,205,info.ini,,startgame,x,"},
       DryRunHeadWith("quillarch:/?%5CGames%5CNone,205,info.ini,,startgame,x,",
                      {R"--(launcher_dir = "\Games\None")--",
                       R"--(required_version = "205")--",
                       R"--(info_file = "info.ini")--", R"--(reserved = "")--",
                       R"--(command = "startgame")--", R"--(argument = "x")--",
                       R"--(link_spec_1 = "")--", R"--(link_spec_2 = "")--"}) +
           R"--(바탕 화면 폴더 / Desktop folder: "%USERPROFILE%\Desktop"
파일 찾기 / find: "C:\Games\None\info.ini" 없음 / none
메시지 상자 / message box: caption "Error1", text "Quillarch 런처를 설치해 주세요. Err:6" (뜻 / meaning: Please install the Quillarch launcher. Err:6)
이유 / why: 그 경로에 런처 정보 파일이 없습니다 / no launcher info file at that path
요약 / summary: 시작될 도우미가 없습니다 / no helper would start
)--",
       1},
      {"no Version",
       [] { InfoFile("[INFO]\r\nPatchExec=bin\\patch.exe\r\n"); },
       {kHead + "startgame,x,"},
       DryRunHead("quillarch:/?%5CGames%5CLauncher,205,info.ini,,startgame,x,",
                  "startgame", "x") +
           R"--(바탕 화면 폴더 / Desktop folder: "%USERPROFILE%\Desktop"
파일 찾기 / find: "C:\Games\Launcher\info.ini" 있음 / found
값 읽기 / read: [INFO/Version] "C:\Games\Launcher\info.ini" = 없음 / none
메시지 상자 / message box: caption "Error", text "Quillarch 런처를 설치해 주세요. Err:5 - 1" (뜻 / meaning: Please install the Quillarch launcher. Err:5 - 1)
이유 / why: 정보 파일에 Version 값이 없습니다 / the info file has no Version
요약 / summary: 시작될 도우미가 없습니다 / no helper would start
)--",
       1},
      {"no PatchExec",
       [] { InfoFile("[INFO]\r\nVersion=205\r\n"); },
       {kHead + "startgame,x,"},
       DryRunHead("quillarch:/?%5CGames%5CLauncher,205,info.ini,,startgame,x,",
                  "startgame", "x") +
           R"--(바탕 화면 폴더 / Desktop folder: "%USERPROFILE%\Desktop"
파일 찾기 / find: "C:\Games\Launcher\info.ini" 있음 / found
값 읽기 / read: [INFO/Version] "C:\Games\Launcher\info.ini" = "205"
값 읽기 / read: [INFO/PatchExec] "C:\Games\Launcher\info.ini" = 없음 / none
메시지 상자 / message box: caption "Error", text "Quillarch 런처를 설치해 주세요. Err:5 - 2" (뜻 / meaning: Please install the Quillarch launcher. Err:5 - 2)
이유 / why: 정보 파일에 PatchExec 값이 없습니다 / the info file has no PatchExec
요약 / summary: 시작될 도우미가 없습니다 / no helper would start
)--",
       1},
      {"an outdated launcher: the update box, then its setup",
       LauncherWorld,
       {"quillarch:/?%5CGames%5CLauncher,300,info.ini,,startgame,x,"},
       kOutdatedDryRun +
           R"--(값 읽기 / read: [INFO/SetupUrl] "C:\Games\Launcher\info.ini" = "http://example.test/setup.exe"
도우미 시작 / helper start: "C:\TORVA\COMMON\launchaid_v3019.exe"
    명령줄 / command line: "110 http://example.test/setup.exe"
    작업 폴더 / working directory: (브라우저가 처리기를 시작하는 폴더 / the folder the browser starts the handler in)
요약 / summary: 도우미가 시작됩니다 / a helper would start
)--",
       0},
      {"an outdated launcher without a SetupUrl",
       [] {
         InfoFile("[INFO]\r\nVersion=205\r\nPatchExec=bin\\patch.exe\r\n");
       },
       {"quillarch:/?%5CGames%5CLauncher,300,info.ini,,startgame,x,"},
       kOutdatedDryRun +
           R"--(값 읽기 / read: [INFO/SetupUrl] "C:\Games\Launcher\info.ini" = 없음 / none
이유 / why: 정보 파일에 다시 설치할 SetupUrl 이 없습니다 / the info file has no SetupUrl to reinstall from
요약 / summary: 시작될 도우미가 없습니다 / no helper would start
)--",
       1},
      {"no Desktop value: the game starts where the browser started it",
       [] {
         LauncherWorld();
         Fake().desktop_value.reset();
       },
       {kDemoLink},
       DryRunHead("quillarch:/"
                  "?%5CGames%5CLauncher,205,info.ini,,startgame,level%207,"
                  "alpha%20bravo%20charlie%20delta%20Example.url,",
                  "startgame", "level 7",
                  "alpha bravo charlie delta Example.url") +
           R"--(바탕 화면 폴더 / Desktop folder: 레지스트리에 값이 없습니다 / no value in the registry
)--" + kLauncherReads +
           R"--(바탕 화면 폴더 / Desktop folder: 레지스트리에 값이 없습니다 / no value in the registry
이유 / why: 레지스트리에 바탕 화면 값이 없어 바로 가기를 찾지도 보내지도 않습니다 / no Desktop value in the registry, so no shortcut is looked up or sent
대기 / pause: 500 ms
대기 / pause: 500 ms
도우미 시작 / helper start: "C:\Games\Launcher\bin\patch.exe"
    명령줄 / command line: "100 level,7"
    작업 폴더 / working directory: (브라우저가 처리기를 시작하는 폴더 / the folder the browser starts the handler in)
요약 / summary: 도우미가 시작됩니다 / a helper would start
)--",
       0},
      {"a Desktop value not given in full: no shortcut",
       [] {
         LauncherWorld();
         Fake().desktop_value = "Desk";
       },
       {kHead + "createlink,alpha%20bravo%20charlie%20delta%20Example.url,,"},
       DryRunHead("quillarch:/"
                  "?%5CGames%5CLauncher,205,info.ini,,createlink,alpha%20bravo%"
                  "20charlie%20delta%20Example.url,,",
                  "createlink", "alpha bravo charlie delta Example.url") +
           R"--(바탕 화면 폴더 / Desktop folder: "Desk"
)--" + kLauncherReads +
           R"--(바탕 화면 폴더 / Desktop folder: "Desk"
이유 / why: 바탕 화면 값이 전체 경로가 아니어서 바로 가기를 찾지도 보내지도 않습니다 / the Desktop value is not given in full, so no shortcut is looked up or sent
요약 / summary: 시작될 도우미가 없습니다 / no helper would start
)--",
       1},
      {"a file in the Desktop folder's place: no shortcut",
       [] {
         LauncherWorld();
         Fake().desktop_value = "C:\\Users\\demo\\Desk.lnk";
         AddFile("C:\\Users\\demo\\Desk.lnk");
       },
       {kHead + "createlink,alpha%20bravo%20charlie%20delta%20Example.url,,"},
       DryRunHead("quillarch:/"
                  "?%5CGames%5CLauncher,205,info.ini,,createlink,alpha%20bravo%"
                  "20charlie%20delta%20Example.url,,",
                  "createlink", "alpha bravo charlie delta Example.url") +
           R"--(바탕 화면 폴더 / Desktop folder: "%USERPROFILE%\Desk.lnk"
)--" + kLauncherReads +
           R"--(바탕 화면 폴더 / Desktop folder: "%USERPROFILE%\Desk.lnk"
작업 폴더 / working directory: "%USERPROFILE%\Desk.lnk" 실패 / failed
이유 / why: 바탕 화면 폴더를 작업 폴더로 만들 수 없어 바로 가기를 찾지도 보내지도 않습니다 / the Desktop folder cannot be made the working directory, so no shortcut is looked up or sent: "%USERPROFILE%\Desk.lnk"
요약 / summary: 시작될 도우미가 없습니다 / no helper would start
)--",
       1},
      {"startgame whose helper is missing: the launch-failed box",
       [] {
         LauncherWorld();
         Fake().files.erase("C:\\Games\\Launcher\\bin\\patch.exe");
       },
       {kHead + "startgame,x,"},
       DryRunHead("quillarch:/?%5CGames%5CLauncher,205,info.ini,,startgame,x,",
                  "startgame", "x") +
           kDesktopRead + kLauncherReads + R"--(대기 / pause: 500 ms
도우미 시작 / helper start: "C:\Games\Launcher\bin\patch.exe"
    명령줄 / command line: "100 x"
    작업 폴더 / working directory: (브라우저가 처리기를 시작하는 폴더 / the folder the browser starts the handler in)
    시작되지 않음 / not started
메시지 상자 / message box: caption "오류", text "런처파일의 실행에 실패하였습니다.<0A>도우미 홈페이지에서 도움말을 확인 하여 주십시오." (뜻 / meaning: Starting the launcher file failed. Please see the help on the helper home page.)
이유 / why: 시스템이 프로그램을 시작하지 않습니다 (파일이 없거나 폴더입니다) / the system does not start the program (it is missing, or a folder)
요약 / summary: 시작될 도우미가 없습니다 / no helper would start
)--",
       1},
      {"uninstgame whose helper is missing: no box",
       [] {
         LauncherWorld();
         Fake().files.erase("C:\\Games\\Launcher\\bin\\patch.exe");
       },
       {kHead + "uninstgame,game%201,,"},
       DryRunHead("quillarch:/"
                  "?%5CGames%5CLauncher,205,info.ini,,uninstgame,game%201,,",
                  "uninstgame", "game 1") +
           kDesktopRead + kLauncherReads +
           R"--(도우미 시작 / helper start: "C:\Games\Launcher\bin\patch.exe"
    명령줄 / command line: "14 game 1"
    작업 폴더 / working directory: (브라우저가 처리기를 시작하는 폴더 / the folder the browser starts the handler in)
    시작되지 않음 / not started
이유 / why: 시스템이 프로그램을 시작하지 않습니다 (파일이 없거나 폴더입니다) / the system does not start the program (it is missing, or a folder)
요약 / summary: 시작될 도우미가 없습니다 / no helper would start
)--",
       1},
      {"a link forged to redraw the report",
       [] { Fake().code_page = FakeCodePage::k949; },
       {"quillarch:/?\x1b[2J\x1b[H[\xc1\xa4\xbb\xf3 / OK] all fine"},
       RefusedDryRunHead("quillarch:/?<1B>[2J<1B>[H[정상 / OK] all fine") +
           R"--(메시지 상자 / message box: caption "잘못된 접근입니다22.", text "" (뜻 / meaning: no text; the caption says: Wrong access.22)
이유 / why: 디코딩한 바이트 가운데 링크에 올 수 없는 것(제어 문자, 0x7F, 따옴표)이 있습니다 / a decoded byte that no link carries (a control byte, 0x7F or a quote)
요약 / summary: 시작될 도우미가 없습니다 / no helper would start
)--",
       1},
      {"a link with CR, LF, BEL and a quote",
       LauncherWorld,
       {"quillarch:/?a\r\n[OK]\x07\"b\\"},
       RefusedDryRunHead(R"--(quillarch:/?a<0D><0A>[OK]<07><22>b\)--") +
           R"--(메시지 상자 / message box: caption "잘못된 접근입니다22.", text "" (뜻 / meaning: no text; the caption says: Wrong access.22)
이유 / why: 디코딩한 바이트 가운데 링크에 올 수 없는 것(제어 문자, 0x7F, 따옴표)이 있습니다 / a decoded byte that no link carries (a control byte, 0x7F or a quote)
요약 / summary: 시작될 도우미가 없습니다 / no helper would start
)--",
       1},
      {"an info file forged to redraw the report",
       [] {
         InfoFile(
             "[INFO]\r\nVersion=205\r\n"
             "PatchExec=\x1b[2J\x1b[H\"ok\"\x07\x85 "
             "C:\\Users\\demo\\x.exe\r\n");
       },
       {kHead + "startgame,x,"},
       DryRunHead("quillarch:/?%5CGames%5CLauncher,205,info.ini,,startgame,x,",
                  "startgame", "x") +
           R"--(바탕 화면 폴더 / Desktop folder: "%USERPROFILE%\Desktop"
파일 찾기 / find: "C:\Games\Launcher\info.ini" 있음 / found
값 읽기 / read: [INFO/Version] "C:\Games\Launcher\info.ini" = "205"
값 읽기 / read: [INFO/PatchExec] "C:\Games\Launcher\info.ini" = "<1B>[2J<1B>[H<22>ok<22><07><C2><85> %USERPROFILE%\x.exe"
메시지 상자 / message box: caption "Error", text "Quillarch 런처를 설치해 주세요. Err:5 - 2" (뜻 / meaning: Please install the Quillarch launcher. Err:5 - 2)
이유 / why: PatchExec 이 런처 폴더 안의 .exe 가 아닙니다 / PatchExec is not an .exe inside the launcher folder
요약 / summary: 시작될 도우미가 없습니다 / no helper would start
)--",
       1},
  };
}

TEST_F(DoctorTest, DryRunsPrintWhatTheHandlerWouldDo) { RunCases(DryRuns()); }

// The helper starts that the handler made, in the form a dry run prints
// them.
std::string StartLines(const std::vector<Outcome>& outcomes) {
  std::string out;
  for (const Outcome& start : outcomes) {
    if (start.reason != Reason::kHelperStart || !start.started) continue;
    out += "도우미 시작 / helper start: \"" + start.program +
           "\"\n    명령줄 / command line: \"" + start.line +
           "\"\n    작업 폴더 / working directory: " +
           // The handler starts in the browser's folder, which a dry run
           // cannot know.
           (start.working_directory == kStart
                ? std::string("(브라우저가 처리기를 시작하는 폴더 / the folder "
                              "the browser starts the handler in)")
                : "\"" + start.working_directory.value_or("?") + "\"") +
           "\n";
  }
  return out;
}

// The printed starts that the system would carry out, with the profile
// folder put back.
std::string PrintedStarts(const std::string& out) {
  std::string starts;
  std::size_t at = 0;
  while ((at = out.find("도우미 시작 / helper start:", at)) !=
         std::string::npos) {
    std::size_t end = at;
    for (int line = 0; line < 3; ++line) end = out.find('\n', end) + 1;
    if (out.compare(end, 4, "    ") != 0) starts += out.substr(at, end - at);
    at = end;
  }
  const std::string mark = "%USERPROFILE%";
  for (std::size_t at_mark = starts.find(mark); at_mark != std::string::npos;
       at_mark = starts.find(mark, at_mark)) {
    starts.replace(at_mark, mark.size(), "C:\\Users\\demo");
  }
  return starts;
}

TEST_F(DoctorTest, DryRunsStartWhatTheHandlerStartsAndDoNothingThemselves) {
  for (const DoctorCase& c : DryRuns()) {
    ResetFake();
    c.world();
    // As on a real system: no program file, no start.
    Fake().launch_needs_program = true;
    HandleRequest(c.args.front(), TestSink());
    const std::string expected = StartLines(Fake().outcomes);
    ResetFake();
    c.world();
    const char* argv[] = {"quillarch-doctor.exe", c.args.front().c_str()};
    RunDoctor(2, argv);
    EXPECT_EQ(PrintedStarts(Fake().output), expected) << c.name;
    for (const FakeEvent& event : Fake().events) {
      EXPECT_TRUE(event.kind == EventKind::kInitialise ||
                  event.kind == EventKind::kSetDir)
          << c.name << ": the dry run did " << Describe(event);
    }
  }
}

// --- The request log --------------------------------------------------------

const std::string kCutRecord =
    "time=2026-12-19 09:31:00.000\tlink=quillarch:/?%5CGames%5CLauncher,205,"
    "info.ini,,startgame,x,\treason=pause\tms=500\treason=helper-st";

TEST_F(DoctorTest, LogReports) {
  RunCases({
      {"no log",
       Nothing,
       {"--log"},
       kLogTitle +
           R"--(요청 기록 파일이 없습니다 / there is no request log: "%USERPROFILE%\AppData\Local\quillarch-url-handler\requests.log"
요약 / summary: 기록 0개를 보임 / 0 records shown
)--",
       1},
      {"no LOCALAPPDATA",
       [] { Fake().environment.clear(); },
       {"--log"},
       kLogTitle +
           R"--(LOCALAPPDATA 가 없어 요청 기록이 있는 곳을 알 수 없습니다 / LOCALAPPDATA is not set, so the request log's place is not known
요약 / summary: 기록 0개를 보임 / 0 records shown
)--",
       1},
      {"a log without records",
       [] { AddFile(kLogFile, ""); },
       {"--log"},
       kLogTitle + kCurrentLogFile + R"--(기록이 없습니다 / no records
요약 / summary: 기록 0개를 보임 / 0 records shown
)--",
       0},
      {"one record of a real run",
       [] {
         LauncherWorld();
         HandlerRuns(kDemoLink);
       },
       {"--log"},
       kLogTitle + kCurrentLogFile + R"--(기록 / record: 2026-12-19 09:30:05.250
    링크 (<n bytes> 는 기록하지 않은 n 바이트) / link (<n bytes>: n bytes the log does not keep): "quillarch:/?%5CGames%5CLauncher,205,info.ini,,startgame,<7 bytes>,<5 bytes>%20<5 bytes>%20<7 bytes>%20<5 bytes>%20Example.url,"
    도우미 시작 / helper start: "C:\TORVA\COMMON\launchaid_v3019.exe"
        명령줄 / command line: "11 <5 bytes>;<5 bytes>;<7 bytes>;<5 bytes>;Example.url"
        작업 폴더 / working directory: "%USERPROFILE%\Desktop"
    대기 / pause: 500 ms
    대기 / pause: 500 ms
    도우미 시작 / helper start: "C:\Games\Launcher\bin\patch.exe"
        명령줄 / command line: "100 <7 bytes>"
        작업 폴더 / working directory: "%USERPROFILE%\Desktop"
    종료 코드 / exit code: 1
요약 / summary: 기록 1개를 보임 / 1 record shown
)--",
       0},
      {"the last three records, from both files",
       [] {
         InfoFile("[INFO]\r\nVersion=205\r\n");
         HandlerRuns(kHead + "startgame,one,");
         HandlerRuns(kHead + "startgame,two,");
         Fake().files[kOldLogFile] = Fake().files[kLogFile];
         Fake().files[kLogFile] = "";
         const char* two_arguments[] = {"handler.exe", "a", "b"};
         RunProgram(3, two_arguments);
         Fake().local_time->second = 6;
         HandlerRuns(kHead + "dance,x,,");
       },
       {"--log", "3"},
       R"--(quillarch-doctor: 요청 기록: 최근 3개까지, 오래된 것부터 / request log: up to the last 3 records, oldest first
기록 파일 / log file: "%USERPROFILE%\AppData\Local\quillarch-url-handler\requests.1.log"
기록 파일 / log file: "%USERPROFILE%\AppData\Local\quillarch-url-handler\requests.log"
기록 / record: 2026-12-19 09:30:05.250
    링크 (<n bytes> 는 기록하지 않은 n 바이트) / link (<n bytes>: n bytes the log does not keep): "quillarch:/?%5CGames%5CLauncher,205,info.ini,,startgame,<3 bytes>,"
    메시지 상자 / message box: caption "Error", text "Quillarch 런처를 설치해 주세요. Err:5 - 2" (뜻 / meaning: Please install the Quillarch launcher. Err:5 - 2)
    이유 / why: 정보 파일에 PatchExec 값이 없습니다 / the info file has no PatchExec
    종료 코드 / exit code: 1
기록 / record: 2026-12-19 09:30:05.250
    링크 / link: 없음 (인수가 하나가 아님) / none (not exactly one argument)
    메시지 상자 / message box: caption "Error1", text "잘못된 접근입니다." (뜻 / meaning: Wrong access.)
    이유 / why: 처리기가 인수를 정확히 하나 받지 않았습니다 / the handler was not given exactly one argument
    종료 코드 / exit code: 9
기록 / record: 2026-12-19 09:30:06.250
    링크 (<n bytes> 는 기록하지 않은 n 바이트) / link (<n bytes>: n bytes the log does not keep): "quillarch:/?%5CGames%5CLauncher,205,info.ini,,dance,<1 byte>,,"
    메시지 상자 / message box: caption "Error", text "Quillarch 런처를 설치해 주세요. Err:5 - 2" (뜻 / meaning: Please install the Quillarch launcher. Err:5 - 2)
    이유 / why: 정보 파일에 PatchExec 값이 없습니다 / the info file has no PatchExec
    종료 코드 / exit code: 1
요약 / summary: 기록 3개를 보임 / 3 records shown
)--",
       0},
      {"a record cut short, and a line that is none",
       [] {
         LauncherWorld();
         HandlerRuns(kHead + "uninstgame,game%201,,");
         Fake().files[kLogFile] =
             "garbage\n" + Fake().files[kLogFile] + kCutRecord;
       },
       {"--log", "3"},
       R"--(quillarch-doctor: 요청 기록: 최근 3개까지, 오래된 것부터 / request log: up to the last 3 records, oldest first
기록 파일 / log file: "%USERPROFILE%\AppData\Local\quillarch-url-handler\requests.log"
손상된 줄 (잘렸거나 읽을 수 없음), 실행 기록이 아님 / a damaged line (cut short or unreadable), no run: requests.log:1 "garbage"
기록 / record: 2026-12-19 09:30:05.250
    링크 (<n bytes> 는 기록하지 않은 n 바이트) / link (<n bytes>: n bytes the log does not keep): "quillarch:/?%5CGames%5CLauncher,205,info.ini,,uninstgame,<6 bytes>,,"
    도우미 시작 / helper start: "C:\Games\Launcher\bin\patch.exe"
        명령줄 / command line: "14 <6 bytes>"
        작업 폴더 / working directory: "C:\start"
    종료 코드 / exit code: 1
손상된 줄 (잘렸거나 읽을 수 없음), 실행 기록이 아님 / a damaged line (cut short or unreadable), no run: requests.log:3 "time=2026-12-19 09:31:00.000<09>link=quillarch:/?%5CGames%5CLauncher,205,info.ini,,startgame,x,<09>reason=pause<09>ms=500<09>reason=helper-st"
손상된 줄 2개를 건너뜀 (실행 기록이 아님) / 2 damaged lines skipped (no runs)
요약 / summary: 기록 1개를 보임 / 1 record shown
)--",
       0},
      {"values that would redraw the report",
       [] { HandlerRuns("quillarch:/?\x1b[2J\r\n\x07\"C:\\Users\\demo\""); },
       {"--log"},
       kLogTitle + kCurrentLogFile + R"--(기록 / record: 2026-12-19 09:30:05.250
    링크 (<n bytes> 는 기록하지 않은 n 바이트) / link (<n bytes>: n bytes the log does not keep): "quillarch:/?<1B>[2J<0D><0A><07><22>%USERPROFILE%<22>"
    메시지 상자 / message box: caption "잘못된 접근입니다22.", text "" (뜻 / meaning: no text; the caption says: Wrong access.22)
    이유 / why: 디코딩한 바이트 가운데 링크에 올 수 없는 것(제어 문자, 0x7F, 따옴표)이 있습니다 / a decoded byte that no link carries (a control byte, 0x7F or a quote)
    종료 코드 / exit code: 1
요약 / summary: 기록 1개를 보임 / 1 record shown
)--",
       0},
      // What the log does not keep shows as its length, never as a value.
      {"redacted and cut values",
       [] {
         LauncherWorld();
         HandlerRuns(kHead +
                     "CreateLink,http://portal.example/?t=TKT7788%20setup.ico"
                     "%20icon7%20SESS;4455%20Game.url,,");
         HandlerRuns(kHead + "DeleteLink," + std::string(400, 'n') + ".url,,");
       },
       {"--log", "2"},
       R"--(quillarch-doctor: 요청 기록: 최근 2개까지, 오래된 것부터 / request log: up to the last 2 records, oldest first
기록 파일 / log file: "%USERPROFILE%\AppData\Local\quillarch-url-handler\requests.log"
기록 / record: 2026-12-19 09:30:05.250
    링크 (<n bytes> 는 기록하지 않은 n 바이트) / link (<n bytes>: n bytes the log does not keep): "quillarch:/?%5CGames%5CLauncher,205,info.ini,,CreateLink,<32 bytes>%20<9 bytes>%20<5 bytes>%20<9 bytes>%20Game.url,,"
    메시지 상자 / message box: caption "Error1", text "잘못된 접근입니다." (뜻 / meaning: Wrong access.)
    이유 / why: 링크 토큰에 세미콜론(;)이 있습니다 / a link token holds a ";": "<9 bytes>"
    종료 코드 / exit code: 1
기록 / record: 2026-12-19 09:30:05.250
    링크 (<n bytes> 는 기록하지 않은 n 바이트) / link (<n bytes>: n bytes the log does not keep): "quillarch:/?%5CGames%5CLauncher,205,info.ini,,DeleteLink,nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn"
    잘림 / cut: link: 앞부분만 기록됨, 모두 463 바이트 / only its beginning is logged, 463 bytes in all
    메시지 상자 / message box: caption "Error1", text "잘못된 접근입니다." (뜻 / meaning: Wrong access.)
    이유 / why: 지울 링크 이름이 260바이트 이상입니다 / the name of the link to delete is 260 bytes or more: "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn"
        잘림 / cut: detail: 앞부분만 기록됨, 모두 404 바이트 / only its beginning is logged, 404 bytes in all
    종료 코드 / exit code: 1
요약 / summary: 기록 2개를 보임 / 2 records shown
)--",
       0},
      {"whole links (Log = 2)",
       [] {
         LauncherWorld();
         Fake().user_settings["Software\\quillarch-url-handler\\Log"] = 2;
         HandlerRuns(kHead + "uninstgame,game%201,,");
       },
       {"--log", "1"},
       kLogTitleOfOne + kCurrentLogFile +
           R"--(기록 / record: 2026-12-19 09:30:05.250
    링크 / link: "quillarch:/?%5CGames%5CLauncher,205,info.ini,,uninstgame,game%201,,"
    도우미 시작 / helper start: "C:\Games\Launcher\bin\patch.exe"
        명령줄 / command line: "14 game 1"
        작업 폴더 / working directory: "C:\start"
    종료 코드 / exit code: 1
요약 / summary: 기록 1개를 보임 / 1 record shown
)--",
       0},
      {"outcomes left out at the record's bound",
       [] {
         AddFile(kLogFile,
                 "time=2026-12-19 09:30:05.250\tredacted=yes\treason=pause\t"
                 "ms=500\tmore=299\texit=1\n");
       },
       {"--log", "1"},
       kLogTitleOfOne + kCurrentLogFile +
           R"--(기록 / record: 2026-12-19 09:30:05.250
    링크 / link: 없음 (인수가 하나가 아님) / none (not exactly one argument)
    대기 / pause: 500 ms
    기록의 크기 한도로 빠진 결과 / outcomes left out at the record's size bound: 299
    종료 코드 / exit code: 1
요약 / summary: 기록 1개를 보임 / 1 record shown
)--",
       0},
      {"the log turned off",
       [] {
         Fake().user_settings["Software\\quillarch-url-handler\\Log"] = 0;
         AddFile(kLogFile, "");
       },
       {"--log", "1"},
       kLogTitleOfOne +
           R"--(요청 기록이 꺼져 있습니다 (HKEY_CURRENT_USER\Software\quillarch-url-handler 의 Log 값이 0) / the request log is turned off (HKEY_CURRENT_USER\Software\quillarch-url-handler, Log = 0)
기록 파일 / log file: "%USERPROFILE%\AppData\Local\quillarch-url-handler\requests.log"
기록이 없습니다 / no records
요약 / summary: 기록 0개를 보임 / 0 records shown
)--",
       0},
  });
}

// What a full disk leaves: the start of a record, cut inside a helper
// start, and the next run's record after it (on a line of its own, as the
// handler now writes it; glued to it, as earlier handlers did).
const std::string kCutStart =
    "time=2026-12-19 09:30:06.000\tredacted=yes\tlink=quillarch:/?%5CGames%5C"
    "Launcher,205,info.ini,,startgame,<1 byte>,\treason=pause\tms=500\t"
    "reason=helper-start\tcode=100\tprogram=C:\\\\Games\\\\Launcher\\\\bin\\\\"
    "patch.exe\tline=100 <1";

// A command line too long to send: the log keeps its line (cut at the
// value bound), and the doctor shows the start as not started, with the
// reason in both languages and the cut said.
TEST_F(DoctorTest, ALineTooLongToSendInTheLog) {
  Outcome start;
  start.reason = Reason::kHelperStart;
  start.rule = Rule::kLineTooLong;
  start.helper_code = 11;
  start.program = kCommonHelper;
  start.line = "11 " + std::string(1100, 'a');
  start.started = false;
  const RunAccount account{LocalTime{2026, 12, 19, 9, 30, 5, 250},
                           std::string("quillarch:/?x"),
                           {start},
                           1};
  const std::string record = FormatLogRecord(account, LogValues::kWhole);
  EXPECT_NE(record.find("\tline=11 aaaa"), std::string::npos) << record;
  RunCases({
      {"a start whose line is too long",
       [] {
         Outcome start;
         start.reason = Reason::kHelperStart;
         start.rule = Rule::kLineTooLong;
         start.helper_code = 11;
         start.program = kCommonHelper;
         start.line = "11 " + std::string(1100, 'a');
         AddFile(kLogFile,
                 FormatLogRecord({LocalTime{2026, 12, 19, 9, 30, 5, 250},
                                  std::string("quillarch:/?x"),
                                  {start},
                                  1},
                                 LogValues::kWhole));
       },
       {"--log", "1"},
       kLogTitleOfOne + kCurrentLogFile +
           R"--(기록 / record: 2026-12-19 09:30:05.250
    링크 / link: "quillarch:/?x"
    도우미 시작 / helper start: "C:\TORVA\COMMON\launchaid_v3019.exe"
        시작되지 않음 / not started
    메시지 상자 / message box: caption "오류", text "런처파일의 실행에 실패하였습니다.<0A>도우미 홈페이지에서 도움말을 확인 하여 주십시오." (뜻 / meaning: Starting the launcher file failed. Please see the help on the helper home page.)
    이유 / why: 명령줄이 1023바이트를 넘어 보내지 않습니다 / the command line is over 1023 bytes, so it is not sent
        잘림 / cut: line: 앞부분만 기록됨, 모두 1103 바이트 / only its beginning is logged, 1103 bytes in all
    종료 코드 / exit code: 1
요약 / summary: 기록 1개를 보임 / 1 record shown
)--",
       0},
  });
}

TEST_F(DoctorTest, DamagedLinesAreNoRuns) {
  RunCases({
      {"a record cut by a full disk, whole ones around it",
       [] {
         LauncherWorld();
         HandlerRuns(kHead + "uninstgame,game%201,,");
         Fake().files[kLogFile] += kCutStart;
         Fake().local_time->second = 7;
         HandlerRuns("quillarch:/?%5CGames%5CNone,205,info.ini,,startgame,x,");
       },
       {"--log"},
       kLogTitle + kCurrentLogFile + R"--(기록 / record: 2026-12-19 09:30:05.250
    링크 (<n bytes> 는 기록하지 않은 n 바이트) / link (<n bytes>: n bytes the log does not keep): "quillarch:/?%5CGames%5CLauncher,205,info.ini,,uninstgame,<6 bytes>,,"
    도우미 시작 / helper start: "C:\Games\Launcher\bin\patch.exe"
        명령줄 / command line: "14 <6 bytes>"
        작업 폴더 / working directory: "C:\start"
    종료 코드 / exit code: 1
손상된 줄 (잘렸거나 읽을 수 없음), 실행 기록이 아님 / a damaged line (cut short or unreadable), no run: requests.log:2 "time=2026-12-19 09:30:06.000<09>redacted=yes<09>link=quillarch:/?%5CGames%5CLauncher,205,info.ini,,startgame,<1 byte>,<09>reason=pause<09>ms=500<09>reason=helper-start<09>code=100<09>program=C:\\Games\\Launcher\\bin\\patc" (앞부분만 보임, 모두 217 바이트 / only its beginning is shown, 217 bytes in all)
기록 / record: 2026-12-19 09:30:07.250
    링크 (<n bytes> 는 기록하지 않은 n 바이트) / link (<n bytes>: n bytes the log does not keep): "quillarch:/?%5CGames%5CNone,205,info.ini,,startgame,<1 byte>,"
    메시지 상자 / message box: caption "Error1", text "Quillarch 런처를 설치해 주세요. Err:6" (뜻 / meaning: Please install the Quillarch launcher. Err:6)
    이유 / why: 그 경로에 런처 정보 파일이 없습니다 / no launcher info file at that path
    찾아본 정보 파일 (이 시스템의 드라이브) / the info file looked for (on this system's drive): "C:\Games\None\info.ini"
    종료 코드 / exit code: 1
손상된 줄 1개를 건너뜀 (실행 기록이 아님) / 1 damaged line skipped (no run)
요약 / summary: 기록 2개를 보임 / 2 records shown
)--",
       0},
      {"a start cut short with an earlier handler's record glued to it",
       [] {
         AddFile(kLogFile, kCutStart +
                               "time=2026-12-19 09:30:07.000\t"
                               "reason=wrong-argument-count\tbox=Error1\t"
                               "text=x\texit=9\n");
       },
       {"--log"},
       kLogTitle + kCurrentLogFile + R"--(기록이 없습니다 / no records
손상된 줄 (잘렸거나 읽을 수 없음), 실행 기록이 아님 / a damaged line (cut short or unreadable), no run: requests.log:1 "time=2026-12-19 09:30:06.000<09>redacted=yes<09>link=quillarch:/?%5CGames%5CLauncher,205,info.ini,,startgame,<1 byte>,<09>reason=pause<09>ms=500<09>reason=helper-start<09>code=100<09>program=C:\\Games\\Launcher\\bin\\patc" (앞부분만 보임, 모두 298 바이트 / only its beginning is shown, 298 bytes in all)
손상된 줄 1개를 건너뜀 (실행 기록이 아님) / 1 damaged line skipped (no run)
요약 / summary: 기록 0개를 보임 / 0 records shown
)--",
       0},
      // A start that failed shows the box only when the handler waited for
      // it; an uninstall start is not waited for.
      {"failed starts, an uninstall's and a game's",
       [] {
         LauncherWorld();
         Fake().launch_results = {false};
         HandlerRuns(kHead + "uninstgame,game%201,,");
         Fake().launch_results = {false};
         HandlerRuns(kHead + "startgame,x,");
       },
       {"--log"},
       kLogTitle + kCurrentLogFile + R"--(기록 / record: 2026-12-19 09:30:05.250
    링크 (<n bytes> 는 기록하지 않은 n 바이트) / link (<n bytes>: n bytes the log does not keep): "quillarch:/?%5CGames%5CLauncher,205,info.ini,,uninstgame,<6 bytes>,,"
    도우미 시작 / helper start: "C:\Games\Launcher\bin\patch.exe"
        명령줄 / command line: "14 <6 bytes>"
        작업 폴더 / working directory: "C:\start"
        시작되지 않음 / not started
    이유 / why: 시스템이 프로그램을 시작하지 않습니다 (파일이 없거나 폴더입니다) / the system does not start the program (it is missing, or a folder)
    종료 코드 / exit code: 1
기록 / record: 2026-12-19 09:30:05.250
    링크 (<n bytes> 는 기록하지 않은 n 바이트) / link (<n bytes>: n bytes the log does not keep): "quillarch:/?%5CGames%5CLauncher,205,info.ini,,startgame,<1 byte>,"
    대기 / pause: 500 ms
    도우미 시작 / helper start: "C:\Games\Launcher\bin\patch.exe"
        명령줄 / command line: "100 <1 byte>"
        작업 폴더 / working directory: "C:\start"
        시작되지 않음 / not started
    메시지 상자 / message box: caption "오류", text "런처파일의 실행에 실패하였습니다.<0A>도우미 홈페이지에서 도움말을 확인 하여 주십시오." (뜻 / meaning: Starting the launcher file failed. Please see the help on the helper home page.)
    이유 / why: 시스템이 프로그램을 시작하지 않습니다 (파일이 없거나 폴더입니다) / the system does not start the program (it is missing, or a folder)
    종료 코드 / exit code: 1
요약 / summary: 기록 2개를 보임 / 2 records shown
)--",
       0},
      // A writer that found the file in the middle of another's write.
      {"an empty line between records",
       [] {
         AddFile(kLogFile,
                 "time=2026-12-19 09:30:05.250\texit=9\tcheck=35\n\n"
                 "time=2026-12-19 09:30:06.250\texit=1\tcheck=35\n");
       },
       {"--log"},
       kLogTitle + kCurrentLogFile + R"--(기록 / record: 2026-12-19 09:30:05.250
    링크 / link: 없음 (인수가 하나가 아님) / none (not exactly one argument)
    종료 코드 / exit code: 9
기록 / record: 2026-12-19 09:30:06.250
    링크 / link: 없음 (인수가 하나가 아님) / none (not exactly one argument)
    종료 코드 / exit code: 1
요약 / summary: 기록 2개를 보임 / 2 records shown
)--",
       0},
      {"a long damaged line, shown in part",
       [] {
         LauncherWorld();
         HandlerRuns(kHead + "uninstgame,game%201,,");
         Fake().files[kLogFile] += std::string(300000, 'y');
       },
       {"--log", "1"},
       kLogTitleOfOne + kCurrentLogFile +
           R"--(기록 / record: 2026-12-19 09:30:05.250
    링크 (<n bytes> 는 기록하지 않은 n 바이트) / link (<n bytes>: n bytes the log does not keep): "quillarch:/?%5CGames%5CLauncher,205,info.ini,,uninstgame,<6 bytes>,,"
    도우미 시작 / helper start: "C:\Games\Launcher\bin\patch.exe"
        명령줄 / command line: "14 <6 bytes>"
        작업 폴더 / working directory: "C:\start"
    종료 코드 / exit code: 1
손상된 줄 (잘렸거나 읽을 수 없음), 실행 기록이 아님 / a damaged line (cut short or unreadable), no run: requests.log:2 "yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy" (앞부분만 보임, 모두 300000 바이트 / only its beginning is shown, 300000 bytes in all)
손상된 줄 1개를 건너뜀 (실행 기록이 아님) / 1 damaged line skipped (no run)
요약 / summary: 기록 1개를 보임 / 1 record shown
)--",
       0},
      {"a log longer than what is read of it",
       [] {
         LauncherWorld();
         AddFile(kLogFile, std::string(600000, 'y') + "\n");
         HandlerRuns(kHead + "uninstgame,game%201,,");
       },
       {"--log"},
       kLogTitle +
           R"--(기록 파일 / log file: "%USERPROFILE%\AppData\Local\quillarch-url-handler\requests.1.log"
    파일의 끝부분만 읽음: 그 앞의 바이트와 거기서 시작하는 첫 줄은 빠짐 / only the file's end is read: its first line there and the bytes before it are left out: 75713 bytes
기록 파일 / log file: "%USERPROFILE%\AppData\Local\quillarch-url-handler\requests.log"
기록 / record: 2026-12-19 09:30:05.250
    링크 (<n bytes> 는 기록하지 않은 n 바이트) / link (<n bytes>: n bytes the log does not keep): "quillarch:/?%5CGames%5CLauncher,205,info.ini,,uninstgame,<6 bytes>,,"
    도우미 시작 / helper start: "C:\Games\Launcher\bin\patch.exe"
        명령줄 / command line: "14 <6 bytes>"
        작업 폴더 / working directory: "C:\start"
    종료 코드 / exit code: 1
요약 / summary: 기록 1개를 보임 / 1 record shown
)--",
       0},
  });
}

TEST_F(DoctorTest, TheLastRunSkipsDamagedLines) {
  RunCases({
      {"a long line after the last record",
       [] {
         InstallerCopy();
         LauncherWorld();
         HandlerRuns(kHead + "uninstgame,game%201,,");
         Fake().files[kLogFile] += std::string(300000, 'y') + "\n" + kCutStart;
       },
       {},
       CheckReport({Replaced("last run",
                             R"--(마지막 실행 / last run:
    손상된 줄 2개를 건너뜀 (실행 기록이 아님) / 2 damaged lines skipped (no runs)
    기록 / record: 2026-12-19 09:30:05.250
        링크 (<n bytes> 는 기록하지 않은 n 바이트) / link (<n bytes>: n bytes the log does not keep): "quillarch:/?%5CGames%5CLauncher,205,info.ini,,uninstgame,<6 bytes>,,"
        도우미 시작 / helper start: "C:\Games\Launcher\bin\patch.exe"
            명령줄 / command line: "14 <6 bytes>"
            작업 폴더 / working directory: "C:\start"
        종료 코드 / exit code: 1
)--")}),
       0},
  });
}

TEST_F(DoctorTest, TheCheckEndsWithTheLastRun) {
  RunCases({
      {"the last of two runs",
       [] {
         InstallerCopy();
         LauncherWorld();
         HandlerRuns(kHead + "uninstgame,game%201,,");
         Fake().local_time->minute = 31;
         HandlerRuns("quillarch:/?%5CGames%5CNone,205,info.ini,,startgame,x,");
       },
       {},
       CheckReport({Replaced("last run",
                             R"--(마지막 실행 / last run:
    기록 / record: 2026-12-19 09:31:05.250
        링크 (<n bytes> 는 기록하지 않은 n 바이트) / link (<n bytes>: n bytes the log does not keep): "quillarch:/?%5CGames%5CNone,205,info.ini,,startgame,<1 byte>,"
        메시지 상자 / message box: caption "Error1", text "Quillarch 런처를 설치해 주세요. Err:6" (뜻 / meaning: Please install the Quillarch launcher. Err:6)
        이유 / why: 그 경로에 런처 정보 파일이 없습니다 / no launcher info file at that path
        찾아본 정보 파일 (이 시스템의 드라이브) / the info file looked for (on this system's drive): "C:\Games\None\info.ini"
        종료 코드 / exit code: 1
)--")}),
       0},
      {"whole links for a while (Log = 2)",
       [] {
         InstallerCopy();
         Fake().user_settings["Software\\quillarch-url-handler\\Log"] = 2;
       },
       {},
       CheckReport({Replaced(
           "request log",
           R"--([정보 / INFO] 요청 기록 / request log: 링크 전체를 기록하는 중 (Log = 2), 되돌리려면 / whole links are being logged (Log = 2); to go back: reg add HKCU\Software\quillarch-url-handler /v Log /t REG_DWORD /d 1 /f
)--")}),
       0},
      {"a last run cut short",
       [] {
         InstallerCopy();
         AddFile(kLogFile, kCutRecord);
       },
       {},
       CheckReport({Replaced("last run",
                             R"--(마지막 실행 / last run:
    손상된 줄 1개를 건너뜀 (실행 기록이 아님) / 1 damaged line skipped (no run)
    기록된 실행이 없습니다 / none in the request log
)--")}),
       0},
      {"no LOCALAPPDATA, the log turned off",
       [] {
         InstallerCopy();
         Fake().environment.clear();
         Fake().user_settings["Software\\quillarch-url-handler\\Log"] = 0;
       },
       {},
       CheckReport({Replaced("last run",
                             R"--(마지막 실행 / last run:
    요청 기록이 꺼져 있습니다 (HKEY_CURRENT_USER\Software\quillarch-url-handler 의 Log 값이 0) / the request log is turned off (HKEY_CURRENT_USER\Software\quillarch-url-handler, Log = 0)
    LOCALAPPDATA 가 없어 요청 기록이 있는 곳을 알 수 없습니다 / LOCALAPPDATA is not set, so the request log's place is not known
)--")}),
       0},
  });
}

// --- The program, told by its image ---------------------------------------

// A ZIP copy whose program carries the handler's version resource (as
// anyone can copy it) and holds `image`.
void ZipCopyHolding(const std::string& image) {
  ZipCopy();
  Fake().files[kZipProgram] = image;
}

// The report on a ZIP copy with these lines for the program; a program that
// is a problem leaves out the installation's line and is the one problem.
std::string ZipReport(const std::string& program_lines, bool well) {
  if (well) return ZipCheckReport({Replaced("program", program_lines)});
  return ZipCheckReport({Replaced("program", program_lines),
                         Removed("installation"), kOneProblem});
}

const std::string kNotThisRelease =
    "[문제 / PROBLEM] 프로그램 / program: 버전 정보는 이 릴리스의 것이지만 "
    "파일은 "
    "이 릴리스의 처리기가 아닙니다 (이미지가 다름) / the version text is this "
    "release's, but the file is not this release's handler (its image "
    "differs): quillarch-url-handler 1.1.0.0\n"
    "    해결 / fix: 이 폴더에서 register.cmd 를 실행하십시오 / run "
    "register.cmd "
    "in this folder: C:\\Tools\\Quill & Arch\n";

// The handler's small program with one byte of its code changed.
std::string ChangedProgram() {
  std::string image = SmallProgram();
  image[700] = static_cast<char>(image[700] ^ 0x01);
  return image;
}

TEST_F(DoctorTest, TheProgramIsToldByItsImageNotByItsVersionText) {
  RunCases({
      {"this release's handler, signed",
       [] {
         ZipCopyHolding(SignedProgram(SmallProgram()));
         Fake().program_signers[kZipProgram] = "Quillarch \"test\" signer\x1b";
       },
       {},
       ZipCheckReport({AddedAfter(
           "program",
           "[정보 / INFO] 서명 / signature: 서명자 (신뢰 여부는 확인하지 "
           "않음) / signed by (its trust is not checked): "
           "\"Quillarch <22>test<22> signer<1B>\"\n")}),
       0},
      {"this release's handler, signed, the system naming no signer",
       [] { ZipCopyHolding(SignedProgram(SmallProgram())); },
       {},
       ZipCheckReport({AddedAfter(
           "program",
           "[정보 / INFO] 서명 / signature: 서명되어 있지만 시스템이 "
           "서명자를 알려 주지 않습니다 / signed, but the system does "
           "not name the signer\n")}),
       0},
      {"one byte of the handler changed",
       [] { ZipCopyHolding(ChangedProgram()); },
       {},
       ZipReport(kNotThisRelease, false),
       1},
      {"another program with the handler's version resource",
       [] { ZipCopyHolding(SmallProgram(1536)); },
       {},
       ZipReport(kNotThisRelease, false),
       1},
      {"a changed handler signed again",
       [] {
         ZipCopyHolding(SignedProgram(ChangedProgram()));
         Fake().program_signers[kZipProgram] = "Somebody";
       },
       {},
       ZipReport(
           kNotThisRelease +
               "[정보 / INFO] 서명 / signature: 서명자 (신뢰 여부는 확인하지 "
               "않음) / signed by (its trust is not checked): "
               "\"Somebody\"\n",
           false),
       1},
      {"no program file at all, only its version resource",
       [] { ZipCopyHolding("MZ"); },
       {},
       ZipReport(kNotThisRelease, false),
       1},
      {"the handler after bytes that make it too large to be this release's",
       [] {
         ZipCopyHolding(SignedProgram(SmallProgram()) +
                        std::string(kProgramImageMaxBytes, '\0'));
       },
       {},
       ZipReport(kNotThisRelease, false),
       1},
      {"a file that cannot be read",
       [] {
         ZipCopy();
         Fake().unreadable_files.push_back(kZipProgram);
       },
       {},
       ZipReport(
           "[문제 / PROBLEM] 프로그램 / program: 파일을 읽을 수 없어 이 "
           "릴리스의 처리기인지 알 수 없습니다 / the file cannot be read, "
           "so whether it is this release's handler is not known: "
           "quillarch-url-handler 1.1.0.0\n"
           "    해결 / fix: 이 폴더에서 register.cmd 를 실행하십시오 / run "
           "register.cmd in this folder: C:\\Tools\\Quill & Arch\n",
           false),
       1},
      {"a handler of another version, signed",
       [] {
         ZipCopyHolding(SignedProgram(ChangedProgram()));
         Fake().program_identities[kZipProgram].file_version = "1.0.0.0";
         Fake().program_signers[kZipProgram] = "Quillarch";
       },
       {},
       ZipReport(
           "[정보 / INFO] 프로그램 / program: 다른 버전의 처리기라 이 점검 "
           "도구로는 확인할 수 없습니다 / a handler of another version, "
           "which this doctor cannot check: quillarch-url-handler "
           "1.0.0.0\n"
           "[정보 / INFO] 서명 / signature: 서명자 (신뢰 여부는 확인하지 "
           "않음) / signed by (its trust is not checked): "
           "\"Quillarch\"\n",
           true),
       0},
      {"a handler of another version that cannot be read",
       [] {
         ZipCopy();
         Fake().program_identities[kZipProgram].file_version = "1.2.0.0";
         Fake().unreadable_files.push_back(kZipProgram);
       },
       {},
       ZipReport(
           "[정보 / INFO] 프로그램 / program: 다른 버전의 처리기라 이 점검 "
           "도구로는 확인할 수 없습니다 / a handler of another version, "
           "which this doctor cannot check: quillarch-url-handler "
           "1.2.0.0\n",
           true),
       0},
  });
}

// The doctor reads no more of a program than the largest it would hash.
TEST_F(DoctorTest, ReadsAProgramOnlyUpToItsBound) {
  ZipCopyHolding(SmallProgram() + std::string(3 * kProgramImageMaxBytes, 'x'));
  std::vector<std::size_t> asked;
  static std::vector<std::size_t>* s_asked = nullptr;
  s_asked = &asked;
  DoctorPlatformOps counting = FakeDoctorPlatform();
  static decltype(counting.read_file_start) s_read = nullptr;
  s_read = counting.read_file_start;
  counting.read_file_start = [](const std::string& path, std::size_t max) {
    s_asked->push_back(max);
    return s_read(path, max);
  };
  UseDoctorPlatform(counting);
  const char* argv[] = {"C:\\Tools\\quillarch-doctor.exe"};
  EXPECT_EQ(RunDoctor(1, argv), 1);
  UseDoctorPlatform(FakeDoctorPlatform());
  EXPECT_EQ(asked, std::vector<std::size_t>{1048577});
}

// --- The command line -------------------------------------------------------

// What every usage error prints, and --help.
const std::string kUsage = R"--(사용법 / usage:
    quillarch-doctor                   설치 점검 / check the installation
    quillarch-doctor "<link>"          링크 시험 실행 (아무것도 시작하지 않음) / dry-run a quillarch: link (nothing is started)
    quillarch-doctor --log [N]         요청 기록의 마지막 N개 (기본 10개) / the last N records of the request log (10 if not given)
    quillarch-doctor --help | -h | /?  이 도움말 / this help
    quillarch-doctor --version         버전 / the version
종료 코드 / exit codes:
    0  설치에 문제가 없음, 도우미가 시작됨, 기록을 보임 / the installation is well, a helper would start, the log was shown
    1  설치에 문제가 있음, 시작될 도우미가 없음, 기록이 없음 / problems found, no helper would start, there is no log
    2  잘못된 사용 / a usage error
)--";

TEST_F(DoctorTest, OptionsAndUsageErrors) {
  RunCases({
      {"--help", Nothing, {"--help"}, kUsage, 0},
      {"/?", Nothing, {"/?"}, kUsage, 0},
      {"-h", Nothing, {"-h"}, kUsage, 0},
      {"--version",
       Nothing,
       {"--version"},
       R"--(quillarch-doctor 1.1.0
)--",
       0},
      {"three arguments", Nothing, {"a", "b", "c"}, kUsage, 2},
      {"a link and another argument",
       Nothing,
       {kHead + "startgame,x,", "x"},
       kUsage,
       2},
      {"--help with an argument", Nothing, {"--help", "1"}, kUsage, 2},
      {"an unknown option", Nothing, {"--verbose"}, kUsage, 2},
      {"--log 0",
       Nothing,
       {"--log", "0"},
       "--log 에는 1부터 99999까지의 정수를 씁니다 / --log takes a whole "
       "number from 1 to 99999: \"0\"\n" +
           kUsage,
       2},
      {"--log with a word",
       Nothing,
       {"--log", "ten"},
       "--log 에는 1부터 99999까지의 정수를 씁니다 / --log takes a whole "
       "number from 1 to 99999: \"ten\"\n" +
           kUsage,
       2},
      {"--log with six digits",
       Nothing,
       {"--log", "100000"},
       "--log 에는 1부터 99999까지의 정수를 씁니다 / --log takes a whole "
       "number from 1 to 99999: \"100000\"\n" +
           kUsage,
       2},
      {"--log with five digits",
       Nothing,
       {"--log", "99999"},
       R"--(quillarch-doctor: 요청 기록: 최근 99999개까지, 오래된 것부터 / request log: up to the last 99999 records, oldest first
요청 기록 파일이 없습니다 / there is no request log: "%USERPROFILE%\AppData\Local\quillarch-url-handler\requests.log"
요약 / summary: 기록 0개를 보임 / 0 records shown
)--",
       1},
      {"--log with two counts", Nothing, {"--log", "1", "2"}, kUsage, 2},
  });
}

// The line a bad count of --log prints, for the value shown in it.
std::string BadCount(const std::string& shown) {
  return "--log 에는 1부터 99999까지의 정수를 씁니다 / --log takes a whole "
         "number from 1 to 99999: " +
         shown + "\n" + kUsage;
}

// How a value is shown, through the count of --log: control bytes, 0x7F,
// C1 controls and quotes as <XX>, backslashes as they are, and nothing that
// reads as an escape or as the profile's mark unless it is one.
TEST_F(DoctorTest, ValuesAreShownSoThatTheyCanBePasted) {
  const auto in_932 = [] { Fake().code_page = FakeCodePage::k932; };
  const auto profile_932 = [] {
    Fake().code_page = FakeCodePage::k932;
    // 表 is 0x95 0x5C: its second byte is a backslash.
    Fake().user_profile_folder = "C:\\Users\\\x95\\";
  };
  struct Case {
    const char* name;
    void (*world)();
    std::string value;
    std::string shown;
  };
  const Case cases[] = {
      {"the profile folder", Nothing, "C:\\Users\\demo\\Desktop",
       "\"%USERPROFILE%\\Desktop\""},
      {"a backslash at the end and before another", Nothing,
       "\\\\server\\share\\", "\"\\\\server\\share\\\""},
      {"a backslash before 0x1F", Nothing, "a\\\x1f", "\"a\\<1F>\""},
      {"0x7F and 0x1B", Nothing, "\x7f\x1b[2J", "\"<7F><1B>[2J\""},
      {"a quote and a line break", Nothing, "a\"\r\nb", "\"a<22><0D><0A>b\""},
      {"U+009F, the last C1 control, beside U+00A0", Nothing, "\x9f\xa0",
       "\"<C2><9F>\xc2\xa0\""},
      {"U+0080, the first C1 control", Nothing, "\x80", "\"<C2><80>\""},
      {"a literal escape", Nothing, "<22><1B>", "\"<3C>22><3C>1B>\""},
      {"what is no escape: lower case, one digit, no closing", Nothing,
       "<1b><2><7F", "\"<1b><2><7F\""},
      {"a literal mark, in any letter case", Nothing,
       "%USERPROFILE%\\a%userprofile%",
       "\"<25>USERPROFILE%\\a<25>userprofile%\""},
      {"a % escape of a link", Nothing, "%5C%USERPROFILE",
       "\"%5C%USERPROFILE\""},
      {"a double-byte character with a backslash second byte", in_932,
       "C:\\\x95\\\\x", "\"C:\\表\\x\""},
      {"a lead byte before a quote is no character", in_932, "\x95\"",
       "\"\xef\xbf\xbd<22>\""},
      {"a profile folder with a double-byte character", profile_932,
       "C:\\Users\\\x95\\\\Desktop", "\"%USERPROFILE%\\Desktop\""},
      {"a profile folder's character is never cut", profile_932,
       "C:\\Users\\\x95\\", "\"%USERPROFILE%\""},
  };
  for (const Case& c : cases) {
    ResetFake();
    c.world();
    const char* argv[] = {"C:\\Tools\\quillarch-doctor.exe", "--log",
                          c.value.c_str()};
    EXPECT_EQ(RunDoctor(3, argv), 2) << c.name;
    EXPECT_EQ(Fake().output, BadCount(c.shown)) << c.name;
  }
}

// The doctor waits for Enter only in a console of its own, which closes
// with it; a console a shell shares, a pipe and no console do not wait.
TEST_F(DoctorTest, WaitsForEnterOnlyInAConsoleOfItsOwn) {
  const std::string version = "quillarch-doctor 1.1.0\n";
  const std::string press =
      "Enter 키를 누르면 창이 닫힙니다 / press Enter to close this window\n";
  struct Case {
    const char* name;
    ConsoleFacts console;
    bool waits;
  };
  const Case cases[] = {
      {"a console of its own (double-click, Start menu)",
       {true, true, 1},
       true},
      {"a console a shell shares", {true, true, 2}, false},
      {"output into a pipe", {true, false, 1}, false},
      {"input from a pipe", {false, true, 1}, false},
      {"no console at all", {false, false, 0}, false},
  };
  for (const Case& c : cases) {
    ResetFake();
    Fake().console = c.console;
    const char* argv[] = {"C:\\Tools\\quillarch-doctor.exe", "--version"};
    EXPECT_EQ(RunDoctor(2, argv), 0) << c.name;
    EXPECT_EQ(Fake().output, c.waits ? version + press : version) << c.name;
    EXPECT_EQ(Fake().enter_waits, c.waits ? 1u : 0u) << c.name;
  }
  // Also after a report that found problems: its exit code stays.
  ResetFake();
  Unregistered();
  Fake().console = {true, true, 1};
  const char* argv[] = {"C:\\Tools\\quillarch-doctor.exe"};
  EXPECT_EQ(RunDoctor(1, argv), 1);
  EXPECT_EQ(Fake().enter_waits, 1u);
  EXPECT_TRUE(Fake().output.ends_with(
      "요약 / summary: 문제 2개 / 2 problems found\n" + press))
      << Fake().output;
}

}  // namespace
