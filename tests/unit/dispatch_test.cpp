#include "commands/dispatch.h"

#include <gtest/gtest.h>

#include "fake/default_world_paths.h"
#include "fake/fake_platform.h"
#include "handler/handle_request.h"
#include "messages/messages.h"

namespace {

FakeEvent Refused() { return Message(kWrongAccessText, kWrongAccessCaption); }
FakeEvent LaunchFailed() {
  return Message(kLaunchFailedText, kLaunchFailedCaption);
}

RequestFields Request(std::string command, std::string argument,
                      std::string link_spec_1 = "",
                      std::string link_spec_2 = "") {
  RequestFields fields;
  fields.launcher_dir = "\\Games\\Launcher";
  fields.required_version = "205";
  fields.info_file = "info.ini";
  fields.command = std::move(command);
  fields.argument = std::move(argument);
  fields.link_spec_1 = std::move(link_spec_1);
  fields.link_spec_2 = std::move(link_spec_2);
  return fields;
}

class DispatchTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetFake(); }

  void ExpectEvents(const std::vector<FakeEvent>& expected,
                    const std::string& name = "") {
    EXPECT_EQ(Fake().events, expected) << name << ":\n"
                                       << Describe(Fake().events);
  }
};

struct WordCase {
  std::string command;
  std::vector<FakeEvent> events;
};

// Each word with an argument that every command can use: a link spec that
// names a missing shortcut; for "DeleteLink" the name of no file.
TEST_F(DispatchTest, CommandWordsMatchWholeWithoutLetterCase) {
  const std::string argument = "alpha bravo charlie delta Example.url";
  const std::vector<FakeEvent> start = {
      Pause(500), Launch(kLauncherHelper,
                         "100 alpha,bravo,charlie,delta,Example.url", kStart)};
  const std::vector<FakeEvent> uninstall = {
      Launch(kLauncherHelper, "14 " + argument, kStart)};
  const std::vector<FakeEvent> create = {
      SetDir(kDesktop),
      Launch(kLauncherHelper, "11 alpha;bravo;charlie;delta;Example.url",
             kDesktop)};
  const std::vector<FakeEvent> none;
  const WordCase cases[] = {
      {"startgame", start},
      {"STARTGAME", start},
      {"StartGame", start},
      {"uninstgame", uninstall},
      {"UnInstGame", uninstall},
      {"CreateLink", create},
      {"createlink", create},
      {"CREATELINK", create},
      {"ReplaceLink", create},
      {"replacelink", create},
      // A link spec holds blanks, which no "DeleteLink" name does.
      {"DeleteLink", {Refused()}},
      {"deletelink", {Refused()}},
      {" startgame", none},
      {"startgame ", none},
      {"start game", none},
      {"startgames", none},
      {"startgam", none},
      {"CreateLink2", none},
      {"Delete", none},
      {"", none},
      {"launch", none},
      // Only A to Z fold: 0xD3 is not "s" in any case.
      {"\xd3tartgame", none},
  };
  for (const WordCase& c : cases) {
    ResetFake();
    DispatchCommand(Request(c.command, argument), kLauncherHelper, TestSink());
    ExpectEvents(c.events, c.command);
  }
}

struct StartGameCase {
  const char* name;
  std::string argument;
  std::string link_spec_1;
  std::string link_spec_2;
  std::vector<std::string> desktop_files;
  std::deque<bool> launch_results;
  std::vector<FakeEvent> events;
};

