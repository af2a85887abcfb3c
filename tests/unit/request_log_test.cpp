#include "log/request_log.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/entry.h"
#include "fake/default_world_paths.h"
#include "fake/fake_platform.h"

namespace {

const std::string kLogFolder =
    "C:\\Users\\demo\\AppData\\Local\\quillarch-url-handler";
const std::string kLog = kLogFolder + "\\requests.log";
const std::string kOldLog = kLogFolder + "\\requests.1.log";

class RequestLogTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetFake(); }
};

const std::string* LogText(const std::string& path) {
  for (const auto& [file, text] : Fake().files) {
    if (ResolvedPath(file) == path) return &text;
  }
  return nullptr;
}

int RunHandler(std::vector<const char*> args) {
  args.insert(args.begin(), "C:\\handler\\quillarch-url-handler.exe");
  return RunProgram(static_cast<int>(args.size()), args.data());
}

void LauncherWorld() {
  AddFile("C:\\Games\\Launcher\\info.ini",
          "[INFO]\nVersion=205\nPatchExec=patcher.exe\n");
  AddFile(kLauncherHelper);
}

TEST_F(RequestLogTest, EveryRunLeavesOneRecord) {
  const struct {
    const char* name;
    std::vector<const char*> args;
    bool start_fails;
    int exit_code;
    std::string record;
  } cases[] = {
      {"a game start",
       {"quillarch:/?%5CGames%5CLauncher,205,info.ini,,startgame,level%207,,"},
       false,
       1,
       "time=2026-12-19 09:30:05.250\tredacted=yes\t"
       "link=quillarch:/?%5CGames%5CLauncher,205,info.ini,,startgame,"
       "<7 bytes>,,\t"
       "reason=pause\tms=500\t"
       "reason=helper-start\tcode=100\t"
       "program=C:\\\\Games\\\\Launcher\\\\patcher.exe\tline=100 <7 bytes>\t"
       "dir=C:\\\\start\tstarted=yes\t"
       "exit=1\tcheck=256\n"},
      {"a launcher not installed",
       {"quillarch:/?%5CGames%5COther,205,info.ini,,startgame,x,,"},
       false,
       1,
       "time=2026-12-19 09:30:05.250\tredacted=yes\t"
       "link=quillarch:/?%5CGames%5COther,205,info.ini,,startgame,<1 byte>,,\t"
       "reason=launcher-missing\trule=no-info-file\tbox=Error1\t"
       "text=Quillarch \xb7\xb1\xc3\xb3\xb8\xa6 \xbc\xb3\xc4\xa1\xc7\xd8 "
       "\xc1\xd6\xbc\xbc\xbf\xe4. Err:6\t"
       "exit=1\tcheck=213\n"},
      {"a failed uninstall start, which shows no box",
       {"quillarch:/?%5CGames%5CLauncher,205,info.ini,,uninstgame,g,,"},
       true,
       1,
       "time=2026-12-19 09:30:05.250\tredacted=yes\t"
       "link=quillarch:/?%5CGames%5CLauncher,205,info.ini,,uninstgame,<1 "
       "byte>,,\t"
       "reason=helper-start\trule=start-failed\tcode=14\t"
       "program=C:\\\\Games\\\\Launcher\\\\patcher.exe\tline=14 <1 byte>\t"
       "dir=C:\\\\start\tstarted=no\tunwatched=yes\t"
       "exit=1\tcheck=264\n"},
      {"no argument",
       {},
       false,
       9,
       "time=2026-12-19 09:30:05.250\tredacted=yes\t"
       "reason=wrong-argument-count\t"
       "box=Error1\ttext=\xc0\xdf\xb8\xf8\xb5\xc8 \xc1\xa2\xb1\xd9\xc0\xd4\xb4"
       "\xcf\xb4\xd9.\texit=9\tcheck=111\n"},
      // What a link holds can't break the record into lines or fields.
      {"control bytes and backslashes in the link",
       {"quillarch:/?a\tb\r\nc\x1b[2J\\,\x7f"},
       false,
       1,
       "time=2026-12-19 09:30:05.250\tredacted=yes\t"
       "link=quillarch:/?a\\tb\\r\\nc\\x1b[2J\\\\,\\x7f\t"
       "reason=request-refused\trule=refused-byte\t"
       "box=\xc0\xdf\xb8\xf8\xb5\xc8 \xc1\xa2\xb1\xd9\xc0\xd4\xb4\xcf"
       "\xb4\xd9"
       "22.\ttext=\t"
       "exit=1\tcheck=161\n"},
  };
  for (const auto& c : cases) {
    ResetFake();
    LauncherWorld();
    if (c.start_fails) Fake().launch_results = {false};
    EXPECT_EQ(RunHandler(c.args), c.exit_code) << c.name;
    const std::string* log = LogText(kLog);
    ASSERT_NE(log, nullptr) << c.name;
    EXPECT_EQ(*log, c.record) << c.name;
  }
}

