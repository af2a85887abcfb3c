#include "launcher/launcher_gate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <vector>

#include "fake/fake_platform.h"
#include "handler/handle_request.h"
#include "messages/messages.h"

namespace {

const std::string kInfoPath = "C:\\Apps\\Launcher\\launcher.ini";
const std::string kLauncherHelper = "C:\\Apps\\Launcher\\bin\\patch.exe";
const std::string kCommonHelper = "C:\\TORVA\\COMMON\\launchaid_v3019.exe";
const std::string kStartDir = "C:\\start";

// The message formats with their number put in by hand.
std::string Filled(const char* format, const char* number) {
  std::string text = format;
  const std::size_t at = text.find("%d");
  return text.replace(at, 2, number);
}

FakeEvent LauncherMissingBox() {
  return Message(Filled(kLauncherMissingFormat, "6"), "Error1");
}
FakeEvent VersionMissingBox() {
  return Message(Filled(kVersionMissingFormat, "5"), "Error");
}
FakeEvent PatchExecMissingBox() {
  return Message(Filled(kPatchExecMissingFormat, "5"), "Error");
}
FakeEvent OutdatedBox() { return Message(kLauncherOutdatedText, ""); }
FakeEvent LaunchFailedBox() {
  return Message(kLaunchFailedText, kLaunchFailedCaption);
}

RequestFields Request(std::string launcher_dir, std::string required_version,
                      std::string info_file) {
  RequestFields fields;
  fields.launcher_dir = std::move(launcher_dir);
  fields.required_version = std::move(required_version);
  fields.info_file = std::move(info_file);
  fields.command = "startgame";
  fields.argument = "level 7";
  return fields;
}

std::string Info(const std::string& version,
                 const std::string& extra = "PatchExec=bin\\patch.exe\n") {
  return "[INFO]\nVersion=" + version + "\n" + extra;
}

class LauncherGateTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetFake(); }
};

TEST_F(LauncherGateTest, DecimalConversion) {
  struct Case {
    std::string text;
    std::int32_t value;
  };
  const Case cases[] = {
      {"", 0},
      {"abc", 0},
      {"3.2", 3},
      {"007", 7},
      {"205 beta", 205},
      {" \t\n\v\f\r42", 42},
      {"+12", 12},
      {"-5", -5},
      {"-0", 0},
      {"+-1", 0},
      {"- 1", 0},
      {"x12", 0},
      {"2147483647", INT_MAX},
      {"2147483648", INT_MAX},
      {"99999999999999999999999999", INT_MAX},
      {"-2147483648", INT_MIN},
      {"-2147483649", INT_MIN},
      {"-99999999999999999999999999", INT_MIN},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ConvertDecimal(c.text), c.value) << "\"" << c.text << "\"";
  }
}

struct GateCase {
  const char* name;
  std::string required_version;
  std::string info_text;  // the file at kInfoPath; nothing is there when empty
  std::vector<bool> launch_results;
  bool proceed;
  std::vector<FakeEvent> events;
};

