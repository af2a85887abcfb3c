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
const std::string kDesktopFolder = "C:\\Users\\demo\\Desktop";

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

// The look-ups of files: file searches and INI reads, in order (the
// other queries ask where the user's folders are).
std::vector<std::string> FileQueries() {
  std::vector<std::string> out;
  for (const std::string& query : Fake().queries) {
    if (query.rfind("find ", 0) == 0 || query.rfind("ini ", 0) == 0) {
      out.push_back(query);
    }
  }
  return out;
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
      // Eleven digits: the magnitude passes the range before the last one.
      {"-21474836479", INT_MIN},
      {"21474836479", INT_MAX},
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
  const std::string setup = "SetupUrl=http://setup.example/get-it\n";
  const FakeEvent reinstall =
      Launch(kCommonHelper, "110 http://setup.example/get-it", kStartDir);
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
        Request("\\Apps\\Launcher", c.required_version, "launcher.ini"),
        TestSink());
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
        Request("\\Apps\\Launcher", c.required_version, "launcher.ini"),
        TestSink());
    EXPECT_EQ(FileQueries(), c.queries) << c.name;
  }
}

TEST_F(LauncherGateTest, FolderAtInfoPathGivesVersionBox) {
  AddFolder(kInfoPath);
  const GateResult result = RunLauncherGate(
      Request("\\Apps\\Launcher", "0", "launcher.ini"), TestSink());
  EXPECT_FALSE(result.proceed);
  EXPECT_EQ(Fake().events, std::vector<FakeEvent>{VersionMissingBox()});
}

TEST_F(LauncherGateTest, PathsJoinDriveAndLauncherDirWithoutSeparator) {
  Fake().windows_directory = "D:\\Windows";
  AddFile("D:\\Apps\\launcher.ini",
          Info("1", "PatchExec=tools\\up date.exe\n"));
  const GateResult result =
      RunLauncherGate(Request("\\Apps", "1", "launcher.ini"), TestSink());
  EXPECT_EQ(FileQueries().front(), "find D:\\Apps\\launcher.ini");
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
      {"a leading slash", single, "/Quillarch/Launcher", "launcher.ini"},
      {"slashes only, one last", single, "/Quillarch/Launcher/",
       "launcher.ini"},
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
        RunLauncherGate(Request(c.launcher_dir, "3", c.info_file), TestSink());
    EXPECT_TRUE(result.proceed) << c.name;
    EXPECT_EQ(result.helper_path, "C:" + c.launcher_dir + "\\bin\\patch.exe")
        << c.name;
    EXPECT_EQ(FileQueries().front(), "find " + path) << c.name;
    EXPECT_TRUE(Fake().events.empty()) << c.name << ":\n"
                                       << Describe(Fake().events);
  }
  const PlacementCase refused[] = {
      {"no leading backslash", single, "Apps", "launcher.ini"},
      {"relative to the browser's folder", single, "..\\Downloads", "info.ini"},
      {"up and out of a folder", single,
       "\\Games\\..\\Users\\Public\\Downloads", "info.ini"},
      {"a slash, then up a folder", single, "/..\\Downloads", "info.ini"},
      {"a slash, then up a folder by slashes", single, "/Games/../Downloads",
       "info.ini"},
      {"two leading slashes", single, "//server/share", "info.ini"},
      {"a slash and a backslash", single, "/\\Games", "info.ini"},
      {"a backslash and a slash", single, "\\/Games", "info.ini"},
      {"two trailing slashes", single, "/Games//", "info.ini"},
      {"the root as a slash", single, "/", "info.ini"},
      {"a slash before a device", single, "/CON/x", "info.ini"},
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
        RunLauncherGate(Request(c.launcher_dir, "3", c.info_file), TestSink());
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
      // One leading separator or current folder: still inside the folder,
      // where the system resolves "\\\\" and "\\.\\".
      {"one leading backslash", single, "\\bin\\patcher.exe", true},
      {"one leading slash", single, "/bin/patcher.exe", true},
      {"the current folder first", single, ".\\bin\\patcher.exe", true},
      {"the current folder first, slashes", single, "./bin/patcher.exe", true},
      {"the current folder, beside the info file", single, ".\\patcher.exe",
       true},
      {"out of the folder", single, "..\\..\\..\\Tools\\lolbin.exe", false},
      {"the current folder, then out of it", single, ".\\..\\x.exe", false},
      {"two leading backslashes", single, "\\\\server\\x.exe", false},
      {"the current folder twice", single, ".\\.\\x.exe", false},
      {"the current folder, then a backslash", single, ".\\\\x.exe", false},
      {"a dot and nothing else first", single, ".x\\..\\..\\y.exe", false},
      {"absolute", single, "C:\\Tools\\lolbin.exe", false},
      {"drive-relative", single, "C:lolbin.exe", false},
      {"a script the shell opens", single, "bin\\patch.cmd", false},
      {"a batch file", single, "patch.bat", false},
      {"no extension", single, "bin\\patcher", false},
      {"dot after the extension", single, "bin\\patcher.exe.", false},
      {"wildcard", single, "bin\\*.exe", false},
      {"two backslashes", single, "bin\\\\patcher.exe", false},
      {"device name", single, "nul.exe", false},
      {"text the code page cannot take, 949", korean, "p\xff.exe", false},
      {"lead byte before the dot, 949", korean, "p\xb0.exe", false},
  };
  for (const auto& c : cases) {
    ResetFake();
    Fake().code_page = c.code_page;
    AddFile(kInfoPath, Info("3", "PatchExec=" + c.patch_exec + "\n"));
    const GateResult result = RunLauncherGate(
        Request("\\Apps\\Launcher", "3", "launcher.ini"), TestSink());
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
  // An outdated launcher never starts PatchExec's program: whatever its
  // form, the update box and the reinstallation from SetupUrl follow.
  for (const auto& c : cases) {
    ResetFake();
    Fake().code_page = c.code_page;
    AddFile(kInfoPath, Info("300", "PatchExec=" + c.patch_exec +
                                       "\nSetupUrl=https://example.test/s\n"));
    const GateResult result = RunLauncherGate(
        Request("\\Apps\\Launcher", "301", "launcher.ini"), TestSink());
    EXPECT_FALSE(result.proceed) << c.name;
    EXPECT_EQ(
        Fake().events,
        (std::vector<FakeEvent>{
            OutdatedBox(),
            Launch(kCommonHelper, "110 https://example.test/s", kStartDir)}))
        << "outdated, " << c.name << ":\n"
        << Describe(Fake().events);
  }
}