TEST_F(RequestLogTest, RecordsFollowOneAnother) {
  LauncherWorld();
  RunHandler({"quillarch:/?a"});
  Fake().local_time = LocalTime{2027, 1, 2, 3, 4, 5, 6};
  RunHandler({});
  EXPECT_EQ(
      *LogText(kLog),
      "time=2026-12-19 09:30:05.250\tredacted=yes\tlink=quillarch:/?a\t"
      "reason=request-incomplete\tdetail=required_version\texit=1\tcheck=117\n"
      "time=2027-01-02 03:04:05.006\tredacted=yes\t"
      "reason=wrong-argument-count\t"
      "box=Error1\ttext=\xc0\xdf\xb8\xf8\xb5\xc8 \xc1\xa2\xb1\xd9\xc0\xd4"
      "\xb4\xcf\xb4\xd9.\texit=9\tcheck=111\n");
}

// Past 256 KB the log becomes the older one, which it replaces; no log
// grows more than 4 KB past that.
TEST_F(RequestLogTest, TheLogIsBounded) {
  const std::string record =
      "time=2026-12-19 09:30:05.250\tredacted=yes\tlink=quillarch:/?a\t"
      "reason=request-incomplete\tdetail=required_version\texit=1\tcheck=117\n";
  const struct {
    const char* name;
    std::size_t size;
    bool turn_taken_elsewhere;
    bool renamed;
    bool written = true;
  } cases[] = {
      {"at the bound", 262144, false, false},
      {"one byte past it", 262145, false, true},
      // Only the writer whose turn it is renames; one that waited too long
      // appends its record whole, while the log stays within 4 KB past the
      // bound (266,240 bytes), and drops it beyond.
      {"past it while another writer keeps the turn", 262145, true, false},
      {"up to the margin's end while another keeps the turn",
       266240 - record.size(), true, false},
      {"a byte more while another keeps the turn", 266241 - record.size(), true,
       false, false},
      // The writer whose turn it is always has room for its record.
      {"at the margin's end", 266240, false, true},
  };
  for (const auto& c : cases) {
    ResetFake();
    Fake().lock_held_elsewhere = c.turn_taken_elsewhere;
    AddFolder(kLogFolder);
    const std::string filler = std::string(c.size - 1, 'x') + "\n";
    AddFile(kLog, filler);
    AddFile(kOldLog, "older\n");
    RunHandler({"quillarch:/?a"});
    if (c.renamed) {
      EXPECT_EQ(*LogText(kOldLog), filler) << c.name;
      EXPECT_EQ(*LogText(kLog), record) << c.name;
    } else {
      EXPECT_EQ(*LogText(kOldLog), "older\n") << c.name;
      EXPECT_EQ(*LogText(kLog), filler + (c.written ? record : "")) << c.name;
    }
  }
}