TEST_F(LauncherGateTest, Outcomes) {
  const std::string setup = "SetupUrl=http://setup.example/get it\n";
  const FakeEvent reinstall =
      Launch(kCommonHelper, "110 http://setup.example/get it", kStartDir);
  const GateCase cases[] = {
      {"no info file", "3", "", {}, false, {LauncherMissingBox()}},
      {"no Version",
       "3",
       "[INFO]\nPatchExec=p.exe\n",
       {},
       false,
       {VersionMissingBox()}},
      {"empty Version", "3", Info(""), {}, false, {VersionMissingBox()}},
      {"Version in another section",
       "3",
       "[OTHER]\nVersion=3\n[INFO]\nPatchExec=p.exe\n",
       {},
       false,
       {VersionMissingBox()}},
      {"no INFO section at all",
       "3",
       "[OTHER]\nVersion=3\nPatchExec=p.exe\n",
       {},
       false,
       {VersionMissingBox()}},
      {"no PatchExec",
       "3",
       "[INFO]\nVersion=3\n",
       {},
       false,
       {PatchExecMissingBox()}},
      {"empty PatchExec",
       "3",
       Info("3", "PatchExec=\n"),
       {},
       false,
       {PatchExecMissingBox()}},
      {"equal versions pass", "3", Info("3"), {}, true, {}},
      {"3.2 against 3 passes", "3", Info("3.2"), {}, true, {}},
      {"3.2 against 4 is outdated",
       "4",
       Info("3.2", "PatchExec=p.exe\n" + setup),
       {},
       false,
       {OutdatedBox(), reinstall}},
      {"-5 lets 0 pass", "-5", Info("0"), {}, true, {}},
      {"-1 against -5 passes", "-5", Info("-1"), {}, true, {}},
      {"-6 against -5 is outdated",
       "-5",
       Info("-6"),
       {},
       false,
       {OutdatedBox()}},
      {"overflowing Version passes anything",
       "2147483647",
       Info("99999999999999"),
       {},
       true,
       {}},
      {"empty required_version lets 0 pass", "", Info("0"), {}, true, {}},
      {"required_version without digits lets 0 pass",
       "v9",
       Info("0"),
       {},
       true,
       {}},
      {"empty required_version stops -1",
       "",
       Info("-1"),
       {},
       false,
       {OutdatedBox()}},
      {"Version without digits counts as 0",
       "1",
       Info("beta"),
       {},
       false,
       {OutdatedBox()}},
      {"outdated without SetupUrl", "4", Info("3"), {}, false, {OutdatedBox()}},
      {"outdated with empty SetupUrl",
       "4",
       Info("3", "PatchExec=p.exe\nSetupUrl=\n"),
       {},
       false,
       {OutdatedBox()}},
      {"outdated, common helper does not start",
       "4",
       Info("3", "PatchExec=p.exe\n" + setup),
       {false},
       false,
       {OutdatedBox(), reinstall, LaunchFailedBox()}},
  };
  for (const GateCase& c : cases) {
    ResetFake();
    if (!c.info_text.empty()) AddFile(kInfoPath, c.info_text);
    Fake().launch_results.assign(c.launch_results.begin(),
                                 c.launch_results.end());
    const GateResult result = RunLauncherGate(
        Request("\\Apps\\Launcher", c.required_version, "launcher.ini"));
    EXPECT_EQ(result.proceed, c.proceed) << c.name;
    if (c.proceed) {
      EXPECT_EQ(result.helper_path, kLauncherHelper) << c.name;
    }
    EXPECT_EQ(Fake().events, c.events) << c.name << ":\n"
                                       << Describe(Fake().events);
  }
}

TEST_F(LauncherGateTest, ReadsOnlyWhatEachStepNeeds) {
  const std::string find = "find " + kInfoPath;
  const std::string version = "ini INFO/Version " + kInfoPath;
  const std::string patch = "ini INFO/PatchExec " + kInfoPath;
  const std::string setup = "ini INFO/SetupUrl " + kInfoPath;
  struct Case {
    const char* name;
    std::string info_text;
    std::string required_version;
    std::vector<std::string> queries;
  };
  const Case cases[] = {
      {"no info file", "", "3", {find}},
      {"no Version", "[INFO]\nPatchExec=p.exe\n", "3", {find, version}},
      {"no PatchExec", "[INFO]\nVersion=3\n", "3", {find, version, patch}},
      // SetupUrl is read only for an outdated launcher.
      {"current",
       Info("3", "PatchExec=p.exe\nSetupUrl=u\n"),
       "3",
       {find, version, patch}},
      {"outdated",
       Info("3", "PatchExec=p.exe\nSetupUrl=u\n"),
       "4",
       {find, version, patch, setup}},
  };
  for (const Case& c : cases) {
    ResetFake();
    if (!c.info_text.empty()) AddFile(kInfoPath, c.info_text);
    RunLauncherGate(
        Request("\\Apps\\Launcher", c.required_version, "launcher.ini"));
    EXPECT_EQ(Fake().queries, c.queries) << c.name;
  }
}

TEST_F(LauncherGateTest, FolderAtInfoPathGivesVersionBox) {
  AddFolder(kInfoPath);
  const GateResult result =
      RunLauncherGate(Request("\\Apps\\Launcher", "0", "launcher.ini"));
  EXPECT_FALSE(result.proceed);
  EXPECT_EQ(Fake().events, std::vector<FakeEvent>{VersionMissingBox()});
}

TEST_F(LauncherGateTest, PathsJoinDriveAndLauncherDirWithoutSeparator) {
  Fake().windows_directory = "D:\\Windows";
  AddFile("D:\\Apps\\launcher.ini",
          Info("1", "PatchExec=tools\\up date.exe\n"));
  const GateResult result =
      RunLauncherGate(Request("\\Apps", "1", "launcher.ini"));
  EXPECT_EQ(Fake().queries.front(), "find D:\\Apps\\launcher.ini");
  EXPECT_TRUE(result.proceed);
  EXPECT_EQ(result.helper_path, "D:\\Apps\\tools\\up date.exe");
  EXPECT_TRUE(Fake().events.empty()) << Describe(Fake().events);
}