// The outdated launcher's path as it stands: PatchExec must be there, then
// the versions are compared, then the update goes out; PatchExec's form
// counts only once the version passes.
TEST_F(LauncherGateTest, PatchExecFormCountsOnlyForALauncherThatPasses) {
  const std::string setup = "SetupUrl=http://example.test/setup.exe\n";
  const std::vector<FakeEvent> update = {
      OutdatedBox(),
      Launch(kCommonHelper, "110 http://example.test/setup.exe", kStartDir)};
  const struct {
    const char* name;
    std::string info;
    std::string required;
    std::vector<FakeEvent> events;
  } cases[] = {
      {"outdated, a full path", "PatchExec=C:\\Apps\\Launcher\\patch.exe\n",
       "301", update},
      {"outdated, up a folder", "PatchExec=..\\Common\\patch.exe\n", "301",
       update},
      {"outdated, a script", "PatchExec=patch.cmd\n", "301", update},
      {"outdated, no PatchExec", "", "301", {PatchExecMissingBox()}},
      {"outdated, an empty PatchExec",
       "PatchExec=\n",
       "301",
       {PatchExecMissingBox()}},
      {"passes, a full path",
       "PatchExec=C:\\Apps\\Launcher\\patch.exe\n",
       "300",
       {PatchExecMissingBox()}},
      {"passes, up a folder",
       "PatchExec=..\\Common\\patch.exe\n",
       "300",
       {PatchExecMissingBox()}},
  };
  for (const auto& c : cases) {
    ResetFake();
    AddFile(kInfoPath, Info("300", c.info + setup));
    const GateResult result = RunLauncherGate(
        Request("\\Apps\\Launcher", c.required, "launcher.ini"), TestSink());
    EXPECT_FALSE(result.proceed) << c.name;
    EXPECT_EQ(Fake().events, c.events) << c.name << ":\n"
                                       << Describe(Fake().events);
    // The outdated path reads SetupUrl; a refused PatchExec stops first.
    const bool reads_setup = c.events == update;
    EXPECT_EQ(std::count(Fake().queries.begin(), Fake().queries.end(),
                         "ini INFO/SetupUrl " + kInfoPath),
              reads_setup ? 1 : 0)
        << c.name;
  }
}

