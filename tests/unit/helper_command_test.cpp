#include "helper/helper_command.h"

#include <gtest/gtest.h>

#include <vector>

#include "fake/fake_platform.h"
#include "messages/messages.h"

namespace {

const std::string kCommonHelper = "C:\\TORVA\\COMMON\\launchaid_v3019.exe";
const std::string kLauncherHelper = "C:\\Apps\\Launcher\\bin\\patch.exe";
const std::string kStartDir = "C:\\start";

const HelperCode kAllCodes[] = {
    HelperCode::START_GAME,   HelperCode::UPDATE_LAUNCHER,
    HelperCode::CREATE_LINK,  HelperCode::DELETE_LINK,
    HelperCode::REPLACE_LINK, HelperCode::UNINSTALL_GAME,
};

FakeEvent FailureBox() {
  return Message(kLaunchFailedText, kLaunchFailedCaption);
}

class HelperCommandTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetFake(); }
};

struct TextLineCase {
  const char* name;
  FakeCodePage code_page;
  HelperCode code;
  std::string payload;
  std::string line;
};

TEST_F(HelperCommandTest, TextPayloadLines) {
  const TextLineCase cases[] = {
      {"start, no spaces", FakeCodePage::kSingleByte, HelperCode::START_GAME,
       "level7", "100 level7"},
      {"start, empty", FakeCodePage::kSingleByte, HelperCode::START_GAME, "",
       "100 "},
      {"start, runs of spaces", FakeCodePage::kSingleByte,
       HelperCode::START_GAME, "  a  b c ", "100 ,,a,,b,c,"},
      // 0xB0 is a lead byte in 949: the 0x20 after it belongs to it.
      {"start, lead byte then 0x20, cp949", FakeCodePage::k949,
       HelperCode::START_GAME, "\xb0 x y", "100 \xb0 x,y"},
      {"start, same bytes, single-byte", FakeCodePage::kSingleByte,
       HelperCode::START_GAME, "\xb0 x y", "100 \xb0,x,y"},
      {"start, Hangul words, cp949", FakeCodePage::k949, HelperCode::START_GAME,
       "\xb0\xa1 \xb3\xaa  \xb4\xd9", "100 \xb0\xa1,\xb3\xaa,,\xb4\xd9"},
      {"start, lead byte last, cp949", FakeCodePage::k949,
       HelperCode::START_GAME, "a b\xb0", "100 a,b\xb0"},
      {"start, quotes and semicolons kept", FakeCodePage::kSingleByte,
       HelperCode::START_GAME, "\"a\";b", "100 \"a\";b"},
      {"update, spaces kept unquoted", FakeCodePage::kSingleByte,
       HelperCode::UPDATE_LAUNCHER, "http://setup.example/get it ",
       "110 http://setup.example/get it "},
      {"delete, name with spaces", FakeCodePage::kSingleByte,
       HelperCode::DELETE_LINK, " My Game.url", "12  My Game.url"},
      {"uninstall, empty", FakeCodePage::kSingleByte,
       HelperCode::UNINSTALL_GAME, "", "14 "},
      {"uninstall, spaces kept", FakeCodePage::kSingleByte,
       HelperCode::UNINSTALL_GAME, "game  one", "14 game  one"},
      {"uninstall, lead byte then 0x20 kept, cp949", FakeCodePage::k949,
       HelperCode::UNINSTALL_GAME, "\xb0 x y", "14 \xb0 x y"},
  };
  for (const TextLineCase& c : cases) {
    ResetFake();
    Fake().code_page = c.code_page;
    SendHelperCommand(c.code, c.payload, kLauncherHelper, TestSink());
    EXPECT_EQ(
        Fake().events,
        (std::vector<FakeEvent>{Launch(kLauncherHelper, c.line, kStartDir)}))
        << c.name << ":\n"
        << Describe(Fake().events);
  }
}