// The full order of a game start: shortcut helpers (common helper), pauses,
// then START_GAME to the launcher helper, each in the working directory of
// its moment.
TEST_F(DispatchTest, StartGameOrder) {
  const std::string spec_a = "alpha bravo charlie delta A.url";
  const std::string spec_b = "golf hotel india juliet B.url";
  const std::string line_a = "11 alpha;bravo;charlie;delta;A.url";
  const std::string line_b = "11 golf;hotel;india;juliet;B.url";
  const std::string renamed = "golf hotel india juliet Old.url New.url";
  const std::string renamed_line = "13 golf;hotel;india;juliet;Old.url;New.url";
  const StartGameCase cases[] = {
      {"no link specs",
       "level 7",
       "",
       "",
       {},
       {},
       {Pause(500), Launch(kLauncherHelper, "100 level,7", kStart)}},
      {"empty argument",
       "",
       "",
       "",
       {},
       {},
       {Pause(500), Launch(kLauncherHelper, "100 ", kStart)}},
      {"two link specs, both created",
       "level  7",
       spec_a,
       spec_b,
       {},
       {},
       {SetDir(kDesktop), Launch(kCommonHelper, line_a, kDesktop), Pause(500),
        SetDir(kDesktop), Launch(kCommonHelper, line_b, kDesktop), Pause(500),
        Launch(kLauncherHelper, "100 level,,7", kDesktop)}},
      {"first only, present",
       "x",
       spec_a,
       "",
       {"A.url"},
       {},
       {SetDir(kDesktop), Pause(500), Pause(500),
        Launch(kLauncherHelper, "100 x", kDesktop)}},
      {"second only",
       "x",
       "",
       spec_b,
       {},
       {},
       {SetDir(kDesktop), Launch(kCommonHelper, line_b, kDesktop), Pause(500),
        Launch(kLauncherHelper, "100 x", kDesktop)}},
      {"different names are renamed on the Desktop",
       "x",
       "",
       renamed,
       {},
       {},
       {SetDir(kDesktop), Launch(kCommonHelper, renamed_line, kDesktop),
        Pause(500), Launch(kLauncherHelper, "100 x", kDesktop)}},
      {"a present shortcut, then a renaming",
       "x",
       spec_a,
       renamed,
       {"A.url"},
       {},
       {SetDir(kDesktop), Pause(500), SetDir(kDesktop),
        Launch(kCommonHelper, renamed_line, kDesktop), Pause(500),
        Launch(kLauncherHelper, "100 x", kDesktop)}},
      {"second spec of one space",
       "x",
       "",
       " ",
       {},
       {},
       {SetDir(kDesktop), Launch(kCommonHelper, "11 ;;;;", kDesktop),
        Pause(500), Launch(kLauncherHelper, "100 x", kDesktop)}},
      {"failed shortcut start is still followed by the game",
       "x",
       spec_a,
       "",
       {},
       {false},
       {SetDir(kDesktop), Launch(kCommonHelper, line_a, kDesktop),
        LaunchFailed(), Pause(500), Pause(500),
        Launch(kLauncherHelper, "100 x", kDesktop)}},
      {"failed game start",
       "x",
       "",
       "",
       {},
       {false},
       {Pause(500), Launch(kLauncherHelper, "100 x", kStart), LaunchFailed()}},
      // A refused spec still enters the Desktop where its check would
      // have, so the game starts where it would after honest specs.
      {"refused first spec: box, then the rest as before",
       "x",
       "alpha bravo charlie delta ..\\A.url",
       spec_b,
       {},
       {},
       {SetDir(kDesktop), Refused(), Pause(500), SetDir(kDesktop),
        Launch(kCommonHelper, line_b, kDesktop), Pause(500),
        Launch(kLauncherHelper, "100 x", kDesktop)}},
      {"both specs refused: the game starts in the Desktop",
       "x",
       "alpha bravo charlie delta C:\\A.url",
       "golf hotel india juliet *.url",
       {},
       {},
       {SetDir(kDesktop), Refused(), Pause(500), SetDir(kDesktop), Refused(),
        Pause(500), Launch(kLauncherHelper, "100 x", kDesktop)}},
      {"refused equal names: the game starts in the Desktop",
       "x",
       "",
       "golf hotel india juliet A;.url A;.url",
       {},
       {},
       {SetDir(kDesktop), Refused(), Pause(500),
        Launch(kLauncherHelper, "100 x", kDesktop)}},
      // Renaming makes no Desktop check of its own: a refused one leaves
      // the game where the handler was started.
      {"refused renaming: the game starts where the handler did",
       "x",
       "alpha bravo charlie delta Old.url ..\\New.url",
       "",
       {},
       {},
       {Refused(), Pause(500), Pause(500),
        Launch(kLauncherHelper, "100 x", kStart)}},
      {"semicolons in the first spec's token: box, then the rest",
       "x",
       "a;b;c;d;..\\..\\Startup\\evil.lnk bravo charlie delta A.url",
       spec_b,
       {},
       {},
       {SetDir(kDesktop), Refused(), Pause(500), SetDir(kDesktop),
        Launch(kCommonHelper, line_b, kDesktop), Pause(500),
        Launch(kLauncherHelper, "100 x", kDesktop)}},
  };
  for (const StartGameCase& c : cases) {
    ResetFake();
    for (const std::string& name : c.desktop_files)
      AddFile(OnDesktop(name), "");
    Fake().launch_results = c.launch_results;
    DispatchCommand(
        Request("startgame", c.argument, c.link_spec_1, c.link_spec_2),
        kLauncherHelper, TestSink());
    ExpectEvents(c.events, c.name);
  }
}