// A planted info file in a folder the request can reach does not run a
// program that is already on the machine: neither through a PatchExec that
// climbs out of its folder, nor from a folder where downloads go, nor from
// one that only a relative path reaches.
TEST_F(LauncherGateTest, PlantedInfoFileRunsNothing) {
  const struct {
    const char* url;
    FakeEvent box;
  } cases[] = {
      {"quillarch:/?%5CGames%5CPlanted,1,info.ini,,uninstgame,"
       "-NoProfile+-Command+Start-Process+calc",
       PatchExecMissingBox()},
      {"quillarch:/?%5CUsers%5CPublic%5CDownloads,1,info.ini,,uninstgame,x",
       LauncherMissingBox()},
      {"quillarch:/?..%5C..%5CUsers%5CPublic%5CDownloads,1,info.ini,,"
       "uninstgame,x",
       LauncherMissingBox()},
  };
  for (const auto& c : cases) {
    ResetFake();
    Fake().launch_needs_program = true;
    AddFile("C:\\Games\\Planted\\info.ini",
            Info("9", "PatchExec=..\\..\\Tools\\lolbin.exe\n"));
    AddFile("C:\\Users\\Public\\Downloads\\info.ini",
            Info("9", "PatchExec=lolbin.exe\n"));
    AddFile("C:\\Users\\Public\\Downloads\\lolbin.exe", "");
    AddFile("C:\\Tools\\lolbin.exe", "");
    HandleRequest(c.url, TestSink());
    EXPECT_EQ(Fake().events, std::vector<FakeEvent>{c.box})
        << c.url << ":\n"
        << Describe(Fake().events);
  }
}

struct PlaceCase {
  const char* name;
  std::string launcher_dir;
  bool installed;
  std::string long_dir = "";  // where the launcher is, when spelt otherwise
};

// A web page can have the user save an info file and a program into a
// profile, Downloads, Documents or the Desktop: a launcher there counts as
// not installed, however the folder is spelt, and nothing of it is read.
TEST_F(LauncherGateTest, NoLauncherWhereDownloadsGo) {
  const PlaceCase cases[] = {
      {"the user's Downloads", "\\Users\\demo\\Downloads", false},
      {"below the user's Downloads", "\\Users\\demo\\Downloads\\Game", false},
      {"in other letter case", "\\USERS\\DEMO\\DOWNLOADS", false},
      {"with a trailing backslash", "\\Users\\demo\\Downloads\\", false},
      {"with slashes", "\\Users/demo/Downloads", false},
      {"with a leading slash", "/Users/Public/Downloads", false},
      {"with slashes only", "/Users/demo/Downloads/", false},
      {"the public profile", "\\Users\\Public\\Downloads", false},
      {"another user's profile", "\\Users\\alice\\Games", false},
      {"the profiles folder itself", "\\Users", false},
      {"Documents", "\\Users\\demo\\Documents\\Games", false},
      {"the Desktop", "\\Users\\demo\\Desktop", false},
      {"Downloads moved out of the profile", "\\Data\\Downloads\\Game", false},
      {"Documents moved out of the profile", "\\Data\\Docs", false},
      {"the Desktop moved out of the profile", "\\Data\\Desk\\x", false},
      {"a short name of the moved Downloads", "\\DATA~1\\DOWNLO~1\\Game", false,
       "\\Data\\Downloads\\Game"},
      {"through a junction to the profiles", "\\Documents and Settings\\demo",
       false},
      // Beside them, folders that only begin like one.
      {"a folder that begins like the profiles", "\\Users2\\Game", true},
      {"a folder beside the moved Downloads", "\\Data\\Downloads2", true},
      {"a games folder", "\\Games\\Launcher", true},
      {"a short name of a games folder", "\\GAMES~1\\Launcher", true,
       "\\Games\\Launcher"},
  };
  // Where the user's folders are, and how the system spells them.
  enum class World {
    kInTheProfile,
    kMoved,             // Downloads, Documents and the Desktop in C:\Data
    kMovedShortNames,   // the same, given by their short names
    kMovedThroughLinks  // the same, given through links to them
  };
  for (const PlaceCase& c : cases) {
    for (const World world :
         {World::kInTheProfile, World::kMoved, World::kMovedShortNames,
          World::kMovedThroughLinks}) {
      ResetFake();
      Fake().launch_needs_program = true;
      const bool moved = world != World::kInTheProfile;
      if (world == World::kMoved) {
        Fake().downloads_folder = "C:\\Data\\Downloads";
        Fake().documents_folder = "C:\\Data\\Docs";
        Fake().desktop_value = "C:\\Data\\Desk";
      } else if (world == World::kMovedShortNames) {
        Fake().downloads_folder = "C:\\DATA~1\\DOWNLO~1";
        Fake().documents_folder = "C:\\DATA~1\\Docs";
        Fake().desktop_value = "C:\\DATA~1\\Desk";
      } else if (world == World::kMovedThroughLinks) {
        Fake().downloads_folder = "C:\\Links\\Down";
        Fake().documents_folder = "C:\\Links\\Papers";
        Fake().desktop_value = "C:\\Links\\Top";
        Fake().links["C:\\Links\\Down"] = "C:\\Data\\Downloads";
        Fake().links["C:\\Links\\Papers"] = "C:\\Data\\Docs";
        Fake().links["C:\\Links\\Top"] = "C:\\Data\\Desk";
      }
      AddFolder("C:\\Data\\Downloads");
      AddFolder("C:\\Data\\Docs");
      AddFolder("C:\\Data\\Desk");
      AddShortName("C:\\Data", "DATA~1");
      AddShortName("C:\\Data\\Downloads", "DOWNLO~1");
      AddShortName("C:\\Games", "GAMES~1");
      AddFolder("C:\\Documents and Settings");
      Fake().links["C:\\Documents and Settings"] = "C:\\Users";
      const std::string folder =
          "C:" + (c.long_dir.empty() ? c.launcher_dir : c.long_dir);
      AddFile(folder + "\\info.ini", Info("3"));
      AddFile(folder + "\\bin\\patch.exe", "");
      const bool data = c.launcher_dir.find("Data") != std::string::npos ||
                        c.launcher_dir.find("DATA") != std::string::npos;
      // The folders under C:\Data are the user's only once moved there.
      const bool installed = c.installed || (data && !moved);
      const GateResult result =
          RunLauncherGate(Request(c.launcher_dir, "3", "info.ini"), TestSink());
      const char* const world_names[] = {"", " (folders moved)",
                                         " (folders moved, short names)",
                                         " (folders moved, through links)"};
      const std::string what =
          std::string(c.name) + world_names[static_cast<int>(world)];
      EXPECT_EQ(result.proceed, installed) << what;
      if (installed) {
        EXPECT_TRUE(Fake().events.empty()) << what << ":\n"
                                           << Describe(Fake().events);
      } else {
        EXPECT_EQ(Fake().events, std::vector<FakeEvent>{LauncherMissingBox()})
            << what << ":\n"
            << Describe(Fake().events);
        EXPECT_TRUE(FileQueries().empty()) << what;
      }
    }
  }
}