// Every wait of the log (its lock, a file another program holds) ends by
// one deadline, a second after the first wait began: past it the record is
// dropped and the run ends as it would have. The fake's clock moves only
// while a wait does.
TEST_F(RequestLogTest, WaitsEndWithinOneBudget) {
  const char* link =
      "quillarch:/?%5CGames%5CLauncher,205,info.ini,,startgame,x,,";
  const std::string lock = "lock Local\\quillarch-url-handler-log by 51000";
  const std::string unlock = "unlock Local\\quillarch-url-handler-log";
  const struct {
    const char* name;
    bool lock_held;
    std::optional<std::uint64_t> file_held_until;
    bool written;
    std::uint64_t clock_after;
    std::vector<std::string> lock_queries;
  } cases[] = {
      {"nothing held", false, std::nullopt, true, 50000, {lock, unlock}},
      {"the lock held: appended without it",
       true,
       std::nullopt,
       true,
       51000,
       {lock}},
      {"the file let go within the budget",
       false,
       50999,
       true,
       50999,
       {lock, unlock}},
      {"the file let go at the deadline",
       false,
       51000,
       true,
       51000,
       {lock, unlock}},
      {"the file held past the deadline: dropped",
       false,
       51001,
       false,
       51000,
       {lock, unlock}},
      // The lock's wait spends the budget the file would have had.
      {"the lock held, then the file: dropped",
       true,
       51500,
       false,
       51000,
       {lock}},
  };
  for (const auto& c : cases) {
    ResetFake();
    LauncherWorld();
    Fake().lock_held_elsewhere = c.lock_held;
    Fake().files_held_until_ms = c.file_held_until;
    EXPECT_EQ(RunHandler({link}), 1) << c.name;
    EXPECT_EQ(EventsOf(EventKind::kLaunch).size(), 1u) << c.name;
    EXPECT_EQ(LogText(kLog) != nullptr, c.written) << c.name;
    EXPECT_EQ(Fake().clock_ms, c.clock_after) << c.name;
    std::vector<std::string> lock_queries;
    for (const std::string& query : Fake().queries) {
      if (query.starts_with("lock ") || query.starts_with("unlock ")) {
        lock_queries.push_back(query);
      }
    }
    EXPECT_EQ(lock_queries, c.lock_queries) << c.name;
  }
}

// A log that can't be written, or is turned off, changes nothing the
// handler does and shows nothing.
TEST_F(RequestLogTest, AnUnwritableLogChangesNothing) {
  const char* link =
      "quillarch:/?%5CGames%5CLauncher,205,info.ini,,startgame,x,,";
  LauncherWorld();
  RunHandler({link});
  const std::vector<FakeEvent> written = Fake().events;
  ASSERT_NE(LogText(kLog), nullptr);

  const struct {
    const char* name;
    void (*world)();
  } cases[] = {
      {"a read-only folder",
       [] { Fake().read_only_folders = {"C:\\Users\\demo\\AppData"}; }},
      {"a full disk", [] { Fake().writes_fail = true; }},
      {"no LOCALAPPDATA", [] { Fake().environment.clear(); }},
      {"an empty LOCALAPPDATA",
       [] { Fake().environment["LOCALAPPDATA"] = ""; }},
      {"LOCALAPPDATA on a missing drive",
       [] { Fake().environment["LOCALAPPDATA"] = "Q:\\Local"; }},
      {"a file where the folder goes",
       [] {
         AddFile("C:\\Users\\demo\\AppData\\Local\\quillarch-url-handler");
       }},
      {"turned off",
       [] {
         Fake().user_settings["Software\\quillarch-url-handler\\Log"] = 0;
       }},
  };
  for (const auto& c : cases) {
    ResetFake();
    LauncherWorld();
    c.world();
    EXPECT_EQ(RunHandler({link}), 1) << c.name;
    EXPECT_EQ(Fake().events, written) << c.name << ":\n"
                                      << Describe(Fake().events);
    EXPECT_EQ(LogText(kLog), nullptr) << c.name;
  }
  // Any other value of the setting leaves the log on.
  ResetFake();
  Fake().user_settings["Software\\quillarch-url-handler\\Log"] = 1;
  RunHandler({link});
  EXPECT_NE(LogText(kLog), nullptr);
}