// The shortcuts are not made when the Desktop can't become the working
// directory; the game still starts, where the handler was started.
TEST_F(DispatchTest, StartGameWithADesktopThatIsNoFolderGoesOn) {
  Fake().desktop_value = "C:\\Users\\demo\\Gone";
  DispatchCommand(Request("startgame", "x", "alpha bravo charlie delta A.url",
                          "golf hotel india juliet B.url"),
                  kLauncherHelper, TestSink());
  ExpectEvents({SetDir("C:\\Users\\demo\\Gone"), Pause(500),
                SetDir("C:\\Users\\demo\\Gone"), Pause(500),
                Launch(kLauncherHelper, "100 x", kStart)});
}

TEST_F(DispatchTest, StartGameSpacesAfterLeadBytesStay) {
  Fake().code_page = FakeCodePage::k949;
  DispatchCommand(Request("startgame", "\xc7\xd1 a\xb0 b"), kLauncherHelper,
                  TestSink());
  ExpectEvents(
      {Pause(500), Launch(kLauncherHelper, "100 \xc7\xd1,a\xb0 b", kStart)});
}

TEST_F(DispatchTest, StartGameWithoutDesktopFolderGoesOn) {
  Fake().desktop_value.reset();
  DispatchCommand(Request("startgame", "x", "alpha bravo charlie delta A.url",
                          "golf hotel india juliet B.url"),
                  kLauncherHelper, TestSink());
  ExpectEvents(
      {Pause(500), Pause(500), Launch(kLauncherHelper, "100 x", kStart)});
}

TEST_F(DispatchTest, UninstallFailureShowsNothing) {
  Fake().launch_results = {false};
  DispatchCommand(Request("uninstgame", "game 12"), kLauncherHelper,
                  TestSink());
  ExpectEvents({Launch(kLauncherHelper, "14 game 12", kStart)});
  ResetFake();
  DispatchCommand(Request("uninstgame", ""), kLauncherHelper, TestSink());
  ExpectEvents({Launch(kLauncherHelper, "14 ", kStart)});
}