// When the system does not say where a folder is, the others still count,
// and a Desktop value that is no folder given in full counts for nothing.
TEST_F(LauncherGateTest, UnknownUserFoldersLeaveTheOthers) {
  const struct {
    const char* name;
    void (*shape)();
    std::string launcher_dir;
    bool installed;
  } cases[] = {
      {"no profiles folder: Downloads still counts",
       [] { Fake().profiles_folder.reset(); }, "\\Users\\demo\\Downloads",
       false},
      {"no profiles folder: another profile no longer",
       [] { Fake().profiles_folder.reset(); }, "\\Users\\alice\\Games", true},
      {"no Downloads folder: the profiles still count",
       [] { Fake().downloads_folder.reset(); }, "\\Users\\demo\\Downloads",
       false},
      {"a relative Desktop value counts for nothing",
       [] { Fake().desktop_value = "start"; }, "\\start\\Launcher", true},
      {"no Desktop value", [] { Fake().desktop_value.reset(); },
       "\\Games\\Launcher", true},
  };
  for (const auto& c : cases) {
    ResetFake();
    c.shape();
    AddFile("C:" + c.launcher_dir + "\\info.ini", Info("3"));
    const GateResult result =
        RunLauncherGate(Request(c.launcher_dir, "3", "info.ini"), TestSink());
    EXPECT_EQ(result.proceed, c.installed) << c.name << ":\n"
                                           << Describe(Fake().events);
  }
}