TEST_F(RequestLogTest, RecordsReadBack) {
  Outcome start;
  start.reason = Reason::kHelperStart;
  start.helper_code = 11;
  start.program = "C:\\TORVA\\COMMON\\launchaid_v3019.exe";
  start.line = "11 a;b\tc;d;\\x41.url";
  start.working_directory = "C:\\Users\\\xb1\xe8\\Desktop";
  start.started = true;
  Outcome refused;
  refused.reason = Reason::kLinkRefused;
  refused.rule = Rule::kLinkNameNotUrl;
  refused.detail = "a\nb.lnk";
  RunAccount account;
  account.time = LocalTime{2026, 12, 19, 23, 59, 59, 999};
  account.link = std::string("quillarch:/?\x01\x7f\xff\\x");
  account.outcomes = {refused, start};
  account.exit_code = 1;

  const std::optional<LogEntry> entry =
      ParseLogRecord(FormatLogRecord(account, LogValues::kWhole));
  ASSERT_TRUE(entry.has_value());
  EXPECT_EQ(entry->time, "2026-12-19 23:59:59.999");
  EXPECT_EQ(entry->account.link, account.link);
  EXPECT_EQ(entry->account.exit_code, 1);
  ASSERT_EQ(entry->account.outcomes.size(), 2u);
  const Outcome& first = entry->account.outcomes[0];
  EXPECT_EQ(first.reason, Reason::kLinkRefused);
  EXPECT_EQ(first.rule, Rule::kLinkNameNotUrl);
  EXPECT_EQ(first.detail, "a\nb.lnk");
  EXPECT_EQ(
      entry->box_texts[0],
      "\xc0\xdf\xb8\xf8\xb5\xc8 \xc1\xa2\xb1\xd9\xc0\xd4\xb4\xcf\xb4\xd9.");
  const Outcome& second = entry->account.outcomes[1];
  EXPECT_EQ(second.reason, Reason::kHelperStart);
  EXPECT_EQ(second.helper_code, 11);
  EXPECT_EQ(second.program, start.program);
  EXPECT_EQ(second.line, start.line);
  EXPECT_EQ(second.working_directory, start.working_directory);
  EXPECT_TRUE(second.started);
  EXPECT_EQ(entry->box_texts[1], std::nullopt);
}

// A record after the rest of one cut short (a full disk) begins a line of
// its own; after a whole record, or in a new log, it adds no line end.
TEST_F(RequestLogTest, ARecordBeginsOnAFreshLine) {
  const std::string record =
      "time=2026-12-19 09:30:05.250\tredacted=yes\tlink=quillarch:/?a\t"
      "reason=request-incomplete\tdetail=required_version\texit=1\t"
      "check=117\n";
  const struct {
    const char* name;
    std::optional<std::string> before;
    std::string after;
  } cases[] = {
      {"no log yet", std::nullopt, record},
      {"an empty log", "", record},
      {"after a whole record", "time=\texit=9\tcheck=12\n",
       "time=\texit=9\tcheck=12\n" + record},
      {"after a record cut short", "time=2026-12-19 09:29:00.000\tredac",
       "time=2026-12-19 09:29:00.000\tredac\n" + record},
      {"after a line end alone", "\n", "\n" + record},
      {"after a carriage return", "x\r", "x\r\n" + record},
  };
  for (const auto& c : cases) {
    ResetFake();
    AddFolder(kLogFolder);
    if (c.before) AddFile(kLog, *c.before);
    RunHandler({"quillarch:/?a"});
    ASSERT_NE(LogText(kLog), nullptr) << c.name;
    EXPECT_EQ(*LogText(kLog), c.after) << c.name;
  }
}