// The link spec decides between creating and replacing, not the word.
TEST_F(DispatchTest, LinkCommandsFollowTheLinkSpec) {
  const struct {
    const char* command;
    std::string argument;
    std::vector<FakeEvent> events;
  } cases[] = {
      {"CreateLink",
       "alpha bravo charlie delta Old.url New.url",
       {SetDir(kDesktop),
        Launch(kLauncherHelper, "13 alpha;bravo;charlie;delta;Old.url;New.url",
               kDesktop)}},
      {"ReplaceLink",
       "alpha bravo charlie delta Old.url",
       {SetDir(kDesktop),
        Launch(kLauncherHelper, "11 alpha;bravo;charlie;delta;Old.url",
               kDesktop)}},
      // An empty argument is still reconciled, unlike an empty link spec of
      // "startgame".
      {"CreateLink",
       "",
       {SetDir(kDesktop), Launch(kLauncherHelper, "11 ;;;;", kDesktop)}},
      {"ReplaceLink",
       "",
       {SetDir(kDesktop), Launch(kLauncherHelper, "11 ;;;;", kDesktop)}},
      {"CreateLink",
       std::string(259, 't') + " b",
       {SetDir(kDesktop),
        Launch(kLauncherHelper, "11 " + std::string(259, 't') + ";;;;",
               kDesktop)}},
      {"CreateLink", std::string(260, 't') + " b", {Refused()}},
      {"ReplaceLink",
       "alpha bravo charlie delta Old.url " + std::string(260, 'n'),
       {Refused()}},
      {"CreateLink",
       "alpha bravo charlie delta a/b.url",
       {SetDir(kDesktop), Refused()}},
  };
  for (const auto& c : cases) {
    ResetFake();
    DispatchCommand(Request(c.command, c.argument), kLauncherHelper,
                    TestSink());
    ExpectEvents(c.events,
                 std::string(c.command) + " " + c.argument.substr(0, 40));
  }
}

struct DeleteCase {
  const char* name;
  FakeCodePage code_page;
  std::string argument;
  std::vector<std::string> desktop_files;
  std::vector<FakeEvent> events;
  std::vector<std::string> queries;
};