TEST_F(HelperCommandTest, LinkLinesAlwaysCarryEverySeparator) {
  const struct {
    const char* name;
    CreateLinkFields fields;
    std::string line;
  } creates[] = {
      {"five fields",
       {"t1", "t2", "charlie", "t4", "Game.url"},
       "11 t1;t2;charlie;t4;Game.url"},
      {"last two empty", {"t1", "t2", "icon", "", ""}, "11 t1;t2;icon;;"},
      {"all empty", {}, "11 ;;;;"},
  };
  for (const auto& c : creates) {
    ResetFake();
    SendHelperCommand(c.fields, "", TestSink());
    EXPECT_EQ(
        Fake().events,
        (std::vector<FakeEvent>{Launch(kCommonHelper, c.line, kStartDir)}))
        << c.name << ":\n"
        << Describe(Fake().events);
  }
  const struct {
    const char* name;
    ReplaceLinkFields fields;
    std::string line;
  } replaces[] = {
      {"six fields",
       {"t1", "t2", "icon", "t4", "Old.url", "New.url"},
       "13 t1;t2;icon;t4;Old.url;New.url"},
      {"last three empty",
       {"t1", "t2", "icon", "", "", ""},
       "13 t1;t2;icon;;;"},
      {"all empty", {}, "13 ;;;;;"},
  };
  for (const auto& c : replaces) {
    ResetFake();
    SendHelperCommand(c.fields, kLauncherHelper, TestSink());
    EXPECT_EQ(
        Fake().events,
        (std::vector<FakeEvent>{Launch(kLauncherHelper, c.line, kStartDir)}))
        << c.name << ":\n"
        << Describe(Fake().events);
  }
}

TEST_F(HelperCommandTest, HelperProgramChoice) {
  struct Case {
    const char* name;
    std::string windows_directory;
    std::string helper_path;
    std::string started;
  };
  const Case cases[] = {
      {"empty path, drive C", "C:\\WINDOWS", "", kCommonHelper},
      {"empty path, drive D", "D:\\Windows", "",
       "D:\\TORVA\\COMMON\\launchaid_v3019.exe"},
      // Used as given, whether or not anything is there.
      {"launcher helper", "D:\\Windows", kLauncherHelper, kLauncherHelper},
      {"relative path", "C:\\WINDOWS", "patch.exe", "patch.exe"},
  };
  for (const Case& c : cases) {
    ResetFake();
    Fake().windows_directory = c.windows_directory;
    SendHelperCommand(HelperCode::DELETE_LINK, "Game.url", c.helper_path,
                      TestSink());
    EXPECT_EQ(
        Fake().events,
        (std::vector<FakeEvent>{Launch(c.started, "12 Game.url", kStartDir)}))
        << c.name << ":\n"
        << Describe(Fake().events);
  }
}

TEST_F(HelperCommandTest, CommonHelperPathFollowsSystemDrive) {
  EXPECT_EQ(CommonHelperPath(), kCommonHelper);
  Fake().windows_directory = "E:\\WinNT";
  EXPECT_EQ(CommonHelperPath(), "E:\\TORVA\\COMMON\\launchaid_v3019.exe");
  Fake().windows_directory.reset();
  EXPECT_EQ(CommonHelperPath(), "");
}

TEST_F(HelperCommandTest, HelperStartsInCurrentWorkingDirectory) {
  Fake().working_dir = "C:\\Users\\demo\\Desktop";
  SendHelperCommand(HelperCode::UNINSTALL_GAME, "g", kLauncherHelper,
                    TestSink());
  EXPECT_EQ(Fake().events,
            (std::vector<FakeEvent>{
                Launch(kLauncherHelper, "14 g", "C:\\Users\\demo\\Desktop")}));
}

// Sends `code` with `payload` as its text, or as the first field of a link
// line.
void Send(HelperCode code, const std::string& payload,
          const std::string& path) {
  if (code == HelperCode::CREATE_LINK) {
    SendHelperCommand(CreateLinkFields{payload}, path, TestSink());
  } else if (code == HelperCode::REPLACE_LINK) {
    SendHelperCommand(ReplaceLinkFields{payload}, path, TestSink());
  } else {
    SendHelperCommand(code, payload, path, TestSink());
  }
}

TEST_F(HelperCommandTest, FailedStartShowsBoxForEveryCodeButUninstall) {
  for (HelperCode code : kAllCodes) {
    ResetFake();
    Fake().launch_results = {false};
    Send(code, "p", kLauncherHelper);
    const std::vector<FakeEvent> launches = EventsOf(EventKind::kLaunch);
    ASSERT_EQ(launches.size(), 1u) << static_cast<int>(code);
    std::vector<FakeEvent> expected = {launches[0]};
    if (code != HelperCode::UNINSTALL_GAME) expected.push_back(FailureBox());
    EXPECT_EQ(Fake().events, expected) << static_cast<int>(code) << ":\n"
                                       << Describe(Fake().events);
  }
}