struct PlacementCase {
  const char* name;
  FakeCodePage code_page;
  std::string launcher_dir;
  std::string info_file;
};

// The request chooses where the info file is. Only a folder below the
// drive's root and one file name in it are looked for; anything else is a
// launcher that is not installed, and nothing is searched or read, even
// when a file lies where the path would lead.
TEST_F(LauncherGateTest, InfoFileOnlyInAPlainFolderBelowTheRoot) {
  const auto single = FakeCodePage::kSingleByte;
  const auto korean = FakeCodePage::k949;
  const PlacementCase honest[] = {
      {"the demo's folder", single, "\\Quillarch\\Launcher", "launcher.ini"},
      {"trailing backslash", single, "\\Quillarch\\Launcher\\", "launcher.ini"},
      {"slashes", single, "\\Quillarch/Launcher", "launcher.ini"},
      {"Hangul folder and file", korean, "\\\xb0\xd4\xc0\xd3\\\xb7\xb1\xc3\xb3",
       "\xb7\xb1\xc3\xb3.ini"},
      {"blanks and symbols", single, "\\Program Files (x86)\\Quill & Arch",
       "info.ini"},
  };
  for (const PlacementCase& c : honest) {
    ResetFake();
    Fake().code_page = c.code_page;
    const std::string path = "C:" + c.launcher_dir + "\\" + c.info_file;
    AddFile(path, Info("3"));
    const GateResult result =
        RunLauncherGate(Request(c.launcher_dir, "3", c.info_file));
    EXPECT_TRUE(result.proceed) << c.name;
    EXPECT_EQ(result.helper_path, "C:" + c.launcher_dir + "\\bin\\patch.exe")
        << c.name;
    EXPECT_EQ(Fake().queries.front(), "find " + path) << c.name;
    EXPECT_TRUE(Fake().events.empty()) << c.name << ":\n"
                                       << Describe(Fake().events);
  }
  const PlacementCase refused[] = {
      {"no leading backslash", single, "Apps", "launcher.ini"},
      {"relative to the browser's folder", single, "..\\Downloads", "info.ini"},
      {"up and out of a folder", single,
       "\\Games\\..\\Users\\Public\\Downloads", "info.ini"},
      {"leading slash", single, "/Users/Public/Downloads", "info.ini"},
      {"the root", single, "\\", "info.ini"},
      {"current folder inside", single, "\\Games\\.\\Launcher", "info.ini"},
      {"folder ending in a dot", single, "\\Games.\\Launcher", "info.ini"},
      {"network path", single, "\\\\server\\share", "info.ini"},
      {"stream name", single, "\\Games:x", "info.ini"},
      {"wildcard folder", single, "\\G*", "info.ini"},
      {"info file in a sub-folder", single, "\\Games", "sub\\info.ini"},
      {"info file up a folder", single, "\\Games\\Launcher", "..\\info.ini"},
      {"info file with a drive", single, "\\Games", "C:info.ini"},
      {"info file ending in a dot", single, "\\Games", "info.ini."},
      {"info file ending in a blank", single, "\\Games", "info.ini "},
      {"info file wildcard", single, "\\Games", "*.ini"},
      {"info file a device", single, "\\Games", "CON"},
      {"info file a device with an extension", single, "\\Games", "nul.ini"},
      {"empty info file", single, "\\Games", ""},
  };
  for (const PlacementCase& c : refused) {
    ResetFake();
    Fake().code_page = c.code_page;
    // Files where a permissive join would find something.
    for (const char* path :
         {"C:\\start\\..\\Downloads\\info.ini", "C:\\Downloads\\info.ini",
          "C:\\Users\\Public\\Downloads\\info.ini", "C:\\Games\\info.ini",
          "C:\\Games\\sub\\info.ini", "C:\\info.ini", "C:\\Apps\\launcher.ini",
          "C:\\Appslauncher.ini", "C:\\Games\\Launcher\\info.ini"}) {
      AddFile(path, Info("9"));
    }
    const GateResult result =
        RunLauncherGate(Request(c.launcher_dir, "3", c.info_file));
    EXPECT_FALSE(result.proceed) << c.name;
    EXPECT_TRUE(Fake().queries.empty()) << c.name;
    EXPECT_EQ(Fake().events, std::vector<FakeEvent>{LauncherMissingBox()})
        << c.name << ":\n"
        << Describe(Fake().events);
  }
}