TEST_F(DispatchTest, DeleteLink) {
  const auto single = FakeCodePage::kSingleByte;
  const std::string hangul =
      "\xc7\xd1\xb1\xdb\xb0\xd4\xc0\xd3.url";  // 한글게임.url
  const std::string longest = std::string(255, 'n') + ".url";  // 259 bytes
  const DeleteCase cases[] = {
      {"found",
       single,
       "Example.url",
       {"Example.url"},
       {SetDir(kDesktop), Launch(kLauncherHelper, "12 Example.url", kDesktop)},
       {"desktop", "find Example.url"}},
      {"found in other letter case",
       single,
       "example.URL",
       {"Example.url"},
       {SetDir(kDesktop), Launch(kLauncherHelper, "12 example.URL", kDesktop)},
       {"desktop", "find example.URL"}},
      {"not found",
       single,
       "Example.url",
       {},
       {SetDir(kDesktop)},
       {"desktop", "find Example.url"}},
      {"empty name",
       single,
       "",
       {"Example.url"},
       {SetDir(kDesktop)},
       {"desktop", "find "}},
      // The helper would take the blank for the end of its argument.
      {"name with a blank",
       single,
       "My Game.url",
       {"My Game.url"},
       {Refused()},
       {}},
      {"blank and dots after the name",
       single,
       "Example.url ..",
       {"Example.url"},
       {Refused()},
       {}},
      {"Hangul name with a blank",
       FakeCodePage::k949,
       "\xc7\xd1\xb1\xdb \xb0\xd4\xc0\xd3.url",
       {"\xc7\xd1\xb1\xdb \xb0\xd4\xc0\xd3.url"},
       {Refused()},
       {}},
      // The file system finds Example.url under these names.
      {"trailing dot",
       single,
       "Example.url.",
       {"Example.url"},
       {Refused()},
       {}},
      {"trailing blank",
       single,
       "Example.url ",
       {"Example.url"},
       {Refused()},
       {}},
      // Devices "exist" in every folder.
      {"device NUL", single, "NUL", {}, {Refused()}, {}},
      {"device con.url", single, "con.url", {}, {Refused()}, {}},
      {"device COM1", single, "COM1", {}, {Refused()}, {}},
      {"device-like longer name",
       single,
       "Console.url",
       {"Console.url"},
       {SetDir(kDesktop), Launch(kLauncherHelper, "12 Console.url", kDesktop)},
       {"desktop", "find Console.url"}},
      {"Hangul name",
       FakeCodePage::k949,
       hangul,
       {hangul},
       {SetDir(kDesktop), Launch(kLauncherHelper, "12 " + hangul, kDesktop)},
       {"desktop", "find " + hangul}},
      {"CP932 name with a backslash trail byte",
       FakeCodePage::k932,
       "\x95\x5c.url",
       {"\x95\x5c.url"},
       {SetDir(kDesktop), Launch(kLauncherHelper, "12 \x95\x5c.url", kDesktop)},
       {"desktop", "find \x95\x5c.url"}},
      {"259-byte name",
       single,
       longest,
       {longest},
       {SetDir(kDesktop), Launch(kLauncherHelper, "12 " + longest, kDesktop)},
       {"desktop", "find " + longest}},
      {"260-byte name",
       single,
       "n" + longest,
       {"n" + longest},
       {Refused()},
       {}},
      {"absolute name",
       single,
       OnDesktop("Example.url"),
       {"Example.url"},
       {Refused()},
       {}},
      {"absolute name elsewhere",
       single,
       "C:\\Windows\\win.ini",
       {},
       {Refused()},
       {}},
      {"parent folder",
       single,
       "..\\Example.url",
       {"Example.url"},
       {Refused()},
       {}},
      {"folder part", single, "a/b.url", {}, {Refused()}, {}},
      {"star", single, "*.url", {"Example.url"}, {Refused()}, {}},
      {"question mark", single, "x?.url", {"xy.url"}, {Refused()}, {}},
      {"two dots", single, "..", {}, {Refused()}, {}},
      {"CP932 bytes in a single-byte code page",
       single,
       "\x95\x5c.url",
       {"\x95\x5c.url"},
       {Refused()},
       {}},
      // The helper deletes what it is told: only Internet Shortcuts, never
      // a document or a folder the user keeps on the Desktop.
      {"a document", single, "Thesis.docx", {"Thesis.docx"}, {Refused()}, {}},
      {"a folder", single, "Games", {}, {Refused()}, {}},
      {"device aux.url in lower case", single, "aux.url", {}, {Refused()}, {}},
      {"device lpt with superscript two, 949",
       FakeCodePage::k949,
       "lpt\xa9\xf7.url",
       {},
       {Refused()},
       {}},
      {"device lpt with superscript two, 1252",
       single,
       "lpt\xb2.url",
       {},
       {Refused()},
       {}},
      {"lpt with a Hangul syllable, 949",
       FakeCodePage::k949,
       "lpt\xb0\xa1.url",
       {"lpt\xb0\xa1.url"},
       {SetDir(kDesktop),
        Launch(kLauncherHelper, "12 lpt\xb0\xa1.url", kDesktop)},
       {"desktop", "find lpt\xb0\xa1.url"}},
      {"the extension in capitals",
       single,
       "EXAMPLE.URL",
       {"Example.url"},
       {SetDir(kDesktop), Launch(kLauncherHelper, "12 EXAMPLE.URL", kDesktop)},
       {"desktop", "find EXAMPLE.URL"}},
  };
  for (const DeleteCase& c : cases) {
    ResetFake();
    Fake().code_page = c.code_page;
    for (const std::string& name : c.desktop_files)
      AddFile(OnDesktop(name), "");
    DispatchCommand(Request("DeleteLink", c.argument), kLauncherHelper,
                    TestSink());
    ExpectEvents(c.events, c.name);
    EXPECT_EQ(Fake().queries, c.queries) << c.name;
  }
}

