#include "app/entry.h"

#include <gtest/gtest.h>

#include "fake/fake_platform.h"
#include "messages/messages.h"

namespace {

class EntryTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetFake(); }
};

struct ArgumentCase {
  const char* name;
  std::vector<const char*> args;  // without the program path
  int exit_code;
  std::vector<FakeEvent> events;
};

TEST_F(EntryTest, ArgumentCountDecidesExitCodeAndBox) {
  const FakeEvent wrong_count = Message(kWrongAccessText, kWrongAccessCaption);
  const FakeEvent refused = Message(kRefusedUrlText, kRefusedUrlCaption);
  // A complete request reaches the launcher gate, which finds no "C:a\c".
  std::string launcher_missing = kLauncherMissingFormat;
  launcher_missing.replace(launcher_missing.find("%d"), 2, "6");
  const FakeEvent no_launcher = Message(launcher_missing, "Error1");
  const ArgumentCase cases[] = {
      {"no argument", {}, 9, {Initialise(), wrong_count}},
      // The request is not looked at, even when the first one is valid.
      {"two arguments",
       {"quillarch:/?a,b,c,d,e,f", "x"},
       9,
       {Initialise(), wrong_count}},
      {"empty argument", {""}, 1, {Initialise(), refused}},
      {"wrong prefix", {"quillarch://a,b,c,d,e,f"}, 1, {Initialise(), refused}},
      {"prefix alone", {"quillarch:/?"}, 1, {Initialise()}},
      {"too few fields", {"quillarch:/?a,b,c,d,e"}, 1, {Initialise()}},
      {"complete request",
       {"quillarch:/?a,b,c,d,e,f"},
       1,
       {Initialise(), no_launcher}},
  };
  for (const ArgumentCase& c : cases) {
    ResetFake();
    std::vector<const char*> argv = {"C:\\handler\\quillarch-url-handler.exe"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    EXPECT_EQ(RunProgram(static_cast<int>(argv.size()), argv.data()),
              c.exit_code)
        << c.name;
    EXPECT_EQ(Fake().events, c.events) << c.name << ":\n"
                                       << Describe(Fake().events);
  }
}

TEST_F(EntryTest, OverlongUrlStillExitsWithOne) {
  const std::string url = "quillarch:/?" + std::string(5000 - 12, 'a');
  const char* argv[] = {"handler.exe", url.c_str()};
  EXPECT_EQ(RunProgram(2, argv), 1);
  EXPECT_EQ(
      EventsOf(EventKind::kMessage),
      std::vector<FakeEvent>{Message(kRefusedUrlText, kRefusedUrlCaption)});
}

}  // namespace