// A user folder moved to the root of a volume takes the root and the
// folders directly in it, where a download or an unpacked ZIP lands, not
// every folder of the volume.
TEST_F(LauncherGateTest, UserFolderAtARootReachesItsFoldersOnly) {
  const struct {
    const char* name;
    void (*shape)();
    std::string launcher_dir;
    bool installed;
  } cases[] = {
      {"Documents at C:\\: a folder in the root",
       [] { Fake().documents_folder = "C:\\"; }, "\\Launcher", false},
      {"Documents at C:\\: the same with a trailing backslash",
       [] { Fake().documents_folder = "C:\\"; }, "\\Launcher\\", false},
      {"Documents at C:\\: a folder in the root that is not there",
       [] { Fake().documents_folder = "C:\\"; }, "\\Missing\\", false},
      {"Documents at C:\\: two levels down",
       [] { Fake().documents_folder = "C:\\"; }, "\\Games\\Launcher", true},
      {"Documents at C:\\: the profiles still count",
       [] { Fake().documents_folder = "C:\\"; }, "\\Users\\alice\\Games",
       false},
      {"Documents at c:\\ in small letters: a folder in the root",
       [] { Fake().documents_folder = "c:\\"; }, "\\Launcher", false},
      {"Documents at c:\\ in small letters: two levels down",
       [] { Fake().documents_folder = "c:\\"; }, "\\Games\\Launcher", true},
      {"Downloads at C:\\: a folder in the root",
       [] { Fake().downloads_folder = "C:\\"; }, "\\Launcher", false},
      {"Downloads at C:\\: two levels down",
       [] { Fake().downloads_folder = "C:\\"; }, "\\Games\\Launcher", true},
      {"Documents at C:\\: a link from deeper to a folder in the root",
       [] {
         Fake().documents_folder = "C:\\";
         Fake().links["C:\\Games\\Current"] = "C:\\Launcher";
       },
       "\\Games\\Current", false},
      {"Documents at C:\\: a short name two levels down",
       [] {
         Fake().documents_folder = "C:\\";
         AddShortName("C:\\Games", "GAMES~1");
       },
       "\\GAMES~1\\Launcher", true},
      // Under code page 932 the second byte of "\x83\x5C" is 0x5C, the
      // backslash: it is part of one name in the root.
      {"Documents at C:\\, code page 932: a double-byte name in the root",
       [] {
         Fake().code_page = FakeCodePage::k932;
         Fake().documents_folder = "C:\\";
       },
       "\\\x83\\x", false},
      {"Documents at C:\\, code page 932: two levels down",
       [] {
         Fake().code_page = FakeCodePage::k932;
         Fake().documents_folder = "C:\\";
       },
       "\\\x83\\\\Launcher", true},
      // A folder that is no root keeps all below it.
      {"Documents at C:\\Data: two levels down",
       [] { Fake().documents_folder = "C:\\Data"; }, "\\Data\\Games\\Launcher",
       false},
      // The launcher folder on a share through a link, Documents the share.
      {"Documents at a share's root: a folder in it",
       [] {
         Fake().documents_folder = "\\\\srv\\share";
         Fake().links["C:\\Net"] = "\\\\srv\\share\\Launcher";
       },
       "\\Net", false},
      {"Documents at a share's root with a backslash: a folder in it",
       [] {
         Fake().documents_folder = "\\\\srv\\share\\";
         Fake().links["C:\\Net"] = "\\\\srv\\share\\Launcher";
       },
       "\\Net", false},
      {"Documents at a share's root: two levels down",
       [] {
         Fake().documents_folder = "\\\\srv\\share";
         Fake().links["C:\\Net"] = "\\\\srv\\share\\Games\\Launcher";
       },
       "\\Net", true},
  };
  for (const auto& c : cases) {
    ResetFake();
    c.shape();
    AddFile("C:\\Launcher\\info.ini", Info("3"));
    AddFile("C:\\Games\\Launcher\\info.ini", Info("3"));
    AddFile("C:\\Data\\Games\\Launcher\\info.ini", Info("3"));
    AddFile("C:\\Users\\alice\\Games\\info.ini", Info("3"));
    AddFile("C:\\\x83\\x\\info.ini", Info("3"));
    AddFile("C:\\\x83\\\\Launcher\\info.ini", Info("3"));
    AddFile("\\\\srv\\share\\Launcher\\info.ini", Info("3"));
    AddFile("\\\\srv\\share\\Games\\Launcher\\info.ini", Info("3"));
    const GateResult result =
        RunLauncherGate(Request(c.launcher_dir, "3", "info.ini"), TestSink());
    EXPECT_EQ(result.proceed, c.installed) << c.name << ":\n"
                                           << Describe(Fake().events);
    // Refused before anything of the launcher is read.
    if (!c.installed) {
      EXPECT_TRUE(FileQueries().empty()) << c.name;
    }
  }
}