// A short name finds the entry of another name, which the helper would
// delete; a name with a tilde that is no entry's other name is deleted as
// any other name is.
TEST_F(DispatchTest, DeleteLinkByAShortNameIsRefused) {
  const struct {
    std::string argument;
    std::vector<FakeEvent> events;
  } cases[] = {
      {"QUILLA~1.URL", {SetDir(kDesktop), Refused()}},
      {"quilla~1.url", {SetDir(kDesktop), Refused()}},
      {"QuillarchOnline.url",
       {SetDir(kDesktop),
        Launch(kLauncherHelper, "12 QuillarchOnline.url", kDesktop)}},
      {"quillarchonline.URL",
       {SetDir(kDesktop),
        Launch(kLauncherHelper, "12 quillarchonline.URL", kDesktop)}},
      {"QUILLA~2.URL", {SetDir(kDesktop)}},
      {"Old~1.url",
       {SetDir(kDesktop), Launch(kLauncherHelper, "12 Old~1.url", kDesktop)}},
  };
  for (const auto& c : cases) {
    ResetFake();
    AddFile(OnDesktop("QuillarchOnline.url"), "");
    AddShortName(OnDesktop("QuillarchOnline.url"), "QUILLA~1.URL");
    AddFile(OnDesktop("Old~1.url"), "");
    DispatchCommand(Request("DeleteLink", c.argument), kLauncherHelper,
                    TestSink());
    ExpectEvents(c.events, c.argument);
  }
}

TEST_F(DispatchTest, DeleteLinkWithRelativeDesktopValueDoesNothing) {
  for (const char* value : {"Desk", "%USERPROFILE%\\Desktop", "C:\\"}) {
    ResetFake();
    Fake().desktop_value = value;
    AddFile(kStart + "\\Desk\\Example.url", "");
    AddFile(kStart + "\\Example.url", "");
    DispatchCommand(Request("DeleteLink", "Example.url"), kLauncherHelper,
                    TestSink());
    ExpectEvents({}, value);
    EXPECT_EQ(Fake().queries, std::vector<std::string>{"desktop"}) << value;
  }
}

TEST_F(DispatchTest, DeleteLinkWithoutDesktopFolderDoesNothing) {
  Fake().desktop_value.reset();
  AddFile(kStart + "\\Example.url", "");
  DispatchCommand(Request("DeleteLink", "Example.url"), kLauncherHelper,
                  TestSink());
  ExpectEvents({});
  EXPECT_EQ(Fake().queries, std::vector<std::string>{"desktop"});
}

TEST_F(DispatchTest, DeleteLinkWhenTheDesktopIsNoFolderDoesNothing) {
  // Otherwise the name would be looked up, and deleted, in the folder the
  // handler was started in.
  Fake().desktop_value = "C:\\Users\\demo\\Gone";
  AddFile(kStart + "\\Example.url", "");
  DispatchCommand(Request("DeleteLink", "Example.url"), kLauncherHelper,
                  TestSink());
  ExpectEvents({SetDir("C:\\Users\\demo\\Gone")});
  EXPECT_EQ(Fake().queries, std::vector<std::string>{"desktop"});
}

TEST_F(DispatchTest, DeleteLinkFailedStartIsReported) {
  AddFile(OnDesktop("Example.url"), "");
  Fake().launch_results = {false};
  DispatchCommand(Request("DeleteLink", "Example.url"), kLauncherHelper,
                  TestSink());
  ExpectEvents({SetDir(kDesktop),
                Launch(kLauncherHelper, "12 Example.url", kDesktop),
                LaunchFailed()});
}

// A whole request: the gate lets it through and hands the launcher helper
// to the dispatch, which starts the game after its shortcut.
TEST_F(DispatchTest, RequestRunsTheCommandAfterTheGate) {
  AddFile("C:\\Apps\\Launcher\\launcher.ini",
          "[INFO]\nVersion=4\nPatchExec=bin\\patch.exe\n");
  HandleRequest(
      "quillarch:/?%5CApps%5CLauncher,4,launcher.ini,,StartGame,level+7,"
      "alpha+bravo+charlie+delta+Game.url,",
      TestSink());
  ExpectEvents(
      {SetDir(kDesktop),
       Launch(kCommonHelper, "11 alpha;bravo;charlie;delta;Game.url", kDesktop),
       Pause(500), Pause(500),
       Launch("C:\\Apps\\Launcher\\bin\\patch.exe", "100 level,7", kDesktop)});
}

}  // namespace