// What a line read back says, in short: its time, its link, each outcome
// (reason, rule, whether a helper started and was watched, a pause's
// length), its exit code; "no record" for a line that is none.
std::string Summary(const std::optional<LogEntry>& entry) {
  if (!entry) return "no record";
  std::string text = "[" + entry->time + "]";
  text += entry->account.link ? " link=" + *entry->account.link : " no link";
  for (const Outcome& outcome : entry->account.outcomes) {
    text += std::string(" ") + ReasonName(outcome.reason);
    if (outcome.rule != Rule::kNone)
      text += std::string("/") + RuleName(outcome.rule);
    if (outcome.reason == Reason::kHelperStart) {
      text += " code=" + std::to_string(outcome.helper_code);
      text += outcome.started ? " started" : " not-started";
      if (outcome.unwatched) text += " unwatched";
    }
    if (outcome.reason == Reason::kPause) {
      text += " ms=" + std::to_string(outcome.milliseconds);
    }
  }
  return text + " exit=" + std::to_string(entry->account.exit_code);
}

// A failed uninstall start, whose record the handler writes with a check.
const std::string kUninstall =
    "time=2026-12-19 09:30:05.250\tredacted=yes\tlink=quillarch:/?a\t"
    "reason=helper-start\trule=start-failed\tcode=14\t"
    "program=C:\\\\G\\\\patch.exe\tline=14 <1 byte>\tstarted=no\t"
    "unwatched=yes\texit=1";
const std::string kPause =
    "time=2026-12-19 09:31:00.000\tredacted=yes\treason=pause\tms=500\texit=1";

// Only whole records are read: a line cut short, two glued together, a
// value no writer makes; beside each, the honest line it was made from.
TEST_F(RequestLogTest, OnlyWholeRecordsAreRead) {
  const std::string uninstall =
      "[2026-12-19 09:30:05.250] link=quillarch:/?a "
      "helper-start/start-failed code=14 not-started unwatched exit=1";
  const std::string pause =
      "[2026-12-19 09:31:00.000] no link pause ms=500 exit=1";
  // A record of the earlier format, before records were redacted, without
  // its check.
  const std::string earlier =
      "time=2026-12-19 09:30:05.250\tlink=quillarch:/?a\treason=helper-start\t"
      "code=14\tprogram=C:\\\\G\\\\patch.exe\tline=14 <1 byte>";
  const struct {
    const char* name;
    std::string line;
    std::string read;
  } cases[] = {
      // The check.
      {"a whole record", kUninstall + "\tcheck=180\n", uninstall},
      {"its line end lost", kUninstall + "\tcheck=180", uninstall},
      {"a check one off", kUninstall + "\tcheck=179\n", "no record"},
      {"cut in the check", kUninstall + "\tcheck=18", "no record"},
      {"cut before the check's number", kUninstall + "\tcheck=", "no record"},
      {"cut in a value", kUninstall.substr(0, 60), "no record"},
      {"a check alone", "check=0", "no record"},
      {"a check with a sign", kPause + "\tcheck=-68", "no record"},
      {"the start of one glued before another",
       kUninstall.substr(0, 70) + kPause + "\tcheck=68\n", "no record"},
      {"the other one", kPause + "\tcheck=68\n", pause},
      // Lines without a check: read when they are whole up to the exit code.
      {"the earlier format, whole", earlier + "\tstarted=yes\texit=1\n",
       "[2026-12-19 09:30:05.250] link=quillarch:/?a helper-start code=14 "
       "started exit=1"},
      {"a record cut just before its check", kUninstall + "\n", uninstall},
      {"a start cut short, another run glued after it",
       earlier + "time=2026-12-19 09:31:00.000\treason=wrong-argument-count\t"
                 "box=Error1\ttext=x\texit=9\n",
       "no record"},
      {"the same, the second run redacted",
       earlier + "time=2026-12-19 09:31:00.000\tredacted=yes\treason=pause\t"
                 "ms=500\texit=1\n",
       "no record"},
      {"cut in the link, another run glued after it",
       "time=2026-12-19 09:30:05.250\tlink=quillarch:/?atime=2026-12-19 "
       "09:31:00.000\tlink=quillarch:/?b\texit=1\n",
       "no record"},
      {"cut in the time, another run glued after it",
       "time=2026-12-19 09:3time=2026-12-19 09:31:00.000\tredacted=yes\t"
       "exit=9\n",
       "no record"},
      {"a time of another shape", "time=2026-12-19\texit=9", "no record"},
      {"no clock", "time=\texit=9", "[] no link exit=9"},
      {"a field this reader does not know, without a check",
       "time=2026-12-19 09:31:00.000\tredacted=yes\treason=pause\tms=500\t"
       "color=red\texit=1",
       "no record"},
      {"the same with a check: a later version's field",
       "time=2026-12-19 09:31:00.000\tredacted=yes\treason=pause\tms=500\t"
       "color=red\texit=1\tcheck=78",
       pause},
      {"a field twice",
       kPause.substr(0, kPause.size() - 7) + "\tms=600\texit=1", "no record"},
      {"a pause without its length",
       "time=2026-12-19 09:31:00.000\treason=pause\texit=1", "no record"},
      {"a time twice", kPause + "\ttime=2026-12-19 09:31:00.000\texit=1",
       "no record"},
      // Escapes.
      {"a backslash before a letter that escapes nothing",
       "time=\tlink=\\q\\x\\xZZ\texit=1", "no record"},
      {"escapes the writer makes",
       "time=\tlink=\\\\q\\x09\\x1B\\x7f\\x9A\texit=1",
       "[] link=\\q\t\x1b\x7f\x9a exit=1"},
      {"a control byte as it is", "time=\tlink=a\x1b[2J\texit=1", "no record"},
      // Numbers.
      {"nine digits", "time=\treason=pause\tms=999999999\texit=999999999",
       "[] no link pause ms=999999999 exit=999999999"},
      {"ten digits", "time=\texit=1000000000", "no record"},
      {"a negative exit code of nine digits", "time=\texit=-999999999",
       "[] no link exit=-999999999"},
      {"a negative exit code of ten digits", "time=\texit=-1000000000",
       "no record"},
      {"a sign alone", "time=\texit=-", "no record"},
      {"a negative pause", "time=\treason=pause\tms=-5\texit=1", "no record"},
      {"a negative helper code",
       "time=\treason=helper-start\tcode=-1\tprogram=p\tline=l\tstarted=yes\t"
       "exit=1",
       "no record"},
      // Flags.
      {"started neither yes nor no",
       "time=\treason=helper-start\tcode=1\tprogram=p\tline=l\tstarted=maybe\t"
       "exit=1",
       "no record"},
      {"unwatched other than yes",
       "time=\treason=helper-start\tcode=1\tprogram=p\tline=l\tstarted=no\t"
       "unwatched=no\texit=1",
       "no record"},
      {"redacted neither yes nor no", "time=\tredacted=maybe\texit=1",
       "no record"},
      // Field shapes.
      {"a field without =", "time=\treason=pause\tms=5\tdetail\texit=1",
       "no record"},
      {"an empty value", "time=\treason=pause\tms=5\tdetail=\texit=1",
       "[] no link pause ms=5 exit=1"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Summary(ParseLogRecord(c.line)), c.read) << c.name;
  }
}