// To compare the launcher folder with a user folder, the user folder is
// opened (to find where it finally lies) only on a local drive or on a share
// the launcher folder itself lies on: one on a file server's share or on a
// drive mapped to one would hold up every click while its server does not
// answer. Such a one is compared by its name, and still refuses a launcher
// folder whose final path lies in it. A local drive is opened even off the
// launcher's volume, since a junction or a substituted drive there can lead
// the user folder back onto it.
TEST_F(LauncherGateTest, UserFoldersOnFileServersAreNeverOpened) {
  const struct {
    const char* name;
    std::string documents;
    void (*shape)();
    std::string launcher_dir;
    bool installed;
    bool opened;  // Documents looked up: long name and final path
  } cases[] = {
      {"on the launcher's drive", "C:\\Users\\demo\\Documents", [] {},
       "\\Games\\Launcher", true, true},
      {"on the launcher's drive in small letters", "c:\\users\\demo\\docs",
       [] {}, "\\Games\\Launcher", true, true},
      {"on drive D", "D:\\Docs", [] {}, "\\Games\\Launcher", true, true},
      {"on drive A", "A:\\Docs", [] {}, "\\Games\\Launcher", true, true},
      {"on drive Z", "Z:\\Docs", [] {}, "\\Games\\Launcher", true, true},
      {"on drive a in a small letter", "a:\\docs", [] {}, "\\Games\\Launcher",
       true, true},
      {"at the root of drive D", "D:\\", [] {}, "\\Games\\Launcher", true,
       true},
      {"on drive D, a junction back onto the launcher's drive", "D:\\Docs",
       [] { Fake().links["D:\\Docs"] = "C:\\Data\\Docs"; },
       "\\Data\\Docs\\Game", false, true},
      {"on drive D, a junction beside the launcher", "D:\\Docs",
       [] { Fake().links["D:\\Docs"] = "C:\\Data\\Docs"; }, "\\Data\\Game",
       true, true},
      {"on a remote drive, a junction back onto the launcher's drive: by its "
       "name",
       "H:\\Docs",
       [] {
         Fake().remote_drives = {"H:"};
         Fake().links["H:\\Docs"] = "C:\\Data\\Docs";
       },
       "\\Data\\Docs\\Game", true, false},
      {"on a share", "\\\\srv\\home\\demo\\Documents", [] {},
       "\\Games\\Launcher", true, false},
      {"on a remote drive", "C:\\Docs", [] { Fake().remote_drives = {"c:"}; },
       "\\Docs\\Game", false, false},
      {"on a remote drive, beside the launcher", "C:\\Docs",
       [] { Fake().remote_drives = {"C:"}; }, "\\Games\\Launcher", true, false},
      {"a share with no share name: no folder", "\\\\srv\\", [] {},
       "\\Games\\Launcher", true, false},
      {"a relative path: no folder", "a\\b\\c", [] {}, "\\start\\a\\b\\c", true,
       false},
      // The launcher folder finally lies on the user folder's volume.
      {"on drive D, the launcher linked into it", "D:\\Docs",
       [] { Fake().links["C:\\Games\\Moved"] = "D:\\Docs\\Game"; },
       "\\Games\\Moved", false, true},
      {"on drive d, the launcher linked to D", "d:\\docs",
       [] { Fake().links["C:\\Games\\Moved"] = "D:\\Docs\\Game"; },
       "\\Games\\Moved", false, true},
      {"on drive A, the launcher linked to a", "A:\\Docs",
       [] { Fake().links["C:\\Games\\Moved"] = "a:\\docs\\Game"; },
       "\\Games\\Moved", false, true},
      {"on drive z, the launcher linked to Z", "z:\\docs",
       [] { Fake().links["C:\\Games\\Moved"] = "Z:\\Docs\\Game"; },
       "\\Games\\Moved", false, true},
      {"on drive D, the launcher linked beside it", "D:\\Docs",
       [] { Fake().links["C:\\Games\\Moved"] = "D:\\Games\\Game"; },
       "\\Games\\Moved", true, true},
      {"on drive E, the launcher linked to D", "E:\\Docs",
       [] { Fake().links["C:\\Games\\Moved"] = "D:\\Docs\\Game"; },
       "\\Games\\Moved", true, true},
      {"on a remote drive, the launcher linked into it: by its name",
       "H:\\Docs",
       [] {
         Fake().remote_drives = {"H:"};
         Fake().links["C:\\Games\\Moved"] = "H:\\Docs\\Game";
       },
       "\\Games\\Moved", false, false},
      {"on a share, the launcher linked into it", "\\\\srv\\home\\Docs",
       [] { Fake().links["C:\\Games\\Moved"] = "\\\\srv\\home\\Docs\\Game"; },
       "\\Games\\Moved", false, true},
      {"on a share in capitals, the launcher linked into it",
       "\\\\SRV\\HOME\\Docs",
       [] { Fake().links["C:\\Games\\Moved"] = "\\\\srv\\home\\Docs\\Game"; },
       "\\Games\\Moved", false, true},
      {"on another share of the server", "\\\\srv\\other\\Docs",
       [] { Fake().links["C:\\Games\\Moved"] = "\\\\srv\\home\\Docs\\Game"; },
       "\\Games\\Moved", true, false},
      {"on the same share of another server", "\\\\srv2\\home\\Docs",
       [] { Fake().links["C:\\Games\\Moved"] = "\\\\srv\\home\\Docs\\Game"; },
       "\\Games\\Moved", true, false},
  };
  for (const auto& c : cases) {
    ResetFake();
    Fake().documents_folder = c.documents;
    c.shape();
    for (const char* where :
         {"C:\\Games\\Launcher", "C:\\Docs\\Game", "C:\\start\\a\\b\\c",
          "C:\\Data\\Docs\\Game", "C:\\Data\\Game", "D:\\Docs\\Game",
          "D:\\Games\\Game", "Z:\\Docs\\Game", "A:\\Docs\\Game",
          "H:\\Docs\\Game", "\\\\srv\\home\\Docs\\Game"}) {
      AddFile(std::string(where) + "\\info.ini", Info("3"));
    }
    const GateResult result =
        RunLauncherGate(Request(c.launcher_dir, "3", "info.ini"), TestSink());
    EXPECT_EQ(result.proceed, c.installed) << c.name << ":\n"
                                           << Describe(Fake().events);
    const std::vector<std::string>& queries = Fake().queries;
    for (const std::string& query :
         {"long " + c.documents, "final " + c.documents}) {
      EXPECT_EQ(std::count(queries.begin(), queries.end(), query),
                c.opened ? 1 : 0)
          << c.name << ": " << query;
    }
  }
}