// A helper program that is a folder would open in a file-manager window:
// a failed start, reported as any other, never a success.
TEST_F(HelperCommandTest, FolderForAHelperIsAFailedStart) {
  for (HelperCode code : kAllCodes) {
    for (const bool folder : {true, false}) {
      ResetFake();
      const std::string program = folder ? kLauncherHelper : kCommonHelper;
      AddFolder(kLauncherHelper);
      AddFolder("C:\\TORVA\\COMMON");
      Send(code, "p", program);
      const std::vector<FakeEvent> launches = EventsOf(EventKind::kLaunch);
      ASSERT_EQ(launches.size(), 1u) << static_cast<int>(code);
      std::vector<FakeEvent> expected = {launches[0]};
      if (folder && code != HelperCode::UNINSTALL_GAME) {
        expected.push_back(FailureBox());
      }
      EXPECT_EQ(Fake().events, expected) << static_cast<int>(code) << ":\n"
                                         << Describe(Fake().events);
    }
  }
}

TEST_F(HelperCommandTest, EachFailedStartShowsItsOwnBox) {
  Fake().launch_results = {false, true, false};
  SendHelperCommand(HelperCode::DELETE_LINK, "a", kLauncherHelper, TestSink());
  SendHelperCommand(HelperCode::DELETE_LINK, "b", kLauncherHelper, TestSink());
  SendHelperCommand(HelperCode::DELETE_LINK, "c", kLauncherHelper, TestSink());
  EXPECT_EQ(Fake().events,
            (std::vector<FakeEvent>{
                Launch(kLauncherHelper, "12 a", kStartDir), FailureBox(),
                Launch(kLauncherHelper, "12 b", kStartDir),
                Launch(kLauncherHelper, "12 c", kStartDir), FailureBox()}))
      << Describe(Fake().events);
}

TEST_F(HelperCommandTest, UnknownSystemDriveIsAFailedStartOfTheCommonHelper) {
  for (HelperCode code : kAllCodes) {
    ResetFake();
    Fake().windows_directory.reset();
    Send(code, "p", "");
    std::vector<FakeEvent> expected;
    if (code != HelperCode::UNINSTALL_GAME) expected.push_back(FailureBox());
    EXPECT_EQ(Fake().events, expected) << static_cast<int>(code) << ":\n"
                                       << Describe(Fake().events);
  }
}

// A command line holds at most 1023 characters. One character more is not
// cut: the helper is not started, and that is reported like a failed start.
TEST_F(HelperCommandTest, CommandLineOf1023CharactersIsTheLongestStarted) {
  struct Case {
    HelperCode code;
    std::size_t longest_payload;  // 1023 less the code, the space, the ";"s
  };
  const Case cases[] = {
      {HelperCode::START_GAME, 1019},  {HelperCode::UPDATE_LAUNCHER, 1019},
      {HelperCode::DELETE_LINK, 1020}, {HelperCode::UNINSTALL_GAME, 1020},
      {HelperCode::CREATE_LINK, 1016}, {HelperCode::REPLACE_LINK, 1015},
  };
  for (const Case& c : cases) {
    for (const std::size_t length :
         {c.longest_payload, c.longest_payload + 1}) {
      ResetFake();
      const std::string payload(length, 'a');
      Send(c.code, payload, kLauncherHelper);
      const std::vector<FakeEvent> launches = EventsOf(EventKind::kLaunch);
      if (length == c.longest_payload) {
        ASSERT_EQ(launches.size(), 1u) << static_cast<int>(c.code);
        EXPECT_EQ(launches[0].second.size(), 1023u);
        EXPECT_TRUE(EventsOf(EventKind::kMessage).empty());
      } else {
        std::vector<FakeEvent> expected;
        if (c.code != HelperCode::UNINSTALL_GAME)
          expected.push_back(FailureBox());
        EXPECT_EQ(Fake().events, expected) << static_cast<int>(c.code) << ":\n"
                                           << Describe(Fake().events);
      }
    }
  }
}

TEST_F(HelperCommandTest, OverlongLinkLineFromLongTokensIsNotStarted) {
  // Five tokens of 204 bytes make 11 + space + 1020 + 4 separators = 1027.
  const std::string token(204, 't');
  SendHelperCommand(CreateLinkFields{token, token, token, token, token}, "",
                    TestSink());
  EXPECT_EQ(Fake().events, std::vector<FakeEvent>{FailureBox()})
      << Describe(Fake().events);
}

}  // namespace