// No record the handler writes is longer than 4096 bytes, its line end
// included.
TEST_F(RequestLogTest, ALineLongerThanAnyRecordIsNone) {
  const std::string head = "time=\treason=pause\tms=1\tdetail=";
  EXPECT_EQ(Summary(ParseLogRecord(head + std::string(4046, 'd') +
                                   "\texit=1\tcheck=4084\n")),
            "[] no link pause ms=1 exit=1");
  EXPECT_EQ(Summary(ParseLogRecord(head + std::string(4047, 'd') +
                                   "\texit=1\tcheck=4085\n")),
            "no record");
}

// Lines the earlier reader refused too.
TEST_F(RequestLogTest, BrokenRecordsAreNotRead) {
  const char* broken[] = {
      "",
      "time=2026-12-19 09:30:05.250\tlink=quillarch:/?a\treason=pause",
      "link=quillarch:/?a\ttime=2026-12-19 09:30:05.250\texit=1",
      "time=2026-12-19 09:30:05.250\treason=no-such-reason\texit=1",
      "time=2026-12-19 09:30:05.250\treason=pause\trule=no-such-rule\texit=1",
      "time=2026-12-19 09:30:05.250\trule=cut-escape\texit=1",
      "time=2026-12-19 09:30:05.250\texit=one",
      "time=2026-12-19 09:30:05.250\texit=1\treason=pause",
      "time=2026-12-19 09:30:05.250\tno equals sign\texit=1",
      // A cut belongs to the value before it; nothing but the exit code
      // follows the count of outcomes left out.
      "time=\tcut=5\texit=1",
      "time=\tlink=a\tcut=many\texit=1",
      "time=\tlink=a\tcut=-5\texit=1",
      "time=\tlink=a\tcut=5\tcut=5\texit=1",
      "time=\treason=pause\tms=1\tmore=2\treason=pause\tms=1\texit=1",
      "time=\tmore=0\texit=1",
      "time=\tmore=-1\texit=1",
  };
  for (const char* line : broken) {
    EXPECT_EQ(ParseLogRecord(line), std::nullopt) << line;
  }
  // Beside them, the shortest whole records.
  EXPECT_NE(ParseLogRecord("time=\texit=9"), std::nullopt);
  EXPECT_NE(ParseLogRecord("time=\treason=pause\tms=500\texit=1\r\n"),
            std::nullopt);
  const std::optional<LogEntry> cut = ParseLogRecord(
      "time=\tredacted=yes\tlink=a\tcut=900\treason=link-current\t"
      "detail=b\tcut=700\tmore=3\texit=1");
  ASSERT_NE(cut, std::nullopt);
  EXPECT_TRUE(cut->redacted);
  EXPECT_EQ(cut->link_bytes, 900u);
  ASSERT_EQ(cut->cuts.size(), 1u);
  ASSERT_EQ(cut->cuts[0].size(), 1u);
  EXPECT_EQ(cut->cuts[0][0].key, "detail");
  EXPECT_EQ(cut->cuts[0][0].bytes, 700u);
  EXPECT_EQ(cut->outcomes_left_out, 3u);
}