// The same holds for every user folder: the profiles folder, Downloads and
// the Desktop as well as Documents.
TEST_F(LauncherGateTest, NoUserFolderOnAFileServerIsOpened) {
  Fake().profiles_folder = "\\\\srv\\profiles";
  Fake().downloads_folder = "\\\\srv2\\dl\\Downloads";
  Fake().documents_folder = "H:\\Documents";
  Fake().remote_drives = {"H:"};
  Fake().desktop_value = "\\\\srv\\home\\demo\\Desktop";
  AddFile("C:\\Games\\Launcher\\info.ini", Info("3"));
  const GateResult result = RunLauncherGate(
      Request("\\Games\\Launcher", "3", "info.ini"), TestSink());
  EXPECT_TRUE(result.proceed) << Describe(Fake().events);
  std::vector<std::string> lookups;
  for (const std::string& query : Fake().queries) {
    if (query.rfind("long ", 0) == 0 || query.rfind("final ", 0) == 0) {
      lookups.push_back(query);
    }
  }
  EXPECT_EQ(lookups, (std::vector<std::string>{"long C:\\Games\\Launcher",
                                               "final C:\\Games\\Launcher"}));
}

// The address the common helper fetches and runs a setup from: one web
// address, nothing that would give the helper more or other arguments.
TEST_F(LauncherGateTest, SetupUrlIsOneWebAddress) {
  const auto single = FakeCodePage::kSingleByte;
  const auto korean = FakeCodePage::k949;
  const struct {
    const char* name;
    FakeCodePage code_page;
    std::string value;  // as written in the file
    std::string sent;   // the "110" line, or "" when nothing is started
  } cases[] = {
      {"http", single, "http://example.test/setup.exe",
       "110 http://example.test/setup.exe"},
      {"https", single, "https://example.test/s?a=1&b=%20",
       "110 https://example.test/s?a=1&b=%20"},
      {"scheme in capitals", single, "HTTP://EXAMPLE.TEST/SETUP.EXE",
       "110 HTTP://EXAMPLE.TEST/SETUP.EXE"},
      {"https in mixed case", single, "HttpS://x", "110 HttpS://x"},
      {"Hangul in the path", korean, "http://x/\xc7\xd1.exe",
       "110 http://x/\xc7\xd1.exe"},
      {"quoted in the file", single, "\"http://x/s.exe\"",
       "110 http://x/s.exe"},
      {"a blank", single, "http://evil.test/setup.exe -silent", ""},
      {"a quote", single, "http://evil.test/setup.exe\"--install-dir=C:\\x\"",
       ""},
      {"a tab", single, "http://evil.test/setup.exe\t-silent", ""},
      {"a control byte", single, "http://x/\x01", ""},
      {"byte 0x7F", single, "http://x/\x7f", ""},
      {"a program path", single, "C:\\x\\setup.exe", ""},
      {"another scheme", single, "ftp://example.test/setup.exe", ""},
      {"a file address", single, "file:///C:/x/setup.exe", ""},
      {"the scheme alone", single, "http://", ""},
      {"https alone", single, "https://", ""},
      {"no slashes", single, "http:x", ""},
      {"one slash after http", single, "http:/x", ""},
      {"one slash after https", single, "https:/x", ""},
      {"the shortest address", single, "http://a", "110 http://a"},
      {"a zero byte", single, std::string("http://x/\0-silent", 17), ""},
      {"the scheme later in the text", single, "x http://y", ""},
      {"text the code page cannot take", korean, "http://x/\xff", ""},
  };
  for (const auto& c : cases) {
    ResetFake();
    Fake().code_page = c.code_page;
    AddFile(kInfoPath,
            Info("3", "PatchExec=p.exe\nSetupUrl=" + c.value + "\n"));
    const GateResult result = RunLauncherGate(
        Request("\\Apps\\Launcher", "4", "launcher.ini"), TestSink());
    EXPECT_FALSE(result.proceed) << c.name;
    std::vector<FakeEvent> expected = {OutdatedBox()};
    if (!c.sent.empty()) {
      expected.push_back(Launch(kCommonHelper, c.sent, kStartDir));
    }
    EXPECT_EQ(Fake().events, expected) << c.name << ":\n"
                                       << Describe(Fake().events);
  }
}

