// What the request log keeps of a run: the parts a help desk needs in clear,
// every other part as its length, and every record within its bound.

#include "log/log_redaction.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/entry.h"
#include "fake/default_world_paths.h"
#include "fake/fake_platform.h"
#include "log/request_log.h"

namespace {

// This is the resolved form of the path, because LogText compares it with ResolvedPath of each
// file the fake holds. A handler that logged anywhere else would leave LogText empty and fail the
// comparison with a case's record.
const std::string kLog =
    "C:\\Users\\demo\\AppData\\Local\\quillarch-url-handler\\requests.log";
// The first four fields of a link: the launcher folder with %5C for its backslashes, the version,
// the info file and an empty reserved field. It ends in a comma, so a case goes on directly with
// the command word. The bound test's 400 - 57 counts on its length: 46 bytes here and the 11 of
// "DeleteLink,".
const std::string kHead = "quillarch:/?%5CGames%5CLauncher,205,info.ini,,";

// Returns the whole log, not one record. Without a log it returns "", in which no secret can be
// found either, so a search for something absent proves little unless another check shows that a
// record was written.
std::string LogText() {
  for (const auto& [file, text] : Fake().files) {
    if (ResolvedPath(file) == kLog) return text;
  }
  return "";
}

// Goes in by RunProgram with the two arguments of a real start, the program's path and the link,
// so a record covers the run from its arguments to its exit code. The link travels as a C string:
// a raw zero byte would end it, so a case writes %00.
void RunHandler(const std::string& link) {
  const char* args[] = {"C:\\handler\\quillarch-url-handler.exe", link.c_str()};
  RunProgram(2, args);
}

// The Version equals the 205 in kHead, so those links pass the launcher check and reach their
// command. A link asking for 999 finds the launcher outdated and takes the SetupUrl path instead.
void LauncherWorld() {
  AddFile("C:\\Games\\Launcher\\info.ini",
          "[INFO]\nVersion=205\nPatchExec=patcher.exe\n"
          "SetupUrl=http://setup.example/get-it\n");
  AddFile(kLauncherHelper);
}

// The exact record already implies both lists. They say what a case is about: if the expected
// records are rewritten after a change of format, a ticket copied into one of them still fails.
struct RedactionCase {
  const char* name;
  std::string link;
  // None of these may appear anywhere in the record ...
  std::vector<std::string> secrets;
  // ... and all of these must.
  std::vector<std::string> kept;
  // The whole log after one run, newline included. Its check field equals the number of bytes
  // before the tab in front of it, so a longer text needs a higher number: the unknown-command
  // record has 154 bytes up to the end of "exit=1", hence check=154.
  std::string record;
};

// The world function runs inside the loop, after the fake is reset, so whatever a case needs,
// settings included, has to be set by that function. Starting each case afresh also means that the
// log holds this run's record alone and can be compared whole.
void CheckCases(const std::vector<RedactionCase>& cases,
                void (*world)() = LauncherWorld) {
  for (const RedactionCase& c : cases) {
    ResetFake();
    world();
    RunHandler(c.link);
    const std::string record = LogText();
    for (const std::string& secret : c.secrets) {
      // Searches the whole record and not the link field alone, since a ticket could also come
      // through in a helper's line or in a detail.
      EXPECT_EQ(record.find(secret), std::string::npos)
          << c.name << ": " << secret << " in\n"
          << record;
    }
    for (const std::string& part : c.kept) {
      EXPECT_NE(record.find(part), std::string::npos)
          << c.name << ": no " << part << " in\n"
          << record;
    }
    EXPECT_EQ(record, c.record) << c.name;
    EXPECT_LE(record.size(), 4096u) << c.name;
  }
}

const std::string kTime = "time=2026-12-19 09:30:05.250\tredacted=yes\t";
// The box the handler shows for a refused request, as the log keeps it.
const std::string kRefusedBox =
    "box=\xc0\xdf\xb8\xf8\xb5\xc8 \xc1\xa2\xb1\xd9\xc0\xd4\xb4\xcf\xb4\xd9"
    "22.\ttext=\t";
// The box field holds the caption and the text field the body. The refused request's box is the
// other way round: its words are in the caption and its text is empty. The Korean bytes stand
// unescaped in a record, unlike a control byte, which is written as \x01.
const std::string kWrongAccessBox =
    "box=Error1\ttext=\xc0\xdf\xb8\xf8\xb5\xc8 \xc1\xa2\xb1\xd9\xc0\xd4\xb4"
    "\xcf\xb4\xd9.\t";

// A portal's login ticket and session key, and a shortcut whose address
// carries one.
const std::string kTicketArgument = "3001%20A1B2C3D4E5F6%20211.115.64.1%209000";
// Five tokens joined by %20, of which only the last, the shortcut's name, may be shown. The
// expected lengths are 42 for the address up to TKT7788, 9 for setup.ico, 5 for icon7 and 8 for
// SESS4455.
const std::string kAddressSpec =
    "http://portal.example/enter?ticket=TKT7788%20setup.ico%20icon7%20"
    "SESS4455%20Game.url";

// The link field and the line sent to a helper are redacted alike. A ticket argument becomes one
// length, counted after decoding: 4 + 12 + 12 + 4 bytes and three spaces make 35, where the link
// spends 41. A link spec is measured token by token, and its separators stay as the link wrote
// them, %20 or +. The first case shows both: code 11 with its tokens joined by ";", two pauses,
// then code 100 with <35 bytes>.
TEST(LogRedactionTest, HonestRequestsKeepOnlyWhatAHelpDeskNeeds) {
  CheckCases({
      {"a game start with a ticket and a shortcut with an address",
       kHead + "startgame," + kTicketArgument + "," + kAddressSpec + ",",
       {"A1B2C3D4E5F6", "211.115.64.1", "9000", "TKT7788", "portal.example",
        "SESS4455", "setup.ico"},
       {"startgame", "Game.url", "reason=helper-start", "started=yes"},
       kTime + "link=quillarch:/?%5CGames%5CLauncher,205,info.ini,,startgame,"
               "<35 bytes>,<42 bytes>%20<9 bytes>%20<5 bytes>%20<8 "
               "bytes>%20Game.url,\t"
               "reason=helper-start\tcode=11\t"
               "program=C:\\\\TORVA\\\\COMMON\\\\launchaid_v3019.exe\t"
               "line=11 <42 bytes>;<9 bytes>;<5 bytes>;<8 bytes>;Game.url\t"
               "dir=C:\\\\Users\\\\demo\\\\Desktop\tstarted=yes\t"
               "reason=pause\tms=500\treason=pause\tms=500\t"
               "reason=helper-start\tcode=100\t"
               "program=C:\\\\Games\\\\Launcher\\\\patcher.exe\t"
               "line=100 <35 bytes>\tdir=C:\\\\Users\\\\demo\\\\Desktop\t"
               "started=yes\texit=1\tcheck=524\n"},
      {"a shortcut made by CreateLink",
       kHead + "CreateLink," + kAddressSpec + ",,",
       {"TKT7788", "portal.example", "SESS4455", "setup.ico"},
       {"CreateLink", "Game.url", "started=yes"},
       kTime + "link=quillarch:/?%5CGames%5CLauncher,205,info.ini,,CreateLink,"
               "<42 bytes>%20<9 bytes>%20<5 bytes>%20<8 bytes>%20Game.url,,\t"
               "reason=helper-start\tcode=11\t"
               "program=C:\\\\Games\\\\Launcher\\\\patcher.exe\t"
               "line=11 <42 bytes>;<9 bytes>;<5 bytes>;<8 bytes>;Game.url\t"
               "dir=C:\\\\Users\\\\demo\\\\Desktop\tstarted=yes\texit=1\tcheck="
               "338\n"},
      {"a shortcut renamed by ReplaceLink, spaces written as +",
       kHead +
           "replacelink,http://portal.example/enter?ticket=TKT7788+setup.ico+"
           "icon7+SESS4455+Old.url+New.url,,",
       {"TKT7788", "portal.example", "SESS4455"},
       {"replacelink", "Old.url", "New.url", "started=yes"},
       kTime +
           "link=quillarch:/?%5CGames%5CLauncher,205,info.ini,,replacelink,"
           "<42 bytes>+<9 bytes>+<5 bytes>+<8 bytes>+Old.url+New.url,,\t"
           "reason=helper-start\tcode=13\t"
           "program=C:\\\\Games\\\\Launcher\\\\patcher.exe\t"
           "line=13 <42 bytes>;<9 bytes>;<5 bytes>;<8 bytes>;Old.url;New.url\t"
           "dir=C:\\\\Users\\\\demo\\\\Desktop\tstarted=yes\texit=1\tcheck="
           "345\n"},
      {"DeleteLink's argument is a shortcut's name",
       kHead + "DeleteLink,Gone.url,,",
       {},
       {"DeleteLink,Gone.url", "reason=link-current\tdetail=Gone.url"},
       kTime + "link=quillarch:/?%5CGames%5CLauncher,205,info.ini,,DeleteLink,"
               "Gone.url,,\t"
               "reason=link-current\tdetail=Gone.url\texit=1\tcheck=157\n"},
      {"an uninstall with a ticket",
       kHead + "uninstgame," + kTicketArgument + ",,",
       {"A1B2C3D4E5F6", "211.115.64.1"},
       {"uninstgame", "line=14 <35 bytes>", "unwatched=yes"},
       kTime +
           "link=quillarch:/?%5CGames%5CLauncher,205,info.ini,,uninstgame,"
           "<35 bytes>,,\t"
           "reason=helper-start\tcode=14\t"
           "program=C:\\\\Games\\\\Launcher\\\\patcher.exe\tline=14 <35 "
           "bytes>\t"
           "dir=C:\\\\start\tstarted=yes\tunwatched=yes\texit=1\tcheck=251\n"},
      {"an unknown command: the word in clear, its argument not",
       kHead + "dance," + kTicketArgument + ",,",
       {"A1B2C3D4E5F6", "211.115.64.1"},
       {"reason=unknown-command\tdetail=dance"},
       kTime + "link=quillarch:/?%5CGames%5CLauncher,205,info.ini,,dance,"
               "<35 bytes>,,\t"
               "reason=unknown-command\tdetail=dance\texit=1\tcheck=154\n"},
      // The SetupUrl comes from the launcher's own info file, never from
      // the link.
      {"an update, whose SetupUrl stays",
       "quillarch:/?%5CGames%5CLauncher,999,info.ini,,startgame," +
           kTicketArgument + ",,",
       {"A1B2C3D4E5F6"},
       {"line=110 http://setup.example/get-it"},
       "time=2026-12-19 09:30:05.250\tredacted=yes\t"
       "link=quillarch:/?%5CGames%5CLauncher,999,info.ini,,startgame,"
       "<35 bytes>,,\t"
       "reason=launcher-outdated\tbox=\t"
       "text=\xb7\xb1\xc3\xb3\xb0\xa1 \xbe\xf7\xb5\xa5\xc0\xcc\xc6\xae "
       "\xb5\xc7\xbe\xfa\xbd\xc0\xb4\xcf\xb4\xd9. \xc0\xe7\xbc\xb3\xc4\xa1 "
       "\xc7\xd8\xc1\xd6\xbc\xbc\xbf\xe4.\t"
       "reason=helper-start\tcode=110\t"
       "program=C:\\\\TORVA\\\\COMMON\\\\launchaid_v3019.exe\t"
       "line=110 http://setup.example/get-it\tdir=C:\\\\start\t"
       "started=yes\texit=1\tcheck=341\n"},
  });
}

// Redaction goes by a field's place, so even a link refused early has to be split. Lengths count
// decoded bytes: A1B2C3%09D4E5F6 has 13, while the cut %4 decodes to nothing and counts as its own
// two bytes, 14 in all. After %00 the rest is a single length: the zero byte, 12 ticket bytes and
// 28 of the remaining fields give 41. An empty field stays empty.
TEST(LogRedactionTest, RefusedRequestsKeepNoSecretEither) {
  CheckCases({
      {"a token holding a ';' is any token: shown as its length",
       kHead + "CreateLink,http://portal.example/enter?t=TKT;7788%20setup.ico"
               "%20icon7%20SESS4455%20Game.url,,",
       {"TKT", "7788", "portal.example", "SESS4455"},
       {"rule=semicolon-in-token", "Game.url"},
       kTime +
           "link=quillarch:/?%5CGames%5CLauncher,205,info.ini,,CreateLink,"
           "<38 bytes>%20<9 bytes>%20<5 bytes>%20<8 bytes>%20Game.url,,\t"
           "reason=link-refused\trule=semicolon-in-token\t"
           "detail=<38 bytes>\t" +
           kWrongAccessBox + "exit=1\tcheck=267\n"},
      {"a refused name stays, the tokens before it do not",
       kHead + "CreateLink,http://portal.example/enter?t=TKT7788%20setup.ico"
               "%20icon7%20SESS4455%20Thesis.docx,,",
       {"TKT7788", "portal.example", "SESS4455"},
       {"rule=link-name-not-url\tdetail=Thesis.docx"},
       kTime +
           "link=quillarch:/?%5CGames%5CLauncher,205,info.ini,,CreateLink,"
           "<37 bytes>%20<9 bytes>%20<5 bytes>%20<8 bytes>%20Thesis.docx,,\t"
           "reason=link-refused\trule=link-name-not-url\t"
           "detail=Thesis.docx\t" +
           kWrongAccessBox + "exit=1\tcheck=270\n"},
      // The parser finds fields after decoding, so "%2C" separates them as
      // "," does: a redaction that split at "," alone would keep the ticket.
      {"fields separated by %2C",
       "quillarch:/?a%2Cb%2Cc%2Cd%2Cstartgame%2CA1B2C3D4E5F6",
       {"A1B2C3D4E5F6", "d%2C"},
       {"startgame", "reason=launcher-missing"},
       kTime +
           "link=quillarch:/?a%2Cb%2Cc%2C<1 byte>%2Cstartgame%2C<12 bytes>\t"
           "reason=launcher-missing\trule=launcher-dir-not-plain\t"
           "box=Error1\ttext=Quillarch \xb7\xb1\xc3\xb3\xb8\xa6 "
           "\xbc\xb3\xc4\xa1\xc7\xd8 \xc1\xd6\xbc\xbc\xbf\xe4. Err:6\t"
           "exit=1\tcheck=217\n"},
      {"reserved and the fields after the eighth",
       "quillarch:/?%5CGames%5CLauncher,205,info.ini,RSV-A1B2C3,DeleteLink,"
       "Gone.url,,,AFTER-TKT7788,more",
       {"A1B2C3", "TKT7788", "more"},
       {"DeleteLink,Gone.url", "reason=link-current"},
       kTime + "link=quillarch:/?%5CGames%5CLauncher,205,info.ini,<10 bytes>,"
               "DeleteLink,Gone.url,,,<13 bytes>,<4 bytes>\t"
               "reason=link-current\tdetail=Gone.url\texit=1\tcheck=188\n"},
      // Refused before the fields were split, the link is split all the
      // same.
      {"a prefix in another letter case",
       "QUILLARCH:/?%5CGames%5CLauncher,205,info.ini,,startgame," +
           kTicketArgument + ",,",
       {"A1B2C3D4E5F6", "211.115.64.1"},
       {"rule=wrong-prefix"},
       kTime +
           "link=QUILLARCH:/?%5CGames%5CLauncher,205,info.ini,,startgame,"
           "<35 bytes>,,\t"
           "reason=request-refused\trule=wrong-prefix\t" +
           kRefusedBox + "exit=1\tcheck=194\n"},
      {"no prefix at all: the fields counted from the start",
       "quillarch://%5CGames,205,info.ini,,startgame,A1B2C3D4E5F6",
       {"A1B2C3D4E5F6"},
       {"rule=wrong-prefix"},
       kTime +
           "link=quillarch://%5CGames,205,info.ini,,startgame,<12 bytes>\t"
           "reason=request-refused\trule=wrong-prefix\t" +
           kRefusedBox + "exit=1\tcheck=181\n"},
      {"a refused byte in the argument",
       kHead + "startgame,A1B2C3%09D4E5F6,,",
       {"A1B2C3", "D4E5F6"},
       {"rule=refused-byte", "startgame"},
       kTime +
           "link=quillarch:/?%5CGames%5CLauncher,205,info.ini,,startgame,"
           "<13 bytes>,,\t"
           "reason=request-refused\trule=refused-byte\t" +
           kRefusedBox + "exit=1\tcheck=194\n"},
      {"a cut escape after the ticket",
       kHead + "startgame,A1B2C3D4E5F6%4",
       {"A1B2C3D4E5F6"},
       {"rule=cut-escape"},
       kTime +
           "link=quillarch:/?%5CGames%5CLauncher,205,info.ini,,startgame,"
           "<14 bytes>\t"
           "reason=request-refused\trule=cut-escape\t" +
           kRefusedBox + "exit=1\tcheck=190\n"},
      // The parser's text ends at a decoded zero byte: what follows is no
      // field, whichever field it would have continued.
      {"a ticket after a zero byte",
       "quillarch:/?%5CGames%00A1B2C3D4E5F6,205,info.ini,,startgame,x,,",
       {"A1B2C3D4E5F6", "info.ini"},
       {"reason=request-incomplete"},
       kTime + "link=quillarch:/?%5CGames<41 bytes>\t"
               "reason=request-incomplete\tdetail=required_version\texit="
               "1\tcheck=134\n"},
      {"a clear '<' is written %3C, so no field passes for a length",
       "quillarch:/?<12 bytes>,205,info.ini,,startgame,x,,",
       {"?<12"},
       {"%3C12 bytes>"},
       kTime +
           "link=quillarch:/?%3C12 bytes>,205,info.ini,,startgame,<1 byte>,,\t"
           "reason=launcher-missing\trule=launcher-dir-not-plain\t"
           "box=Error1\ttext=Quillarch \xb7\xb1\xc3\xb3\xb8\xa6 "
           "\xbc\xb3\xc4\xa1\xc7\xd8 \xc1\xd6\xbc\xbc\xbf\xe4. Err:6\t"
           "exit=1\tcheck=219\n"},
  });
}

// The escape of a control byte is four characters long, and std::string's fill constructor repeats
// only a single char.
std::string Repeated(const std::string& text, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) out += text;
  return out;
}