// PatchExec chooses the program that receives the request's argument. Only
// an ".exe" inside the launcher's folder is started; any other value counts
// as missing.
TEST_F(LauncherGateTest, PatchExecOnlyAProgramInsideTheLauncherFolder) {
  const auto single = FakeCodePage::kSingleByte;
  const auto korean = FakeCodePage::k949;
  const struct {
    const char* name;
    FakeCodePage code_page;
    std::string patch_exec;
    bool started;
  } cases[] = {
      {"in a sub-folder", single, "bin\\patcher.exe", true},
      {"beside the info file", single, "patcher.exe", true},
      {"upper-case extension", single, "bin\\PATCHER.EXE", true},
      {"slashes", single, "bin/tools/p.exe", true},
      {"Hangul", korean, "\xb5\xb5\xb1\xb8\\\xc6\xd0\xc4\xa1.exe", true},
      {"blank inside", single, "tools\\up date.exe", true},
      {"out of the folder", single, "..\\..\\..\\Tools\\lolbin.exe", false},
      {"rooted", single, "\\Tools\\lolbin.exe", false},
      {"rooted with a slash", single, "/Tools/lolbin.exe", false},
      {"absolute", single, "C:\\Tools\\lolbin.exe", false},
      {"drive-relative", single, "C:lolbin.exe", false},
      {"a script the shell opens", single, "bin\\patch.cmd", false},
      {"a batch file", single, "patch.bat", false},
      {"no extension", single, "bin\\patcher", false},
      {"dot after the extension", single, "bin\\patcher.exe.", false},
      {"wildcard", single, "bin\\*.exe", false},
      {"current folder", single, ".\\patcher.exe", false},
      {"two backslashes", single, "bin\\\\patcher.exe", false},
      {"device name", single, "nul.exe", false},
      {"text the code page cannot take, 949", korean, "p\xff.exe", false},
      {"lead byte before the dot, 949", korean, "p\xb0.exe", false},
  };
  for (const auto& c : cases) {
    ResetFake();
    Fake().code_page = c.code_page;
    AddFile(kInfoPath, Info("3", "PatchExec=" + c.patch_exec + "\n"));
    const GateResult result =
        RunLauncherGate(Request("\\Apps\\Launcher", "3", "launcher.ini"));
    EXPECT_EQ(result.proceed, c.started) << c.name;
    if (c.started) {
      EXPECT_EQ(result.helper_path, "C:\\Apps\\Launcher\\" + c.patch_exec)
          << c.name;
      EXPECT_TRUE(Fake().events.empty()) << c.name;
    } else {
      EXPECT_EQ(Fake().events, std::vector<FakeEvent>{PatchExecMissingBox()})
          << c.name << ":\n"
          << Describe(Fake().events);
    }
  }
}

// A planted info file in a folder the request can reach does not run a
// program that is already on the machine.
TEST_F(LauncherGateTest, PlantedInfoFileRunsNothing) {
  AddFile("C:\\Users\\Public\\Downloads\\info.ini",
          Info("9", "PatchExec=..\\..\\..\\Tools\\lolbin.exe\n"));
  AddFile("C:\\Tools\\lolbin.exe", "");
  for (const char* url :
       {"quillarch:/?%5CUsers%5CPublic%5CDownloads,1,info.ini,,uninstgame,"
        "-NoProfile+-Command+Start-Process+calc",
        "quillarch:/?..%5C..%5CUsers%5CPublic%5CDownloads,1,info.ini,,"
        "uninstgame,x"}) {
    ResetFake();
    AddFile("C:\\Users\\Public\\Downloads\\info.ini",
            Info("9", "PatchExec=..\\..\\..\\Tools\\lolbin.exe\n"));
    HandleRequest(url);
    EXPECT_TRUE(EventsOf(EventKind::kLaunch).empty()) << url;
    EXPECT_EQ(EventsOf(EventKind::kMessage).size(), 1u) << url;
  }
}

TEST_F(LauncherGateTest, ReinstallGoesToCommonHelperOnSystemDrive) {
  Fake().windows_directory = "D:\\Windows";
  AddFile("D:\\L\\i.ini", Info("1", "PatchExec=p.exe\nSetupUrl=http://s/x\n"));
  RunLauncherGate(Request("\\L", "2", "i.ini"));
  EXPECT_EQ(Fake().events,
            (std::vector<FakeEvent>{
                OutdatedBox(), Launch("D:\\TORVA\\COMMON\\launchaid_v3019.exe",
                                      "110 http://s/x", kStartDir)}))
      << Describe(Fake().events);
}