TEST_F(LauncherGateTest, ReinstallGoesToCommonHelperOnSystemDrive) {
  Fake().windows_directory = "D:\\Windows";
  AddFile("D:\\L\\i.ini", Info("1", "PatchExec=p.exe\nSetupUrl=http://s/x\n"));
  RunLauncherGate(Request("\\L", "2", "i.ini"), TestSink());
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
        RunLauncherGate(Request(launcher_dir, "1", info_file), TestSink());
    if (length == 199) {
      EXPECT_TRUE(result.proceed);
      EXPECT_EQ(FileQueries().front(), "find " + path);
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
  const GateResult result = RunLauncherGate(
      Request("\\Apps\\Launcher", "3", "launcher.ini"), TestSink());
  EXPECT_FALSE(result.proceed);
  EXPECT_TRUE(Fake().queries.empty());
  EXPECT_EQ(Fake().events, std::vector<FakeEvent>{LauncherMissingBox()});
}

// The cut helper name is what the dispatch gets: 259 characters of it. Cut,
// a longer name loses its ".exe" and counts as missing.
TEST_F(LauncherGateTest, ValuesAreCutAt259Characters) {
  const std::string longest = std::string(255, 'p') + ".exe";  // 259
  AddFile(kInfoPath, Info("3", "PatchExec=" + longest + "\n"));
  GateResult result = RunLauncherGate(
      Request("\\Apps\\Launcher", "3", "launcher.ini"), TestSink());
  ASSERT_TRUE(result.proceed);
  EXPECT_EQ(result.helper_path, "C:\\Apps\\Launcher\\" + longest);

  ResetFake();
  AddFile(kInfoPath, Info("3", "PatchExec=p" + longest + "\n"));
  result = RunLauncherGate(Request("\\Apps\\Launcher", "3", "launcher.ini"),
                           TestSink());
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
            request,
        TestSink());
    EXPECT_EQ(
        Fake().events,
        (std::vector<FakeEvent>{
            OutdatedBox(), Launch(kCommonHelper, "110 http://s/x", kStartDir)}))
        << request << ":\n"
        << Describe(Fake().events);
    // No shortcut is looked for on the Desktop, none made, nothing paused.
    for (const std::string& query : Fake().queries) {
      EXPECT_NE(query.rfind("find " + kDesktopFolder, 0), 0u) << request;
    }
  }
}

}  // namespace