TEST_F(RequestLogTest, ValuesEscapeAndUnescape) {
  const struct {
    std::string bytes;
    std::string escaped;
  } cases[] = {
      {"plain C:\\dir", "plain C:\\\\dir"},
      {"\t\r\n", "\\t\\r\\n"},
      {std::string("\x00\x01\x1f\x7f", 4), "\\x00\\x01\\x1f\\x7f"},
      {"\x80\xb1\xe8\xff", "\x80\xb1\xe8\xff"},
      {"\\x41", "\\\\x41"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EscapeLogValue(c.bytes), c.escaped);
    EXPECT_EQ(UnescapeLogValue(c.escaped), c.bytes);
  }
}

// Hex digits in either case, and every way a text is no escaped value.
TEST_F(RequestLogTest, EscapesReadBackOrRefuse) {
  const struct {
    std::string text;
    std::optional<std::string> bytes;
  } cases[] = {
      {"\\x09", "\t"},
      {"\\x90", "\x90"},
      {"\\x9a", "\x9a"},
      {"\\x9A", "\x9a"},
      {"\\xAf", "\xaf"},
      {"\\xfF", "\xff"},
      {"\\x1B[", "\x1b["},
      {"\\\\q", "\\q"},
      {"", ""},
      {"\\q", std::nullopt},
      {"a\\", std::nullopt},
      {"\\x", std::nullopt},
      {"\\x4", std::nullopt},
      // Bytes just past the digits and letters on either side.
      {"\\x/0", std::nullopt},
      {"\\x:0", std::nullopt},
      {"\\x@0", std::nullopt},
      {"\\xG0", std::nullopt},
      {"\\x`0", std::nullopt},
      {"\\xg0", std::nullopt},
      {"\\x0/", std::nullopt},
      {"\\x0:", std::nullopt},
      {"\\x0G", std::nullopt},
      {"\\x0g", std::nullopt},
      {"a\tb", std::nullopt},
      {"a\x7f", std::nullopt},
      {"a\n", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(UnescapeLogValue(c.text), c.bytes) << c.text;
  }
}

}  // namespace