// No record passes 4096 bytes, and every cut shows: a value keeps its first
// 400 escaped bytes and is followed by its whole length.
TEST(LogRedactionTest, RecordsAreBoundedAndSayWhereTheyWereCut) {
  // Eight clicks of such a link used to push every older record out.
  const std::string control_link = "quillarch:/?" + std::string(16000, '\x01');
  // At 604 bytes the name passes the 400 kept bytes in the link and again in the detail. In the
  // link 57 bytes come before it, which leaves 343 of it, and the cut is the full length, 57 + 604
  // + 2 commas = 663. In the control-byte case the 12 bytes of prefix and 97 escapes of 4 make
  // exactly 400, so a 98th must not appear; its cut counts the 16012 bytes before escaping.
  const std::string long_name = std::string(600, 'n') + ".url";
  CheckCases({
      {"16,000 control bytes",
       control_link,
       {Repeated("\\x01", 98)},
       {"rule=url-too-long", "cut=16012"},
       kTime + "link=quillarch:/?" + Repeated("\\x01", 97) +
           "\tcut=16012\treason=request-refused\trule=url-too-long\t" +
           kRefusedBox + "exit=1\tcheck=536\n"},
      {"a long name in clear, cut in the link and in the detail",
       kHead + "DeleteLink," + long_name + ",,",
       {},
       {"rule=delete-name-too-long"},
       kTime +
           "link=quillarch:/?%5CGames%5CLauncher,205,info.ini,,DeleteLink," +
           std::string(400 - 57, 'n') +
           "\tcut=663\treason=link-refused\trule=delete-name-too-long\t"
           "detail=" +
           std::string(400, 'n') + "\tcut=604\t" + kWrongAccessBox +
           "exit=1\tcheck=959\n"},
  });
}

