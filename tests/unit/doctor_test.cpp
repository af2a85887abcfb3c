#include "doctor/doctor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake/default_world_paths.h"
#include "fake/fake_platform.h"
#include "handler/handle_request.h"

namespace {

const std::string kProgram =
    "C:\\Users\\demo\\AppData\\Local\\Programs\\quillarch-url-handler\\"
    "quillarch-url-handler.exe";
const std::string kCommand = "\"" + kProgram + "\" \"%1\"";

void HealthyInstallation() {
  Fake().scheme = SchemeRegistration{true, "URL:quillarch", true, kCommand};
  AddFile(kProgram);
  Fake().program_identities[kProgram] = {"quillarch-url-handler", "1.0.0.0"};
  AddFile(kCommonHelper);
}

class DoctorTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetFake(); }
};

bool Holds(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST_F(DoctorTest, HealthyInstallationIsAllWell) {
  HealthyInstallation();
  EXPECT_EQ(CheckInstallation(), kDoctorAllWell);
  const std::string& out = Fake().output;
  EXPECT_FALSE(Holds(out, "PROBLEM")) << out;
  for (const char* line :
       {"[정상 / OK] quillarch: 링크 등록 / quillarch: link registration: "
        "현재 사용자 / the current user\n",
        "[정상 / OK] 기본값 / default value: \"URL:quillarch\"\n",
        "[정상 / OK] 열기 명령 / open command: "
        "\"C:\\Users\\<user>\\AppData\\Local\\Programs\\quillarch-url-handler"
        "\\quillarch-url-handler.exe\" \"%1\"\n",
        "[정상 / OK] 프로그램 / program: quillarch-url-handler 1.0.0.0\n",
        "[정상 / OK] 시스템 드라이브 / system drive: C:\n",
        "[정상 / OK] 바탕 화면 폴더 / Desktop folder: "
        "C:\\Users\\<user>\\Desktop\n",
        "[정상 / OK] 공용 도우미 / common helper: "
        "C:\\TORVA\\COMMON\\launchaid_v3019.exe\n"}) {
    EXPECT_TRUE(Holds(out, line)) << line << "\nin:\n" << out;
  }
  // The user's own folder name is never shown.
  EXPECT_FALSE(Holds(out, "demo")) << out;
  // A report changes nothing but the doctor's own working directory, which
  // tells whether the Desktop folder can be the handler's.
  EXPECT_EQ(Fake().events, std::vector<FakeEvent>{SetDir(kDesktop)})
      << Describe(Fake().events);
}

// Each broken part is named, with what to do, and the exit code says so.
TEST_F(DoctorTest, BrokenInstallationsAreNamed) {
  const struct {
    const char* name;
    void (*breaks)();
    const char* named;
  } cases[] = {
      {"no registration", [] { Fake().scheme.reset(); }, "not registered"},
      {"no default value", [] { Fake().scheme->default_value.reset(); },
       "default value: 값이 없습니다 / missing"},
      {"no URL Protocol value", [] { Fake().scheme->url_protocol = false; },
       "URL Protocol value: 값이 없습니다 / missing"},
      {"unquoted program path",
       [] { Fake().scheme->open_command = kProgram + " \"%1\""; },
       "not each in quotes"},
      {"unquoted %1",
       [] { Fake().scheme->open_command = "\"" + kProgram + "\" %1"; },
       "not each in quotes"},
      {"no open command", [] { Fake().scheme->open_command.reset(); },
       "open command: 값이 없습니다 / missing"},
      {"missing program", [] { Fake().files.erase(kProgram); },
       "program: 파일이 없습니다 / the file is missing"},
      {"another program",
       [] { Fake().program_identities[kProgram].internal_name = "notepad"; },
       "not this link handler"},
      {"no Desktop value", [] { Fake().desktop_value.reset(); },
       "no value in the registry"},
      {"Desktop folder missing",
       [] { Fake().desktop_value = "C:\\Users\\demo\\Gone"; },
       "the folder does not exist: C:\\Users\\<user>\\Gone"},
      {"missing common helper", [] { Fake().files.erase(kCommonHelper); },
       "common helper: 파일이 없습니다 / the file is missing"},
      {"a file in the Desktop folder's place",
       [] {
         Fake().desktop_value = "C:\\Users\\demo\\Desk.lnk";
         AddFile("C:\\Users\\demo\\Desk.lnk");
       },
       "the folder does not exist: C:\\Users\\<user>\\Desk.lnk"},
      {"a folder in the common helper's place",
       [] {
         Fake().files.erase(kCommonHelper);
         AddFolder(kCommonHelper);
       },
       "common helper: 파일이 없습니다 / the file is missing"},
      {"a wrong default value",
       [] { Fake().scheme->default_value = "URL:quillarch Protocol"; },
       "default value: 값이 다릅니다 / not \"URL:quillarch\""},
  };
  for (const auto& c : cases) {
    ResetFake();
    HealthyInstallation();
    c.breaks();
    const int status = CheckInstallation();
    const std::string& out = Fake().output;
    EXPECT_TRUE(Holds(out, c.named)) << c.name << ":\n" << out;
    EXPECT_EQ(status, kDoctorFoundProblems) << c.name;
    EXPECT_TRUE(Holds(out, "[문제 / PROBLEM]")) << c.name;
  }
}

TEST_F(DoctorTest, MachineWideRegistrationIsNamedAndFine) {
  HealthyInstallation();
  Fake().scheme->per_user = false;
  EXPECT_EQ(CheckInstallation(), kDoctorAllWell);
  EXPECT_TRUE(Holds(Fake().output, "컴퓨터 전체 / the machine\n"))
      << Fake().output;
}

// The helper starts a dry run prints, in the form it prints them.
std::string StartLines(const std::vector<FakeEvent>& launches) {
  std::string out;
  for (const FakeEvent& launch : launches) {
    out += "도우미 시작 / helper start: \"" + WithoutUserName(launch.first) +
           "\"\n    명령줄 / command line: \"" + launch.second +
           "\"\n    작업 폴더 / working directory: " +
           // The handler starts in the browser's folder, which a dry run
           // cannot know.
           (launch.third == "C:\\start"
                ? std::string("(the folder the browser starts the handler in)")
                : "\"" + WithoutUserName(launch.third) + "\"") +
           "\n";
  }
  return out;
}

// Only the lines of helper starts, as printed.
std::string PrintedStarts(const std::string& out) {
  std::string starts;
  std::size_t at = 0;
  while ((at = out.find("도우미 시작 / helper start:", at)) !=
         std::string::npos) {
    std::size_t end = at;
    for (int line = 0; line < 3; ++line) end = out.find('\n', end) + 1;
    starts += out.substr(at, end - at);
    at = end;
  }
  return starts;
}

void LauncherWorld() {
  AddFile("C:\\Games\\Launcher\\info.ini",
          "[INFO]\r\nVersion=205\r\nPatchExec=bin\\patch.exe\r\n");
  AddFile("C:\\Games\\Launcher\\bin\\patch.exe");
  // The same launcher saved onto the Desktop, where the gate refuses it.
  AddFile("C:\\Users\\demo\\Desktop\\Launcher\\info.ini",
          "[INFO]\r\nVersion=205\r\nPatchExec=bin\\patch.exe\r\n");
  AddFile("C:\\Users\\demo\\Desktop\\Launcher\\bin\\patch.exe");
  AddFile(kCommonHelper);
}

// A dry run prints exactly the helper starts that the handler makes in the
// same world, and starts, shows and waits for nothing itself.
TEST_F(DoctorTest, DryRunPrintsWhatTheHandlerDoes) {
  const std::string head = "quillarch:/?%5CGames%5CLauncher,205,info.ini,,";
  const struct {
    const char* name;
    std::string link;
    std::vector<std::string> printed;  // lines the report must hold
    std::size_t starts;                // helper starts of the handler
  } cases[] = {
      {"the demo's startgame",
       head + "startgame,level%207,alpha%20bravo%20charlie%20delta%20"
              "Example.url,",
       {"    argument = \"level 7\"\n",
        // The gate reads the Desktop value before it looks for the info
        // file, and the link look-up reads it again.
        "    link_spec_2 = \"\"\n"
        "바탕 화면 폴더 / Desktop folder: \"C:\\Users\\<user>\\Desktop\"\n"
        "파일 찾기 / find: \"C:\\Games\\Launcher\\info.ini\" 있음 / found\n",
        "값 읽기 / read: [INFO/PatchExec] \"C:\\Games\\Launcher\\info.ini\" = "
        "\"bin\\patch.exe\"\n"
        "바탕 화면 폴더 / Desktop folder: \"C:\\Users\\<user>\\Desktop\"\n"
        "작업 폴더 / working directory: \"C:\\Users\\<user>\\Desktop\"\n"
        "파일 찾기 / find: \"C:\\Users\\<user>\\Desktop\\Example.url\" 없음 / "
        "none\n",
        "값 읽기 / read: [INFO/Version] \"C:\\Games\\Launcher\\info.ini\" = "
        "\"205\"\n",
        "대기 / pause: 500 ms\n"},
       2},
      {"a ';' in a link token",
       head + "startgame,level%207,a%3Bb%3Bc%3Bd%3B..%5C..%5CStartup%5Cevil.lnk"
              "%20bravo%20charlie%20delta%20Example.url,",
       {"메시지 상자 / message box: caption \"Error1\", text \"잘못된 "
        "접근입니다.\"\n",
        "이유 / why: 바탕 화면 링크가 거부됩니다"},
       1},
      {"a tab in the argument",
       head + "startgame,level%097,",
       {"메시지 상자 / message box: caption \"잘못된 접근입니다22.\", text "
        "\"\"\n",
        "이유 / why: 요청 URL이 거부됩니다",
        "시작될 도우미가 없습니다 / no helper would start\n"},
       0},
      {"uninstgame",
       head + "uninstgame,game%201,,",
       {"    link_spec_2 = \"\"\n"
        "바탕 화면 폴더 / Desktop folder: \"C:\\Users\\<user>\\Desktop\"\n"
        "파일 찾기 / find: \"C:\\Games\\Launcher\\info.ini\" 있음 / found\n"},
       1},
      {"a launcher inside the Desktop folder",
       "quillarch:/?%5CUsers%5Cdemo%5CDesktop%5CLauncher,205,info.ini,,"
       "uninstgame,game%201,,",
       {"    link_spec_2 = \"\"\n"
        "바탕 화면 폴더 / Desktop folder: \"C:\\Users\\<user>\\Desktop\"\n"
        "메시지 상자 / message box: caption \"Error1\", "
        "text \"Quillarch 런처를 설치해 주세요. Err:6\"\n",
        "시작될 도우미가 없습니다 / no helper would start\n"},
       0},
      {"an incomplete request",
       head + "startgame",
       {"이유 / why: 필드가 여섯 개보다 적어"},
       0},
  };
  for (const auto& c : cases) {
    // The handler itself.
    ResetFake();
    LauncherWorld();
    HandleRequest(c.link, TestSink());
    const std::vector<FakeEvent> launches = EventsOf(EventKind::kLaunch);
    ASSERT_EQ(launches.size(), c.starts) << c.name;
    const std::string expected = StartLines(launches);
    // The dry run in the same world.
    ResetFake();
    LauncherWorld();
    DryRunLink(c.link);
    const std::string& out = Fake().output;
    EXPECT_EQ(PrintedStarts(out), expected) << c.name << ":\n" << out;
    for (const std::string& line : c.printed) {
      EXPECT_TRUE(Holds(out, line)) << c.name << ": " << line << "\nin:\n"
                                    << out;
    }
    for (const FakeEvent& event : Fake().events) {
      EXPECT_EQ(event.kind, EventKind::kSetDir)
          << c.name << ": the dry run did " << Describe(event);
    }
  }
}

TEST_F(DoctorTest, UserNamesAreHidden) {
  const struct {
    std::string path;
    std::string shown;
  } cases[] = {
      {"C:\\Users\\kim\\Desktop", "C:\\Users\\<user>\\Desktop"},
      {"c:\\users\\Kim Lee\\AppData\\x.exe",
       "c:\\users\\<user>\\AppData\\x.exe"},
      {"C:\\Users\\kim", "C:\\Users\\<user>"},
      {"C:\\Games\\Launcher\\info.ini", "C:\\Games\\Launcher\\info.ini"},
      {"C:\\Users\\", "C:\\Users\\"},
  };
  for (const auto& c : cases) EXPECT_EQ(WithoutUserName(c.path), c.shown);
}

}  // namespace
