// Every stage says what happened as a value: each request below reaches the
// sink with exactly the outcomes written out, the one rule that applied
// among them, in order; and the handler's box for each outcome is the one
// it always showed.

#include <gtest/gtest.h>

#include <cstddef>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "fake/default_world_paths.h"
#include "fake/fake_platform.h"
#include "handler/handle_request.h"
#include "helper/helper_command.h"
#include "messages/messages.h"
#include "outcomes/outcome_box.h"

namespace {

struct Expected {
  Reason reason;
  Rule rule;
  std::string detail;
  bool operator==(const Expected&) const = default;
};

std::vector<Expected> Seen() {
  std::vector<Expected> seen;
  for (const Outcome& o : Fake().outcomes) {
    seen.push_back({o.reason, o.rule, o.detail});
  }
  return seen;
}

std::string Describe(const std::vector<Expected>& list) {
  std::string out;
  for (const Expected& e : list) {
    out += std::string("  ") + ReasonName(e.reason) + " " + RuleName(e.rule) +
           " \"" + e.detail + "\"\n";
  }
  return out.empty() ? "  (none)\n" : out;
}

constexpr char kInfo[] = "C:\\Games\\Launcher\\info.ini";

// A launcher of version 205 whose helper is patcher.exe, and the common
// helper; the Desktop as the default world has it.
void LauncherWorld() {
  AddFile(kInfo, "[INFO]\nVersion=205\nPatchExec=patcher.exe\n");
  AddFile(kLauncherHelper);
  AddFile(kCommonHelper);
}

const std::string kHead = "quillarch:/?%5CGames%5CLauncher,205,info.ini,,";

struct OutcomeCase {
  const char* name;
  void (*world)();  // after LauncherWorld
  std::string url;
  std::vector<Expected> outcomes;
};

void NoChange() {}

TEST(OutcomesTest, EachRequestReportsTheOneRuleThatApplied) {
  const Expected start_game = {Reason::kHelperStart, Rule::kNone, ""};
  const Expected pause = {Reason::kPause, Rule::kNone, ""};
  const std::string long_name(250, 'n');
  const OutcomeCase cases[] = {
      // The request URL.
      {"honest startgame",
       NoChange,
       kHead + "startgame,level%207,,",
       {pause, start_game}},
      {"prefix in capitals",
       NoChange,
       "QUILLARCH:/?%5CGames%5CLauncher,205,info.ini,,startgame,x,,",
       {{Reason::kRequestRefused, Rule::kWrongPrefix, ""}}},
      {"5000 bytes",
       NoChange,
       kHead + "startgame," + std::string(5000 - kHead.size() - 10, 'a'),
       {{Reason::kRequestRefused, Rule::kUrlTooLong, ""}}},
      {"4999 bytes decoding past the buffer",
       NoChange,
       kHead + "startgame," + std::string(4999 - kHead.size() - 10, 'a'),
       {{Reason::kRequestRefused, Rule::kDecodedTooLong, ""}}},
      {"a cut escape",
       NoChange,
       kHead + "startgame,x%4",
       {{Reason::kRequestRefused, Rule::kCutEscape, ""}}},
      // "%zz" decodes by the same arithmetic; only a byte that no link
      // carries is refused.
      {"a tab",
       NoChange,
       kHead + "startgame,level%097,,",
       {{Reason::kRequestRefused, Rule::kRefusedByte, ""}}},
      {"a quote",
       NoChange,
       kHead + "startgame,a%22b,,",
       {{Reason::kRequestRefused, Rule::kRefusedByte, ""}}},
      {"a byte the code page lacks",
       [] { Fake().code_page = FakeCodePage::k949; },
       kHead + "startgame,%FF,,",
       {{Reason::kRequestRefused, Rule::kNotCodePageText, ""}}},
      {"a field of 260 bytes",
       NoChange,
       kHead + "startgame,x," + std::string(260, 'L'),
       {{Reason::kRequestRefused, Rule::kFieldTooLong, "link_spec_1"}}},
      {"five fields",
       NoChange,
       kHead + "startgame",
       {{Reason::kRequestIncomplete, Rule::kNone, "argument"}}},

      // The launcher gate.
      {"no system drive",
       [] { Fake().windows_directory.reset(); },
       kHead + "startgame,x,,",
       {{Reason::kLauncherMissing, Rule::kNoSystemDrive, ""}}},
      {"a relative launcher folder",
       NoChange,
       "quillarch:/?Games,205,info.ini,,startgame,x,,",
       {{Reason::kLauncherMissing, Rule::kLauncherDirNotPlain, ""}}},
      {"an info file in another folder",
       NoChange,
       "quillarch:/?%5CGames%5CLauncher,205,..%5Cinfo.ini,,startgame,x,,",
       {{Reason::kLauncherMissing, Rule::kInfoFileNotPlain, ""}}},
      {"an info path of 200 bytes",
       NoChange,
       "quillarch:/?%5CGames%5CLauncher,"
       "205," +
           std::string(182, 'i') + ",,startgame,x,,",
       {{Reason::kLauncherMissing, Rule::kInfoPathTooLong, ""}}},
      {"a launcher in Downloads",
       [] {
         AddFile("C:\\Users\\demo\\Downloads\\L\\info.ini",
                 "[INFO]\nVersion=205\nPatchExec=patcher.exe\n");
       },
       "quillarch:/?%5CUsers%5Cdemo%5CDownloads%5CL,205,info.ini,,"
       "startgame,x,,",
       {{Reason::kLauncherMissing, Rule::kWhereDownloadsGo, ""}}},
      {"no info file",
       NoChange,
       "quillarch:/?%5CGames%5COther,205,info.ini,,startgame,x,,",
       {{Reason::kLauncherMissing, Rule::kNoInfoFile, ""}}},
      {"no Version",
       [] { AddFile(kInfo, "[INFO]\nPatchExec=patcher.exe\n"); },
       kHead + "startgame,x,,",
       {{Reason::kKeyMissing, Rule::kNoVersion, ""}}},
      {"no PatchExec",
       [] { AddFile(kInfo, "[INFO]\nVersion=205\n"); },
       kHead + "startgame,x,,",
       {{Reason::kKeyMissing, Rule::kNoPatchExec, ""}}},
      {"a PatchExec outside the launcher",
       [] { AddFile(kInfo, "[INFO]\nVersion=205\nPatchExec=..\\x.exe\n"); },
       kHead + "startgame,x,,",
       {{Reason::kKeyMissing, Rule::kPatchExecNotProgram, ""}}},
      {"outdated without SetupUrl",
       NoChange,
       "quillarch:/?%5CGames%5CLauncher,206,info.ini,,startgame,x,,",
       {{Reason::kLauncherOutdated, Rule::kNone, ""},
        {Reason::kSetupUrlUnusable, Rule::kNoSetupUrl, ""}}},
      {"outdated with an ftp SetupUrl",
       [] {
         AddFile(kInfo,
                 "[INFO]\nVersion=205\nPatchExec=patcher.exe\n"
                 "SetupUrl=ftp://example.com/setup.exe\n");
       },
       "quillarch:/?%5CGames%5CLauncher,206,info.ini,,startgame,x,,",
       {{Reason::kLauncherOutdated, Rule::kNone, ""},
        {Reason::kSetupUrlUnusable, Rule::kSetupUrlNotWebAddress, ""}}},
      {"outdated with a web SetupUrl",
       [] {
         AddFile(kInfo,
                 "[INFO]\nVersion=205\nPatchExec=patcher.exe\n"
                 "SetupUrl=https://example.com/setup.exe\n");
       },
       "quillarch:/?%5CGames%5CLauncher,206,info.ini,,startgame,x,,",
       {{Reason::kLauncherOutdated, Rule::kNone, ""},
        {Reason::kHelperStart, Rule::kNone, ""}}},

      // Commands and links.
      {"an unknown word",
       NoChange,
       kHead + "startgames,x,,",
       {{Reason::kUnknownCommand, Rule::kNone, "startgames"}}},
      {"a shortcut to make",
       NoChange,
       kHead + "CreateLink,alpha+bravo+charlie+delta+Game.url,,",
       {start_game}},
      {"a shortcut already there",
       [] { AddFile(OnDesktop("Game.url")); },
       kHead + "CreateLink,alpha+bravo+charlie+delta+Game.url,,",
       {{Reason::kLinkCurrent, Rule::kNone, "Game.url"}}},
      {"a current shortcut to replace",
       [] {
         AddFile(OnDesktop("Game.url"),
                 "[InternetShortcut]\nIconFile=C:\\icons\\c-new.ico\n");
       },
       kHead + "ReplaceLink,alpha+bravo+c-new+delta+Game.url+Game.url,,",
       {{Reason::kLinkCurrent, Rule::kNone, "Game.url"}}},
      {"a token over 259 bytes",
       NoChange,
       kHead + "CreateLink," + std::string(260, 't') +
           "+bravo+charlie+delta+Game.url,,",
       {{Reason::kLinkRefused, Rule::kLinkTokenTooLong, ""}}},
      {"a semicolon in a token",
       NoChange,
       kHead + "CreateLink,alpha%3Bx+bravo+charlie+delta+Game.url,,",
       {{Reason::kLinkRefused, Rule::kSemicolonInToken, "alpha;x"}}},
      {"a link name with a folder",
       NoChange,
       kHead + "CreateLink,alpha+bravo+charlie+delta+..%5CGame.url,,",
       {{Reason::kLinkRefused, Rule::kLinkNameNotPlain, "..\\Game.url"}}},
      {"a link name that is no .url",
       NoChange,
       kHead + "CreateLink,alpha+bravo+charlie+delta+Game.lnk,,",
       {{Reason::kLinkRefused, Rule::kLinkNameNotUrl, "Game.lnk"}}},
      {"a shortcut path over 259 bytes",
       NoChange,
       kHead + "CreateLink,alpha+bravo+charlie+delta+" + long_name + ".url,,",
       {{Reason::kLinkRefused, Rule::kShortcutPathTooLong,
         long_name + ".url"}}},
      {"another shortcut's short name",
       [] {
         AddFile(OnDesktop("Quillarch Game.url"));
         AddShortName(OnDesktop("Quillarch Game.url"), "QUILLA~1.URL");
       },
       kHead + "DeleteLink,QUILLA~1.URL,,",
       {{Reason::kLinkRefused, Rule::kAnotherEntrysName, "QUILLA~1.URL"}}},
      {"a blank in a DeleteLink name",
       NoChange,
       kHead + "DeleteLink,My+Game.url,,",
       {{Reason::kLinkRefused, Rule::kBlankInDeleteName, "My Game.url"}}},
      {"a DeleteLink name of 260 bytes",
       NoChange,
       kHead + "DeleteLink," + std::string(256, 'n') + ".url,,",
       {{Reason::kLinkRefused, Rule::kDeleteNameTooLong,
         std::string(256, 'n') + ".url"}}},
      {"nothing to delete",
       NoChange,
       kHead + "DeleteLink,Game.url,,",
       {{Reason::kLinkCurrent, Rule::kNone, "Game.url"}}},
      {"no Desktop value",
       [] { Fake().desktop_value.reset(); },
       kHead + "DeleteLink,Game.url,,",
       {{Reason::kDesktopUnusable, Rule::kNoDesktopValue, ""}}},
      {"a relative Desktop value",
       [] { Fake().desktop_value = "Desk"; },
       kHead + "CreateLink,alpha+bravo+charlie+delta+Game.url,,",
       {{Reason::kDesktopUnusable, Rule::kDesktopNotFullPath, ""}}},
      {"a Desktop folder that is not there",
       [] { Fake().desktop_value = "C:\\Users\\demo\\Gone"; },
       kHead + "CreateLink,alpha+bravo+charlie+delta+Game.url,,",
       {{Reason::kDesktopUnusable, Rule::kDesktopNotEnterable,
         "C:\\Users\\demo\\Gone"}}},
      {"a Desktop folder that is not there, for DeleteLink",
       [] { Fake().desktop_value = "C:\\Users\\demo\\Gone"; },
       kHead + "DeleteLink,Game.url,,",
       {{Reason::kDesktopUnusable, Rule::kDesktopNotEnterable,
         "C:\\Users\\demo\\Gone"}}},
      {"a relative Desktop value, for DeleteLink",
       [] { Fake().desktop_value = "Desk"; },
       kHead + "DeleteLink,Game.url,,",
       {{Reason::kDesktopUnusable, Rule::kDesktopNotFullPath, ""}}},
      // A game start with a link spec goes on after the link's outcome.
      {"startgame after a refused link",
       NoChange,
       kHead + "startgame,x,alpha+bravo+charlie+delta+Game.lnk,",
       {{Reason::kLinkRefused, Rule::kLinkNameNotUrl, "Game.lnk"},
        pause,
        pause,
        start_game}},
      {"a helper that does not start",
       [] { Fake().launch_results = {false}; },
       kHead + "uninstgame,g,,",
       {{Reason::kHelperStart, Rule::kStartFailed, ""}}},
  };
  for (const OutcomeCase& c : cases) {
    ResetFake();
    LauncherWorld();
    c.world();
    HandleRequest(c.url, TestSink());
    EXPECT_EQ(Seen(), c.outcomes) << c.name << ":\n" << Describe(Seen());
  }
}

// A helper start carries what the log and the doctor show of it.
TEST(OutcomesTest, HelperStartsCarryProgramLineAndWorkingDirectory) {
  ResetFake();
  LauncherWorld();
  Fake().launch_results = {true, false};
  HandleRequest(
      kHead + "startgame,level%207,alpha+bravo+charlie+delta+Game.url,",
      TestSink());
  const std::vector<Outcome>& seen = Fake().outcomes;
  ASSERT_EQ(seen.size(), 4u) << Describe(Seen());
  EXPECT_EQ(seen[0].helper_code, 11);
  EXPECT_EQ(seen[0].program, kCommonHelper);
  EXPECT_EQ(seen[0].line, "11 alpha;bravo;charlie;delta;Game.url");
  EXPECT_EQ(seen[0].working_directory, kDesktop);
  EXPECT_TRUE(seen[0].started);
  EXPECT_EQ(seen[1].milliseconds, 500u);
  EXPECT_EQ(seen[3].helper_code, 100);
  EXPECT_EQ(seen[3].program, kLauncherHelper);
  EXPECT_EQ(seen[3].line, "100 level,7");
  EXPECT_EQ(seen[3].working_directory, kDesktop);
  EXPECT_FALSE(seen[3].started);
  EXPECT_EQ(seen[3].rule, Rule::kStartFailed);
  EXPECT_FALSE(seen[3].unwatched);

  // A line too long to send is never started, and says so.
  ResetFake();
  const std::string token(259, 't');
  SendHelperCommand(CreateLinkFields{token, token, token, token, "G.url"}, "",
                    TestSink());
  ASSERT_EQ(Fake().outcomes.size(), 1u);
  EXPECT_EQ(Fake().outcomes[0].rule, Rule::kLineTooLong);
  EXPECT_FALSE(Fake().outcomes[0].started);
  EXPECT_EQ(Fake().outcomes[0].working_directory, std::nullopt);
  EXPECT_TRUE(EventsOf(EventKind::kLaunch).empty());

  // Without a system drive there is no common helper to start.
  ResetFake();
  Fake().windows_directory.reset();
  SendHelperCommand(HelperCode::DELETE_LINK, "Game.url", "", TestSink());
  ASSERT_EQ(Fake().outcomes.size(), 1u);
  EXPECT_EQ(Fake().outcomes[0].rule, Rule::kNoHelperProgram);
}

Outcome Of(Reason reason, Rule rule = Rule::kNone) {
  Outcome outcome;
  outcome.reason = reason;
  outcome.rule = rule;
  return outcome;
}

// The one function that renders an outcome as the handler's box.
TEST(OutcomesTest, BoxesAreTheHandlersOwn) {
  Outcome started = Of(Reason::kHelperStart);
  started.started = true;
  Outcome failed = Of(Reason::kHelperStart, Rule::kStartFailed);
  Outcome unwatched = failed;
  unwatched.unwatched = true;
  const std::string launch_failed =
      "\xb7\xb1\xc3\xb3\xc6\xc4\xc0\xcf\xc0\xc7 \xbd\xc7\xc7\xe0\xbf\xa1 "
      "\xbd\xc7\xc6\xd0\xc7\xcf\xbf\xb4\xbd\xc0\xb4\xcf\xb4\xd9.\n\xb5\xb5\xbf"
      "\xec\xb9\xcc \xc8\xa8\xc6\xe4\xc0\xcc\xc1\xf6\xbf\xa1\xbc\xad \xb5\xb5"
      "\xbf\xf2\xb8\xbb\xc0\xbb \xc8\xae\xc0\xce \xc7\xcf\xbf\xa9 \xc1\xd6\xbd"
      "\xca\xbd\xc3\xbf\xc0.";
  const std::string install =
      "Quillarch \xb7\xb1\xc3\xb3\xb8\xa6 \xbc\xb3"
      "\xc4\xa1\xc7\xd8 \xc1\xd6\xbc\xbc\xbf\xe4. Err:";
  const struct {
    const char* name;
    Outcome outcome;
    std::optional<Box> box;
  } cases[] = {
      {"wrong argument count", Of(Reason::kWrongArgumentCount),
       Box{"\xc0\xdf\xb8\xf8\xb5\xc8 \xc1\xa2\xb1\xd9\xc0\xd4\xb4\xcf\xb4\xd9.",
           "Error1"}},
      {"refused request", Of(Reason::kRequestRefused, Rule::kCutEscape),
       Box{"",
           "\xc0\xdf\xb8\xf8\xb5\xc8 \xc1\xa2\xb1\xd9\xc0\xd4\xb4\xcf\xb4"
           "\xd9"
           "22."}},
      {"incomplete request", Of(Reason::kRequestIncomplete), std::nullopt},
      {"launcher missing", Of(Reason::kLauncherMissing, Rule::kNoInfoFile),
       Box{install + "6", "Error1"}},
      {"no Version", Of(Reason::kKeyMissing, Rule::kNoVersion),
       Box{install + "5 - 1", "Error"}},
      {"no PatchExec", Of(Reason::kKeyMissing, Rule::kNoPatchExec),
       Box{install + "5 - 2", "Error"}},
      {"PatchExec no program",
       Of(Reason::kKeyMissing, Rule::kPatchExecNotProgram),
       Box{install + "5 - 2", "Error"}},
      {"outdated", Of(Reason::kLauncherOutdated),
       Box{"\xb7\xb1\xc3\xb3\xb0\xa1 \xbe\xf7\xb5\xa5\xc0\xcc\xc6\xae \xb5\xc7"
           "\xbe\xfa\xbd\xc0\xb4\xcf\xb4\xd9. \xc0\xe7\xbc\xb3\xc4\xa1 \xc7\xd8"
           "\xc1\xd6\xbc\xbc\xbf\xe4.",
           ""}},
      {"SetupUrl unusable", Of(Reason::kSetupUrlUnusable, Rule::kNoSetupUrl),
       std::nullopt},
      {"link refused", Of(Reason::kLinkRefused, Rule::kLinkNameNotUrl),
       Box{"\xc0\xdf\xb8\xf8\xb5\xc8 \xc1\xa2\xb1\xd9\xc0\xd4\xb4\xcf\xb4\xd9.",
           "Error1"}},
      {"Desktop unusable", Of(Reason::kDesktopUnusable, Rule::kNoDesktopValue),
       std::nullopt},
      {"link current", Of(Reason::kLinkCurrent), std::nullopt},
      {"unknown command", Of(Reason::kUnknownCommand), std::nullopt},
      {"pause", Of(Reason::kPause), std::nullopt},
      {"helper started", started, std::nullopt},
      {"helper failed", failed, Box{launch_failed, "\xbf\xc0\xb7\xf9"}},
      {"uninstall helper failed", unwatched, std::nullopt},
  };
  for (const auto& c : cases) {
    const std::optional<Box> box = BoxFor(c.outcome);
    ASSERT_EQ(box.has_value(), c.box.has_value()) << c.name;
    if (!box) continue;
    EXPECT_EQ(box->text, c.box->text) << c.name;
    EXPECT_EQ(box->caption, c.box->caption) << c.name;
  }
}

// The names the request log keeps: written out, and read back.
TEST(OutcomesTest, NamesAreStableAndReadBack) {
  EXPECT_STREQ(ReasonName(Reason::kRequestRefused), "request-refused");
  EXPECT_STREQ(ReasonName(Reason::kHelperStart), "helper-start");
  EXPECT_STREQ(RuleName(Rule::kCutEscape), "cut-escape");
  EXPECT_STREQ(RuleName(Rule::kWhereDownloadsGo), "where-downloads-go");
  EXPECT_STREQ(RuleName(Rule::kNone), "");
  EXPECT_EQ(ReasonNamed("link-refused"), Reason::kLinkRefused);
  EXPECT_EQ(RuleNamed("another-entrys-name"), Rule::kAnotherEntrysName);
  EXPECT_EQ(ReasonNamed("Link-Refused"), std::nullopt);
  EXPECT_EQ(ReasonNamed(""), std::nullopt);
  EXPECT_EQ(RuleNamed("no-such-rule"), std::nullopt);
}

// Every name the request log writes, written out: a log already written and
// the doctor that reads it keep these names, so none ever changes, and no
// two may be the same.
TEST(OutcomesTest, EveryNameIsPinnedAndUnique) {
  const struct {
    Reason reason;
    const char* name;
  } reasons[] = {
      {Reason::kWrongArgumentCount, "wrong-argument-count"},
      {Reason::kRequestRefused, "request-refused"},
      {Reason::kRequestIncomplete, "request-incomplete"},
      {Reason::kLauncherMissing, "launcher-missing"},
      {Reason::kKeyMissing, "key-missing"},
      {Reason::kLauncherOutdated, "launcher-outdated"},
      {Reason::kSetupUrlUnusable, "setup-url-unusable"},
      {Reason::kLinkRefused, "link-refused"},
      {Reason::kDesktopUnusable, "desktop-unusable"},
      {Reason::kLinkCurrent, "link-current"},
      {Reason::kUnknownCommand, "unknown-command"},
      {Reason::kHelperStart, "helper-start"},
      {Reason::kPause, "pause"},
  };
  const struct {
    Rule rule;
    const char* name;
  } rules[] = {
      {Rule::kWrongPrefix, "wrong-prefix"},
      {Rule::kUrlTooLong, "url-too-long"},
      {Rule::kCutEscape, "cut-escape"},
      {Rule::kDecodedTooLong, "decoded-too-long"},
      {Rule::kRefusedByte, "refused-byte"},
      {Rule::kNotCodePageText, "not-code-page-text"},
      {Rule::kFieldTooLong, "field-too-long"},
      {Rule::kNoSystemDrive, "no-system-drive"},
      {Rule::kLauncherDirNotPlain, "launcher-dir-not-plain"},
      {Rule::kInfoFileNotPlain, "info-file-not-plain"},
      {Rule::kInfoPathTooLong, "info-path-too-long"},
      {Rule::kWhereDownloadsGo, "where-downloads-go"},
      {Rule::kNoInfoFile, "no-info-file"},
      {Rule::kNoVersion, "no-version"},
      {Rule::kNoPatchExec, "no-patch-exec"},
      {Rule::kPatchExecNotProgram, "patch-exec-not-program"},
      {Rule::kNoSetupUrl, "no-setup-url"},
      {Rule::kSetupUrlNotWebAddress, "setup-url-not-web-address"},
      {Rule::kLinkTokenTooLong, "link-token-too-long"},
      {Rule::kSemicolonInToken, "semicolon-in-token"},
      {Rule::kLinkNameNotPlain, "link-name-not-plain"},
      {Rule::kLinkNameNotUrl, "link-name-not-url"},
      {Rule::kShortcutPathTooLong, "shortcut-path-too-long"},
      {Rule::kAnotherEntrysName, "another-entrys-name"},
      {Rule::kDeleteNameTooLong, "delete-name-too-long"},
      {Rule::kBlankInDeleteName, "blank-in-delete-name"},
      {Rule::kNoDesktopValue, "no-desktop-value"},
      {Rule::kDesktopNotFullPath, "desktop-not-full-path"},
      {Rule::kDesktopNotEnterable, "desktop-not-enterable"},
      {Rule::kLineTooLong, "line-too-long"},
      {Rule::kNoHelperProgram, "no-helper-program"},
      {Rule::kStartFailed, "start-failed"},
  };
  // Each enum's values run from 0 to its last one, all in the tables.
  ASSERT_EQ(std::size(reasons), static_cast<std::size_t>(Reason::kPause) + 1);
  ASSERT_EQ(std::size(rules), static_cast<std::size_t>(Rule::kStartFailed));
  std::set<std::string> reason_names;
  for (const auto& c : reasons) {
    EXPECT_STREQ(ReasonName(c.reason), c.name);
    EXPECT_NE(std::string(ReasonName(c.reason)), "") << c.name;
    EXPECT_TRUE(reason_names.insert(ReasonName(c.reason)).second) << c.name;
    EXPECT_EQ(ReasonNamed(c.name), c.reason) << c.name;
  }
  std::set<std::string> rule_names;
  for (const auto& c : rules) {
    EXPECT_STREQ(RuleName(c.rule), c.name);
    EXPECT_NE(std::string(RuleName(c.rule)), "") << c.name;
    EXPECT_TRUE(rule_names.insert(RuleName(c.rule)).second) << c.name;
    EXPECT_EQ(RuleNamed(c.name), c.rule) << c.name;
  }
  // No rule at all has no name.
  EXPECT_STREQ(RuleName(Rule::kNone), "");
}

}  // namespace