// Calls FormatLogRecord directly, with outcomes of a known size. Each takes 370 bytes, after 41
// for the time and the redacted field. Ten make 3741 bytes in all and an eleventh would make 4111,
// past the bound, so the other ten are only counted. The more and exit fields then bring the text
// to 3756, the number in check.
TEST(LogRedactionTest, AnOutcomeThatDoesNotFitIsCounted) {
  Outcome start;
  start.reason = Reason::kHelperStart;
  start.helper_code = 100;
  // 300 bytes, or 301 once the backslash is doubled: few of them fill a record, yet each stays
  // under the 400 at which a value is cut, so it can be read back whole.
  start.program = "C:\\" + std::string(297, 'p');
  start.line = "100 abc";
  start.started = true;
  RunAccount account;
  account.time = LocalTime{2026, 12, 19, 9, 30, 5, 250};
  account.outcomes.assign(20, start);
  account.exit_code = 1;
  const std::string one = "\treason=helper-start\tcode=100\tprogram=C:\\\\" +
                          std::string(297, 'p') +
                          "\tline=100 <3 bytes>\tstarted=yes";
  const std::string record = FormatLogRecord(account, LogValues::kRedacted);
  EXPECT_EQ(record, "time=2026-12-19 09:30:05.250\tredacted=yes" +
                        Repeated(one, 10) + "\tmore=10\texit=1\tcheck=3756\n");
  EXPECT_LE(record.size(), 4096u);
  const std::optional<LogEntry> entry = ParseLogRecord(record);
  ASSERT_TRUE(entry.has_value());
  EXPECT_EQ(entry->account.outcomes.size(), 10u);
  // The ten outcomes kept and the ten counted add up to the account's twenty, so a reader of the
  // log can tell how many are not shown.
  EXPECT_EQ(entry->outcomes_left_out, 10u);
  // Parsing undoes the doubled backslash, and the last outcome kept is whole: the record stops
  // between outcomes, not inside one.
  EXPECT_EQ(entry->account.outcomes[9].program, start.program);
}