// "C:" + launcher_dir + "\" + info_file: 199 characters are looked for, 200
// are not, and nothing at all is read or started.
TEST_F(LauncherGateTest, InfoFilePathOf199CharactersIsTheLongestUsed) {
  const std::string info_file = "i.ini";
  for (const std::size_t length : {199u, 200u}) {
    ResetFake();
    const std::string launcher_dir =
        "\\" + std::string(length - 2 - 1 - 1 - info_file.size(), 'd');
    const std::string path = "C:" + launcher_dir + "\\" + info_file;
    ASSERT_EQ(path.size(), length);
    AddFile(path, Info("1"));
    const GateResult result =
        RunLauncherGate(Request(launcher_dir, "1", info_file));
    if (length == 199) {
      EXPECT_TRUE(result.proceed);
      EXPECT_EQ(Fake().queries.front(), "find " + path);
      EXPECT_TRUE(Fake().events.empty()) << Describe(Fake().events);
    } else {
      EXPECT_FALSE(result.proceed);
      EXPECT_TRUE(Fake().queries.empty());
      EXPECT_EQ(Fake().events, std::vector<FakeEvent>{LauncherMissingBox()})
          << Describe(Fake().events);
    }
  }
}

TEST_F(LauncherGateTest, InfoFilePathWidth) {
  EXPECT_EQ(InfoFilePath("C:", std::string(196, 'd'), ""),
            "C:" + std::string(196, 'd') + "\\");
  EXPECT_EQ(InfoFilePath("C:", std::string(197, 'd'), ""), std::nullopt);
  EXPECT_EQ(InfoFilePath("C:", "", std::string(196, 'f')),
            "C:\\" + std::string(196, 'f'));
  EXPECT_EQ(InfoFilePath("C:", "", std::string(197, 'f')), std::nullopt);
}

TEST_F(LauncherGateTest, UnknownSystemDriveCountsAsMissingLauncher) {
  Fake().windows_directory.reset();
  AddFile(kInfoPath, Info("3"));
  const GateResult result =
      RunLauncherGate(Request("\\Apps\\Launcher", "3", "launcher.ini"));
  EXPECT_FALSE(result.proceed);
  EXPECT_TRUE(Fake().queries.empty());
  EXPECT_EQ(Fake().events, std::vector<FakeEvent>{LauncherMissingBox()});
}

// The cut helper name is what the dispatch gets: 259 characters of it. Cut,
// a longer name loses its ".exe" and counts as missing.
TEST_F(LauncherGateTest, ValuesAreCutAt259Characters) {
  const std::string longest = std::string(255, 'p') + ".exe";  // 259
  AddFile(kInfoPath, Info("3", "PatchExec=" + longest + "\n"));
  GateResult result =
      RunLauncherGate(Request("\\Apps\\Launcher", "3", "launcher.ini"));
  ASSERT_TRUE(result.proceed);
  EXPECT_EQ(result.helper_path, "C:\\Apps\\Launcher\\" + longest);

  ResetFake();
  AddFile(kInfoPath, Info("3", "PatchExec=p" + longest + "\n"));
  result = RunLauncherGate(Request("\\Apps\\Launcher", "3", "launcher.ini"));
  EXPECT_FALSE(result.proceed);
  EXPECT_EQ(Fake().events, std::vector<FakeEvent>{PatchExecMissingBox()});
}

// Whatever the command, an outdated launcher runs none of it: no desktop
// lookup, no pause, no launcher helper.
TEST_F(LauncherGateTest, OutdatedLauncherNeverRunsTheCommand) {
  for (const char* request :
       {"startgame,level+7,t1+t2+icon+t4+Game.url,t1+t2+icon+t4+Other.url",
        "uninstgame,game", "CreateLink,t1+t2+icon+t4+Game.url",
        "DeleteLink,Game.url"}) {
    ResetFake();
    AddFile(kInfoPath, Info("3", "PatchExec=p.exe\nSetupUrl=http://s/x\n"));
    HandleRequest(
        std::string("quillarch:/?%5CApps%5CLauncher,4,launcher.ini,,") +
        request);
    EXPECT_EQ(
        Fake().events,
        (std::vector<FakeEvent>{
            OutdatedBox(), Launch(kCommonHelper, "110 http://s/x", kStartDir)}))
        << request << ":\n"
        << Describe(Fake().events);
    EXPECT_EQ(
        std::count(Fake().queries.begin(), Fake().queries.end(), "desktop"), 0)
        << request;
  }
}

}  // namespace