// Log = 2: a help desk's whole links for a while, still bounded.
TEST(LogRedactionTest, LogTwoWritesWholeValues) {
  // Captures nothing, so it converts to the plain function pointer that CheckCases takes; with a
  // capture the call would not compile.
  const auto whole_links = [] {
    LauncherWorld();
    Fake().user_settings["Software\\quillarch-url-handler\\Log"] = 2;
  };
  // Whole values change what is shown, not the bounds. The control-byte link is still cut after 97
  // escapes, and its check is 535 instead of 536 because "no" is a byte shorter than "yes". The
  // helper's line now shows the argument as it was sent, with commas where the link has %20.
  CheckCases(
      {
          {"a game start with a ticket",
           kHead + "startgame," + kTicketArgument + ",,",
           {},
           {"A1B2C3D4E5F6"},
           "time=2026-12-19 09:30:05.250\tredacted=no\t"
           "link=quillarch:/?%5CGames%5CLauncher,205,info.ini,,startgame,"
           "3001%20A1B2C3D4E5F6%20211.115.64.1%209000,,\t"
           "reason=pause\tms=500\t"
           "reason=helper-start\tcode=100\t"
           "program=C:\\\\Games\\\\Launcher\\\\patcher.exe\t"
           "line=100 3001,A1B2C3D4E5F6,211.115.64.1,9000\t"
           "dir=C:\\\\start\tstarted=yes\texit=1\tcheck=313\n"},
          {"16,000 control bytes",
           "quillarch:/?" + std::string(16000, '\x01'),
           {},
           {"cut=16012"},
           "time=2026-12-19 09:30:05.250\tredacted=no\tlink=quillarch:/?" +
               Repeated("\\x01", 97) +
               "\tcut=16012\treason=request-refused\trule=url-too-long\t" +
               kRefusedBox + "exit=1\tcheck=535\n"},
      },
      whole_links);
  // Any other value keeps records redacted.
  ResetFake();
  LauncherWorld();
  // A value just above 2, so reading the setting as "2 or more" would fail here.
  Fake().user_settings["Software\\quillarch-url-handler\\Log"] = 3;
  RunHandler(kHead + "startgame," + kTicketArgument + ",,");
  EXPECT_EQ(LogText().find("A1B2C3D4E5F6"), std::string::npos);
  // Without this check the search above would also pass on an empty log.
  EXPECT_NE(LogText().find("redacted=yes"), std::string::npos);
}

}  // namespace
