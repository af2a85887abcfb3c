#include "doctor/doctor.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "doctor/recording_platform.h"
#include "handler/handle_request.h"
#include "helper/helper_command.h"
#include "log/request_log.h"
#include "messages/doctor_texts.h"
#include "messages/messages.h"
#include "outcomes/outcome_box.h"
#include "places/user_places.h"
#include "platform/platform.h"
#include "request/request_url.h"

#ifndef QUILLARCH_VERSION
#error "QUILLARCH_VERSION must be the project's version (see CMakeLists.txt)"
#endif

namespace {

constexpr char kVersion[] = QUILLARCH_VERSION;
constexpr char kSchemeDefaultValue[] = "URL:quillarch";
// What the installer writes (packaging/installer.nsi) and the script a ZIP
// copy is registered with (packaging/register.cmd).
constexpr char kUninstallKey[] =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\"
    "quillarch-url-handler";
constexpr char kInstallLocationValue[] = "InstallLocation";
constexpr char kRegisterScript[] = "register.cmd";
// Stands for the user's profile folder wherever a value holds it.
constexpr char kProfileMark[] = "<profile>";
constexpr char kHexDigits[] = "0123456789abcdef";

// --- Showing values --------------------------------------------------------

// How this run shows values: the user's profile folder as the system reports
// it (no trailing separator), masked wherever a value holds it; "" when the
// system does not say.
struct View {
  std::string profile;
};

// The program's texts are code page 949; the system's (paths, fields, INI
// values) are in the ANSI code page.
std::string Korean(const char* cp949) { return ToUtf8(cp949, 949); }

// "한국어 / English".
std::string Both(const char* korean, const std::string& english) {
  return Korean(korean) + " / " + english;
}

void Line(const std::string& text) { WriteOutput(text + "\n"); }

// The length of the character of the ANSI code page at `at`: 2 for a lead
// byte with a byte after it, else 1.
std::size_t CharLength(const std::string& text, std::size_t at) {
  return at + 1 < text.size() &&
                 IsLeadByte(static_cast<unsigned char>(text[at]))
             ? 2
             : 1;
}

// A single-byte character as the file system compares names: ASCII letters
// without case, "/" as "\".
char Folded(char c) {
  if (c >= 'A' && c <= 'Z') return static_cast<char>(c - 'A' + 'a');
  return c == '/' ? '\\' : c;
}

// How many bytes of `text` from `at` spell `part`, character by character
// (single-byte ones folded, double-byte ones byte for byte); 0 when `text`
// does not go on with `part` there.
std::size_t MatchAt(const std::string& text, std::size_t at,
                    const std::string& part) {
  std::size_t i = at;
  for (std::size_t j = 0; j < part.size();) {
    if (i >= text.size()) return 0;
    const std::size_t length = CharLength(text, i);
    const std::size_t part_length = CharLength(part, j);
    if (length != part_length) return 0;
    if (length == 1 ? Folded(text[i]) != Folded(part[j])
                    : text.compare(i, 2, part, j, 2) != 0) {
      return 0;
    }
    i += length;
    j += part_length;
  }
  return i - at;
}

bool SameText(const std::string& a, const std::string& b) {
  return a.empty() ? b.empty() : MatchAt(a, 0, b) == a.size();
}

// Where the last character of `text` begins, or npos for an empty text.
std::size_t LastCharacter(const std::string& text) {
  std::size_t last = std::string::npos;
  for (std::size_t i = 0; i < text.size(); i += CharLength(text, i)) last = i;
  return last;
}

bool IsSeparatorAt(const std::string& text, std::size_t at) {
  return at != std::string::npos && CharLength(text, at) == 1 &&
         Folded(text[at]) == '\\';
}

// A folder's path without one trailing separator.
std::string WithoutTrailingSeparator(std::string folder) {
  if (IsSeparatorAt(folder, LastCharacter(folder))) folder.pop_back();
  return folder;
}

bool SameFolder(const std::string& a, const std::string& b) {
  return SameText(WithoutTrailingSeparator(a), WithoutTrailingSeparator(b));
}

// The folder part of a path: everything before its last separator.
std::string FolderOf(const std::string& path) {
  std::size_t last = std::string::npos;
  for (std::size_t i = 0; i < path.size(); i += CharLength(path, i)) {
    if (IsSeparatorAt(path, i)) last = i;
  }
  return last == std::string::npos ? std::string() : path.substr(0, last);
}

// `text` with every occurrence of the profile folder, in any ASCII letter
// case and with "/" for "\", shown as "<profile>". A match begins only where
// a character begins, never on the second byte of a double-byte one.
std::string Masked(const View& view, const std::string& text) {
  if (view.profile.empty()) return text;
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t matched = MatchAt(text, i, view.profile);
    if (matched > 0) {
      out += kProfileMark;
      i += matched;
      continue;
    }
    const std::size_t length = CharLength(text, i);
    out.append(text, i, length);
    i += length;
  }
  return out;
}

// A C1 control character (U+0080 to U+009F) in UTF-8, at `at`.
bool IsC1At(const std::string& utf8, std::size_t at) {
  return at + 1 < utf8.size() && static_cast<unsigned char>(utf8[at]) == 0xC2 &&
         static_cast<unsigned char>(utf8[at + 1]) <= 0x9F;
}

// Whether what follows a backslash at `at` would read as an escape: the end
// of the value, or a character that begins one.
bool ReadsAsEscape(const std::string& utf8, std::size_t at) {
  if (at >= utf8.size()) return true;
  const auto c = static_cast<unsigned char>(utf8[at]);
  return c < 0x20 || c == 0x7F || c == '\\' || c == '"' || c == 'n' ||
         c == 'r' || c == 't' || c == 'x' || IsC1At(utf8, at);
}

void AddHex(std::string& out, unsigned char byte) {
  out += "\\x";
  out += kHexDigits[byte >> 4];
  out += kHexDigits[byte & 0xF];
}

// A value made safe to print: no byte of it can move the cursor, clear the
// screen or make a line of its own. Control bytes and 0x7F as \n, \r, \t or
// \xNN; C1 controls as the \xNN of their two UTF-8 bytes; in a quoted value
// '"' as \". A backslash is doubled only where what follows would read as
// one of these (or at the value's end), so a path keeps its backslashes:
// read back, "\\" is one backslash and any other backslash is itself.
std::string Escaped(const std::string& utf8, bool quoted) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c < 0x20 || c == 0x7F) {
      AddHex(out, c);
    } else if (c == '"' && quoted) {
      out += "\\\"";
    } else if (c == '\\') {
      out += ReadsAsEscape(utf8, i + 1) ? "\\\\" : "\\";
    } else if (IsC1At(utf8, i)) {
      AddHex(out, c);
      AddHex(out, static_cast<unsigned char>(utf8[++i]));
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// A value of the system (ANSI code page), masked and escaped.
std::string Plain(const View& view, const std::string& ansi) {
  return Escaped(ToUtf8(Masked(view, ansi), 0), false);
}
std::string Quoted(const View& view, const std::string& ansi) {
  return "\"" + Escaped(ToUtf8(Masked(view, ansi), 0), true) + "\"";
}
// A text of the handler's own (code page 949), such as a box's, escaped.
std::string QuotedKorean(const std::string& cp949) {
  return "\"" + Escaped(ToUtf8(cp949, 949), true) + "\"";
}

// --- Outcomes as the doctor shows them -------------------------------------

struct BoxMeaning {
  std::string text;
  const char* caption;
  const char* english;
};

// What a box of the handler says, in English: known by its text and its
// caption together (several boxes share a caption).
std::string MeaningOf(const Box& box) {
  const BoxMeaning meanings[] = {
      {kWrongAccessText, kWrongAccessCaption, "Wrong access."},
      {kRefusedUrlText, kRefusedUrlCaption,
       "no text; the caption says: Wrong access.22"},
      {MessageWithNumber(kLauncherMissingFormat, kLauncherMissingNumber),
       kLauncherMissingCaption, "Please install the Quillarch launcher. Err:6"},
      {MessageWithNumber(kVersionMissingFormat, kKeyMissingNumber),
       kKeyMissingCaption, "Please install the Quillarch launcher. Err:5 - 1"},
      {MessageWithNumber(kPatchExecMissingFormat, kKeyMissingNumber),
       kKeyMissingCaption, "Please install the Quillarch launcher. Err:5 - 2"},
      {kLauncherOutdatedText, kLauncherOutdatedCaption,
       "The launcher has been updated. Please reinstall it."},
      {kLaunchFailedText, kLaunchFailedCaption,
       "Starting the launcher file failed. Please see the help on the "
       "helper home page."},
  };
  for (const BoxMeaning& meaning : meanings) {
    if (box.text == meaning.text && box.caption == meaning.caption) {
      return meaning.english;
    }
  }
  return "a box this doctor does not know";
}

std::string BoxLine(const Box& box) {
  return Both(kDoctorBox, "message box") + ": caption " +
         QuotedKorean(box.caption) + ", text " + QuotedKorean(box.text) + " (" +
         Both(kDoctorMeaning, "meaning") + ": " + MeaningOf(box) + ")";
}

struct Why {
  const char* korean;
  const char* english;
};

// The one rule that applied, in words.
std::optional<Why> RuleWhy(Rule rule) {
  switch (rule) {
    case Rule::kNone:
      return std::nullopt;
    case Rule::kWrongPrefix:
      return Why{kDoctorWhyWrongPrefix,
                 "the request does not begin with quillarch:/? (in this "
                 "letter case)"};
    case Rule::kUrlTooLong:
      return Why{kDoctorWhyUrlTooLong, "the request URL is 5000 bytes or more"};
    case Rule::kCutEscape:
      return Why{kDoctorWhyCutEscape,
                 "a cut % escape: fewer than two bytes after a %"};
    case Rule::kDecodedTooLong:
      return Why{kDoctorWhyDecodedTooLong,
                 "the decoded request is over 1023 bytes"};
    case Rule::kRefusedByte:
      return Why{kDoctorWhyRefusedByte,
                 "a decoded byte that no link carries (a control byte, 0x7F "
                 "or a quote)"};
    case Rule::kNotCodePageText:
      return Why{kDoctorWhyNotCodePageText,
                 "decoded bytes that the code page does not take as written"};
    case Rule::kFieldTooLong:
      return Why{kDoctorWhyFieldTooLong, "a field is longer than its width"};
    case Rule::kNoSystemDrive:
      return Why{kDoctorWhyNoSystemDrive, "the system drive is not known"};
    case Rule::kLauncherDirNotPlain:
      return Why{kDoctorWhyLauncherDirNotPlain,
                 "launcher_dir is not a plain folder below the system drive's "
                 "root"};
    case Rule::kInfoFileNotPlain:
      return Why{kDoctorWhyInfoFileNotPlain,
                 "info_file is not a plain file name"};
    case Rule::kInfoPathTooLong:
      return Why{kDoctorWhyInfoPathTooLong,
                 "the info file's path is over 199 bytes"};
    case Rule::kWhereDownloadsGo:
      return Why{kDoctorWhyWhereDownloadsGo,
                 "the launcher folder lies where downloads land (a profile, "
                 "Downloads, Documents, the Desktop)"};
    case Rule::kNoInfoFile:
      return Why{kDoctorWhyNoInfoFile, "no launcher info file at that path"};
    case Rule::kNoVersion:
      return Why{kDoctorWhyNoVersion, "the info file has no Version"};
    case Rule::kNoPatchExec:
      return Why{kDoctorWhyNoPatchExec, "the info file has no PatchExec"};
    case Rule::kPatchExecNotProgram:
      return Why{kDoctorWhyPatchExecNotProgram,
                 "PatchExec is not an .exe inside the launcher folder"};
    case Rule::kNoSetupUrl:
      return Why{kDoctorWhyNoSetupUrl,
                 "the info file has no SetupUrl to reinstall from"};
    case Rule::kSetupUrlNotWebAddress:
      return Why{kDoctorWhySetupUrlNotWebAddress,
                 "SetupUrl is not one web address (http:// or https://)"};
    case Rule::kLinkTokenTooLong:
      return Why{kDoctorWhyLinkTokenTooLong,
                 "a link token is longer than its slot"};
    case Rule::kSemicolonInToken:
      return Why{kDoctorWhySemicolonInToken, "a link token holds a \";\""};
    case Rule::kLinkNameNotPlain:
      return Why{kDoctorWhyLinkNameNotPlain,
                 "the link name is no plain file name (a folder part, a "
                 "wildcard, a device name, a dot or blank at the end)"};
    case Rule::kLinkNameNotUrl:
      return Why{kDoctorWhyLinkNameNotUrl, "the link name is no .url"};
    case Rule::kShortcutPathTooLong:
      return Why{kDoctorWhyShortcutPathTooLong,
                 "the Desktop folder and the link name are over 259 bytes "
                 "together"};
    case Rule::kAnotherEntrysName:
      return Why{kDoctorWhyAnotherEntrysName,
                 "the link name finds an entry of another name (a short "
                 "name)"};
    case Rule::kDeleteNameTooLong:
      return Why{kDoctorWhyDeleteNameTooLong,
                 "the name of the link to delete is 260 bytes or more"};
    case Rule::kBlankInDeleteName:
      return Why{kDoctorWhyBlankInDeleteName,
                 "the name of the link to delete holds a blank"};
    case Rule::kNoDesktopValue:
      return Why{kDoctorWhyNoDesktopValue,
                 "no Desktop value in the registry, so no shortcut is looked "
                 "up or sent"};
    case Rule::kDesktopNotFullPath:
      return Why{kDoctorWhyDesktopNotFullPath,
                 "the Desktop value is not given in full, so no shortcut is "
                 "looked up or sent"};
    case Rule::kDesktopNotEnterable:
      return Why{kDoctorWhyDesktopNotEnterable,
                 "the Desktop folder cannot be made the working directory, "
                 "so no shortcut is looked up or sent"};
    case Rule::kLineTooLong:
      return Why{kDoctorWhyLineTooLong,
                 "the command line is over 1023 bytes, so it is not sent"};
    case Rule::kNoHelperProgram:
      return Why{kDoctorWhyNoHelperProgram,
                 "no system drive, so no common helper path"};
    case Rule::kStartFailed:
      return Why{kDoctorWhyStartFailed,
                 "the system does not start the program (it is missing, or a "
                 "folder)"};
  }
  return std::nullopt;
}

// Why the handler went no further (or did nothing more for a part of the
// request): the reason's own words where it has no rule, else the rule's.
// Nothing for a helper that started and for a pause.
std::optional<Why> WhyOf(const Outcome& outcome) {
  switch (outcome.reason) {
    case Reason::kWrongArgumentCount:
      return Why{kDoctorWhyWrongArgumentCount,
                 "the handler was not given exactly one argument"};
    case Reason::kRequestIncomplete:
      return Why{kDoctorWhyIncomplete,
                 "fewer than six fields: the handler ends without a word (the "
                 "first one missing)"};
    case Reason::kLauncherOutdated:
      return Why{kDoctorWhyOutdated,
                 "the installed launcher is older than the link requires"};
    case Reason::kLinkCurrent:
      return Why{kDoctorWhyLinkCurrent,
                 "the Desktop is already as asked: the shortcut is there, or "
                 "there is nothing to delete"};
    case Reason::kUnknownCommand:
      return Why{kDoctorWhyUnknownCommand, "an unknown command word"};
    case Reason::kPause:
      return std::nullopt;
    case Reason::kHelperStart:
      if (outcome.started) return std::nullopt;
      break;
    case Reason::kRequestRefused:
    case Reason::kLauncherMissing:
    case Reason::kKeyMissing:
    case Reason::kSetupUrlUnusable:
    case Reason::kLinkRefused:
    case Reason::kDesktopUnusable:
      break;
  }
  const std::optional<Why> why = RuleWhy(outcome.rule);
  if (why) return why;
  return Why{kDoctorWhyNoRule, "no rule was recorded"};
}

std::string BrowserFolder() {
  return "(" +
         Both(kDoctorBrowserFolder,
              "the folder the browser starts the handler in") +
         ")";
}

// The doctor's lines for one outcome: the helper start or pause it is, the
// box the handler shows for it, and why. The dry run and the log both show
// outcomes this way.
std::vector<std::string> OutcomeLines(const View& view,
                                      const Outcome& outcome) {
  std::vector<std::string> lines;
  if (outcome.reason == Reason::kPause) {
    lines.push_back(Both(kDoctorPause, "pause") + ": " +
                    std::to_string(outcome.milliseconds) + " ms");
    return lines;
  }
  if (outcome.reason == Reason::kHelperStart) {
    lines.push_back(Both(kDoctorStart, "helper start") + ": " +
                    Quoted(view, outcome.program));
    // A start the system was asked for; a line too long, or no program,
    // is never handed to it.
    if (outcome.started || outcome.rule == Rule::kStartFailed) {
      lines.push_back("    " + Both(kDoctorCommandLine, "command line") + ": " +
                      Quoted(view, outcome.line));
      lines.push_back(
          "    " + Both(kDoctorWorkingDir, "working directory") + ": " +
          (outcome.working_directory ? Quoted(view, *outcome.working_directory)
                                     : BrowserFolder()));
    }
    if (!outcome.started) {
      lines.push_back("    " + Both(kDoctorNotStarted, "not started"));
    }
  }
  if (const std::optional<Box> box = BoxFor(outcome)) {
    lines.push_back(BoxLine(*box));
  }
  if (const std::optional<Why> why = WhyOf(outcome)) {
    lines.push_back(
        Both(kDoctorReason, "why") + ": " + Both(why->korean, why->english) +
        (outcome.detail.empty() ? std::string()
                                : ": " + Quoted(view, outcome.detail)));
  }
  return lines;
}

// --- The request log -------------------------------------------------------

struct LogLine {
  const char* file;
  std::size_t number;  // from 1
  std::string text;
  bool whole;  // it ended with its line end
};

struct LogLines {
  bool found = false;  // either file was there
  std::vector<std::string> files_read;
  std::vector<LogLine> lines;  // oldest first
};

// Every line of the file at `path`, a last one without its line end too.
std::vector<LogLine> FileLines(const std::string& path, const char* name,
                               LogLines& read) {
  std::vector<LogLine> lines;
  const std::optional<std::string> content = ReadWholeFile(path);
  if (!content) return lines;
  read.found = true;
  read.files_read.push_back(path);
  std::size_t number = 1;
  for (std::size_t from = 0; from < content->size(); ++number) {
    const std::size_t end = content->find('\n', from);
    if (end == std::string::npos) {
      lines.push_back({name, number, content->substr(from), false});
      break;
    }
    lines.push_back({name, number, content->substr(from, end - from), true});
    from = end + 1;
  }
  return lines;
}

// The last `count` lines of the log, from requests.1.log before
// requests.log when requests.log alone holds fewer.
LogLines LastLogLines(const std::string& folder, std::size_t count) {
  LogLines read;
  std::vector<LogLine> newer = FileLines(LogPath(folder), kLogFileName, read);
  if (newer.size() < count) {
    LogLines older_read;
    std::vector<LogLine> older =
        FileLines(OldLogPath(folder), kOldLogFileName, older_read);
    const std::size_t wanted = count - newer.size();
    if (older.size() > wanted) {
      older.erase(older.begin(),
                  older.end() - static_cast<std::ptrdiff_t>(wanted));
    }
    if (older_read.found) {
      read.found = true;
      read.files_read.insert(read.files_read.begin(),
                             older_read.files_read.begin(),
                             older_read.files_read.end());
    }
    read.lines = std::move(older);
    read.lines.insert(read.lines.end(), newer.begin(), newer.end());
  } else {
    read.lines.assign(newer.end() - static_cast<std::ptrdiff_t>(count),
                      newer.end());
  }
  return read;
}

// One record: its time, link, outcomes and exit code; a line that is no
// whole record is named with its place and shown as it is.
std::vector<std::string> RecordLines(const View& view, const LogLine& line) {
  const std::optional<LogEntry> entry =
      line.whole ? ParseLogRecord(line.text) : std::nullopt;
  const std::string head = Both(kDoctorRecord, "record") + ": ";
  if (!entry) {
    return {head +
            Both(kDoctorCutRecord,
                 "a line that is no whole record (cut "
                 "short)") +
            ": " + line.file + ":" + std::to_string(line.number) + " " +
            Quoted(view, line.text)};
  }
  std::vector<std::string> lines = {head + Plain(view, entry->time)};
  lines.push_back("    " + Both(kDoctorLink, "link") + ": " +
                  (entry->account.link ? Quoted(view, *entry->account.link)
                                       : Both(kDoctorNoLink,
                                              "none (not exactly one "
                                              "argument)")));
  for (const Outcome& outcome : entry->account.outcomes) {
    for (const std::string& shown : OutcomeLines(view, outcome)) {
      lines.push_back("    " + shown);
    }
  }
  lines.push_back("    " + Both(kDoctorExitCode, "exit code") + ": " +
                  std::to_string(entry->account.exit_code));
  return lines;
}

bool LogTurnedOff() { return UserSetting(kSettingsKey, kLogSettingName) == 0u; }

std::string LogOffText() {
  return Both(kDoctorLogOff,
              "the request log is turned off "
              "(HKEY_CURRENT_USER\\Software\\quillarch-url-handler, Log = 0)");
}

std::string NoLogFolderText() {
  return Both(kDoctorNoLogFolder,
              "LOCALAPPDATA is not set, so the request log's place is not "
              "known");
}

int ShowLog(const View& view, std::size_t count) {
  Line(
      "quillarch-doctor: " +
      ToUtf8(MessageWithNumber(kDoctorLogTitle, static_cast<int>(count)), 949) +
      " / request log: " +
      (count == 1 ? std::string("the last record")
                  : "up to the last " + std::to_string(count) +
                        " records, oldest first"));
  if (LogTurnedOff()) Line(LogOffText());
  const std::optional<std::string> folder = LogFolder();
  if (!folder) {
    Line(NoLogFolderText());
    return kDoctorLogMissing;
  }
  const LogLines read = LastLogLines(*folder, count);
  if (!read.found) {
    Line(Both(kDoctorNoLog, "there is no request log") + ": " +
         Quoted(view, LogPath(*folder)));
    return kDoctorLogMissing;
  }
  for (const std::string& file : read.files_read) {
    Line(Both(kDoctorLogFile, "log file") + ": " + Quoted(view, file));
  }
  if (read.lines.empty()) Line(Both(kDoctorNoRecords, "no records"));
  for (const LogLine& line : read.lines) {
    for (const std::string& shown : RecordLines(view, line)) Line(shown);
  }
  return kDoctorLogShown;
}

// --- The installation check ------------------------------------------------

// Whether every check so far passed.
struct CheckReport {
  bool all_well = true;
};

void Ok(const std::string& subject, const std::string& detail) {
  Line("[" + Both(kDoctorOk, "OK") + "] " + subject + ": " + detail);
}

void Info(const std::string& subject, const std::string& detail) {
  Line("[" + Both(kDoctorInfo, "INFO") + "] " + subject + ": " + detail);
}

void Problem(CheckReport& report, const std::string& subject,
             const std::string& what, const std::string& fix) {
  report.all_well = false;
  Line("[" + Both(kDoctorProblem, "PROBLEM") + "] " + subject + ": " + what);
  if (!fix.empty()) Line("    " + Both(kDoctorFix, "fix") + ": " + fix);
}

// `"<program>" "%1"`: the program's path, or nothing when the command is not
// written that way (an unquoted path breaks at the first blank, an unquoted
// %1 at the link's, and "%1" right after the program's quote joins the two).
std::optional<std::string> QuotedProgram(const std::string& command) {
  if (command.size() < 2 || command[0] != '"') return std::nullopt;
  const std::size_t close = command.find('"', 1);
  if (close == std::string::npos || close == 1) return std::nullopt;
  std::size_t rest = close + 1;
  while (rest < command.size() && command[rest] == ' ') ++rest;
  if (command.substr(rest) != "\"%1\"" || rest == close + 1) {
    return std::nullopt;
  }
  return command.substr(1, close - 1);
}

// How the handler that the scheme opens got where it is, which decides how
// to register it again.
enum class CopyKind {
  kInstaller,  // the installer's uninstall entry names its folder
  kZip,        // unpacked from the ZIP package: register.cmd beside it
  kMovedZip,   // the program is gone and no installer put it there
  kUnknown,
};

struct Copy {
  CopyKind kind = CopyKind::kUnknown;
  std::string folder;  // the program's folder
};

Copy FindCopy(const std::optional<std::string>& program) {
  const std::optional<std::string> location =
      UserRegistryString(kUninstallKey, kInstallLocationValue);
  if (!program) {
    if (location) return Copy{CopyKind::kInstaller, *location};
    return Copy{};
  }
  const std::string folder = FolderOf(*program);
  if (location && SameFolder(*location, folder)) {
    return Copy{CopyKind::kInstaller, folder};
  }
  if (!FileExists(*program)) return Copy{CopyKind::kMovedZip, folder};
  if (FileExists(folder + "\\" + kRegisterScript)) {
    return Copy{CopyKind::kZip, folder};
  }
  return Copy{CopyKind::kUnknown, folder};
}

// What registers the handler again, for this kind of copy.
std::string FixFor(const View& view, const Copy& copy) {
  switch (copy.kind) {
    case CopyKind::kInstaller:
      return Both(kDoctorRunInstaller, "run the installer again");
    case CopyKind::kZip:
      return Both(kDoctorRunRegister, "run register.cmd in this folder") +
             ": " + Plain(view, copy.folder);
    case CopyKind::kMovedZip:
      return Both(kDoctorRunRegisterMoved,
                  "run register.cmd from the folder the handler now lies in");
    case CopyKind::kUnknown:
      break;
  }
  return Both(kDoctorRunEither,
              "run the installer, or register.cmd from the folder the "
              "handler lies in");
}

void ShowCopy(const View& view, const Copy& copy) {
  const std::string subject = Both(kDoctorInstallation, "installation");
  switch (copy.kind) {
    case CopyKind::kInstaller:
      Ok(subject, Both(kDoctorByInstaller,
                       "by the installer (its uninstall entry names this "
                       "folder)") +
                      ": " + Plain(view, copy.folder));
      return;
    case CopyKind::kZip:
      Ok(subject, Both(kDoctorZipCopy,
                       "a copy unpacked from the ZIP package (register.cmd "
                       "beside the program)") +
                      ": " + Plain(view, copy.folder));
      return;
    case CopyKind::kMovedZip:
    case CopyKind::kUnknown:
      break;
  }
  Info(subject, Both(kDoctorKindUnknown,
                     "not known: no uninstall entry names this folder, and "
                     "no register.cmd lies beside the program") +
                    ": " + Plain(view, copy.folder));
}

void CheckScheme(const View& view, CheckReport& report,
                 const std::optional<SchemeRegistration>& scheme,
                 const Copy& copy) {
  const std::string fix = FixFor(view, copy);
  const std::string subject =
      Both(kDoctorScheme, "quillarch: link registration");
  if (!scheme) {
    Problem(report, subject, Both(kDoctorNotRegistered, "not registered"), fix);
    return;
  }
  Ok(subject, scheme->per_user ? Both(kDoctorSchemeUser, "the current user")
                               : Both(kDoctorSchemeMachine, "the machine"));
  const std::string default_value = Both(kDoctorDefaultValue, "default value");
  if (scheme->default_value == std::string(kSchemeDefaultValue)) {
    Ok(default_value, std::string("\"") + kSchemeDefaultValue + "\"");
  } else if (scheme->default_value) {
    Problem(report, default_value,
            Both(kDoctorWrongValue, "not \"URL:quillarch\"") + ": " +
                Quoted(view, *scheme->default_value),
            fix);
  } else {
    Problem(report, default_value, Both(kDoctorMissingValue, "missing"), fix);
  }
  const std::string url_protocol =
      Both(kDoctorUrlProtocol, "URL Protocol value");
  if (scheme->url_protocol) {
    Ok(url_protocol, "\"\"");
  } else {
    Problem(report, url_protocol, Both(kDoctorMissingValue, "missing"), fix);
  }
  const std::string open_command = Both(kDoctorOpenCommand, "open command");
  if (!scheme->open_command) {
    Problem(report, open_command, Both(kDoctorMissingValue, "missing"), fix);
    return;
  }
  const std::optional<std::string> program =
      QuotedProgram(*scheme->open_command);
  if (!program) {
    Problem(report, open_command,
            Both(kDoctorUnquoted,
                 "the program path and %1 are not each in quotes with a "
                 "blank between them") +
                ": " + Plain(view, *scheme->open_command),
            fix);
    return;
  }
  Ok(open_command, Plain(view, *scheme->open_command));
  const std::string program_subject = Both(kDoctorProgram, "program");
  if (!FileExists(*program)) {
    Problem(report, program_subject,
            Both(kDoctorFileMissing, "the file is missing"), fix);
    return;
  }
  const std::optional<ProgramIdentity> identity = ReadProgramIdentity(*program);
  if (!identity || identity->internal_name != kHandlerInternalName) {
    Problem(report, program_subject,
            Both(kDoctorNotThisHandler, "not this link handler"), fix);
    return;
  }
  Ok(program_subject,
     Plain(view, identity->internal_name + " " + identity->file_version));
  ShowCopy(view, copy);
}

// What the shell itself runs for a quillarch: link, beside what the
// registry holds: a system whose shell does not read the user's classes
// (Wine) opens nothing for a registration for the user alone.
void CheckShell(const View& view, CheckReport& report,
                const std::optional<SchemeRegistration>& scheme,
                const std::string& fix) {
  const std::optional<std::string> shell = ShellOpenCommand();
  const std::optional<std::string> registry =
      scheme ? scheme->open_command : std::nullopt;
  const std::string subject = Both(kDoctorShellCommand,
                                   "the shell's open "
                                   "command");
  if (shell && registry) {
    if (SameText(*shell, *registry)) {
      Ok(subject, Plain(view, *shell));
    } else {
      Problem(report, subject,
              Both(kDoctorShellDiffers, "not the registry's open command") +
                  ": " + Plain(view, *shell),
              fix);
    }
  } else if (shell) {
    Problem(report, subject,
            Both(kDoctorShellNoRegistry,
                 "the registry holds no open command, yet the shell finds "
                 "one") +
                ": " + Plain(view, *shell),
            fix);
  } else if (registry && scheme->per_user) {
    Problem(report, subject,
            Both(kDoctorShellUserOnly,
                 "the shell finds none: it does not read a registration for "
                 "the current user alone (as Wine does not)"),
            Both(kDoctorFixMachineCopy,
                 "copy the key HKEY_CURRENT_USER\\Software\\Classes\\quillarch "
                 "to HKEY_LOCAL_MACHINE\\Software\\Classes\\quillarch "
                 "(administrator rights needed)"));
  } else if (registry) {
    Problem(report, subject,
            Both(kDoctorShellFindsNone, "the shell finds none"), fix);
  }
}

void CheckDesktop(const View& view, CheckReport& report) {
  const std::string subject = Both(kDoctorDesktop, "Desktop folder");
  const std::string fix =
      Both(kDoctorFixDesktop,
           "set the value Desktop of the key "
           "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\"
           "Explorer\\Shell Folders to the Desktop folder's full path (e.g. "
           "C:\\Users\\<name>\\Desktop); Windows writes it again at the next "
           "sign-in");
  // The handler's own rules: a folder given in full that it can make its
  // working directory (a file of that name cannot be).
  const DesktopPlace place = FindUsableDesktop();
  if (place.unusable == Rule::kNoDesktopValue) {
    Problem(report, subject,
            Both(kDoctorNoDesktopValue, "no value in the registry"), fix);
  } else if (!place.folder) {
    Problem(report, subject,
            Both(kDoctorNotFullPath,
                 "not a full path (a drive, \":\" and \"\\\", or "
                 "\\\\server\\share)") +
                ": " + Plain(view, DesktopFolder().value_or("")),
            fix);
  } else if (!SetWorkingDirectory(*place.folder)) {
    Problem(report, subject,
            Both(kDoctorNoFolder, "the folder does not exist") + ": " +
                Plain(view, *place.folder),
            fix);
  } else {
    Ok(subject, Plain(view, *place.folder));
  }
}

void CheckSystem(const View& view, CheckReport& report) {
  const std::string drive_fix =
      Both(kDoctorFixSystemDrive,
           "restart the computer; if the Windows folder is still not known, "
           "have Windows repaired");
  const std::string drive_subject = Both(kDoctorSystemDrive, "system drive");
  const std::optional<std::string> drive = SystemDrivePrefix();
  if (drive) {
    Ok(drive_subject, Plain(view, *drive));
  } else {
    Problem(report, drive_subject, Both(kDoctorNotKnown, "not known"),
            drive_fix);
  }
  CheckDesktop(view, report);
  const std::string helper_subject = Both(kDoctorCommonHelper, "common helper");
  const std::string helper = CommonHelperPath();
  // A file, not a folder: a folder holds at least its "." entry.
  if (helper.empty()) {
    Problem(report, helper_subject, Both(kDoctorNotKnown, "not known"),
            drive_fix);
  } else if (FileExists(helper) && !FileExists(helper + "\\*")) {
    Ok(helper_subject, Plain(view, helper));
  } else {
    Problem(report, helper_subject,
            Both(kDoctorFileMissing, "the file is missing") + ": " +
                Plain(view, helper),
            Both(kDoctorReinstallLauncher, "reinstall the Quillarch launcher"));
  }
}

// The handler's last run, as the request log tells it.
void ShowLastRun(const View& view) {
  Line(Both(kDoctorLastRun, "last run") + ":");
  if (LogTurnedOff()) Line("    " + LogOffText());
  const std::optional<std::string> folder = LogFolder();
  if (!folder) {
    Line("    " + NoLogFolderText());
    return;
  }
  const LogLines read = LastLogLines(*folder, 1);
  if (read.lines.empty()) {
    Line("    " + Both(kDoctorNoRun, "none in the request log"));
    return;
  }
  for (const std::string& shown : RecordLines(view, read.lines.back())) {
    Line("    " + shown);
  }
}

int CheckInstallation(const View& view) {
  Line("quillarch-doctor: " + Both(kDoctorCheckTitle, "installation check"));
  CheckReport report;
  const std::optional<SchemeRegistration> scheme = ReadSchemeRegistration();
  const std::optional<std::string> program =
      scheme && scheme->open_command ? QuotedProgram(*scheme->open_command)
                                     : std::nullopt;
  const Copy copy = FindCopy(program);
  CheckScheme(view, report, scheme, copy);
  CheckShell(view, report, scheme, FixFor(view, copy));
  CheckSystem(view, report);
  ShowLastRun(view);
  return report.all_well ? kDoctorAllWell : kDoctorFoundProblems;
}

// --- The dry run -----------------------------------------------------------

// A line for a read or a working-directory change; nothing for the effects
// (starts, boxes, pauses, writes), which the outcome that each is part of
// shows.
std::optional<std::string> EventLine(const View& view,
                                     const PlatformEvent& event) {
  switch (event.kind) {
    case PlatformEventKind::kDesktop:
      return Both(kDoctorDesktop, "Desktop folder") + ": " +
             (event.result
                  ? Quoted(view, event.first)
                  : Both(kDoctorNoDesktopValue, "no value in the registry"));
    case PlatformEventKind::kFind:
      return Both(kDoctorFind, "find") + ": " + Quoted(view, event.first) +
             " " +
             (event.result ? Both(kDoctorFound, "found")
                           : Both(kDoctorNotFound, "none"));
    case PlatformEventKind::kIniRead:
      return Both(kDoctorRead, "read") + ": [" + Plain(view, event.second) +
             "] " + Quoted(view, event.first) + " = " +
             (event.result ? Quoted(view, event.third)
                           : Both(kDoctorNotFound, "none"));
    case PlatformEventKind::kSetDir:
      return Both(kDoctorWorkingDir, "working directory") + ": " +
             Quoted(view, event.first) +
             (event.result ? "" : " " + Both(kDoctorFailed, "failed"));
    case PlatformEventKind::kLaunch:
    case PlatformEventKind::kMessage:
    case PlatformEventKind::kPause:
    case PlatformEventKind::kWrite:
      return std::nullopt;
  }
  return std::nullopt;
}

void PrintFields(const View& view, const RequestFields& fields) {
  Line(Both(kDoctorFields, "request fields") + ":");
  const std::pair<const char*, const std::string*> named[] = {
      {"launcher_dir", &fields.launcher_dir},
      {"required_version", &fields.required_version},
      {"info_file", &fields.info_file},
      {"reserved", &fields.reserved},
      {"command", &fields.command},
      {"argument", &fields.argument},
      {"link_spec_1", &fields.link_spec_1},
      {"link_spec_2", &fields.link_spec_2},
  };
  for (const auto& [name, value] : named) {
    Line(std::string("    ") + name + " = " + Quoted(view, *value));
  }
}

// Everything the handler's code did, in order: the platform's events and
// each outcome with how many events came before it.
struct DryRunTrace {
  std::vector<PlatformEvent> events;
  std::vector<std::pair<std::size_t, Outcome>> outcomes;
};

void KeepOutcome(void* context, const Outcome& outcome) {
  DryRunTrace& trace = *static_cast<DryRunTrace*>(context);
  trace.outcomes.emplace_back(trace.events.size(), outcome);
}

void PrintEvent(const View& view, const PlatformEvent& event) {
  if (const std::optional<std::string> line = EventLine(view, event)) {
    Line(*line);
  }
}

int DryRunLink(const View& view, const std::string& link) {
  Line("quillarch-doctor: " +
       Both(kDoctorDryRunTitle, "dry run of a link (nothing is started)"));
  Line(Both(kDoctorLink, "link") + ": " + Quoted(view, link));
  // The fields once on their own, then the whole request as the handler
  // runs it, from the same start. No box is shown: the outcomes are only
  // kept.
  DryRunTrace trace;
  RequestFields fields;
  StartRecording(trace.events);
  ParseRequestUrl(link, fields, OutcomeSink{KeepOutcome, &trace});
  trace.events.clear();
  trace.outcomes.clear();
  HandleRequest(link, OutcomeSink{KeepOutcome, &trace});
  StopRecording();
  PrintFields(view, fields);
  bool started = false;
  std::size_t next = 0;
  for (const auto& [before, outcome] : trace.outcomes) {
    for (; next < before; ++next) PrintEvent(view, trace.events[next]);
    for (const std::string& line : OutcomeLines(view, outcome)) Line(line);
    started =
        started || (outcome.reason == Reason::kHelperStart && outcome.started);
  }
  for (; next < trace.events.size(); ++next) {
    PrintEvent(view, trace.events[next]);
  }
  if (!started) {
    Line(Both(kDoctorNothingStarted, "no helper would start"));
    return kDoctorNothingWouldStart;
  }
  return kDoctorHelperWouldStart;
}

// --- The command line ------------------------------------------------------

int ShowUsage(int exit_code) {
  Line(Both(kDoctorUsageText, "usage") + ":");
  Line("    quillarch-doctor               " +
       Both(kDoctorCheckTitle, "check the installation"));
  Line("    quillarch-doctor \"<link>\"      " +
       Both(kDoctorDryRunTitle,
            "dry-run a quillarch: link (nothing is started)"));
  Line("    quillarch-doctor --log [N]     " +
       Both(kDoctorUsageLog,
            "the last N records of the request log (10 if not given)"));
  Line("    quillarch-doctor --help | /?   " +
       Both(kDoctorUsageHelp, "this help"));
  Line("    quillarch-doctor --version     " +
       Both(kDoctorUsageVersion, "the version"));
  Line(Both(kDoctorExitCode, "exit codes") + ":");
  Line("    " + std::to_string(kDoctorAllWell) + "  " +
       Both(kDoctorExitWell,
            "the installation is well, a helper would start, the log was "
            "shown"));
  Line("    " + std::to_string(kDoctorFoundProblems) + "  " +
       Both(kDoctorExitProblems,
            "problems found, no helper would start, there is no log"));
  Line("    " + std::to_string(kDoctorUsageError) + "  " +
       Both(kDoctorExitUsage, "a usage error"));
  return exit_code;
}

// The count of "--log N": 1 or more, in at most kDoctorLogCountDigits
// decimal digits; nothing for anything else.
std::optional<std::size_t> LogCount(const std::string& text) {
  if (text.empty() || text.size() > kDoctorLogCountDigits) return std::nullopt;
  std::size_t count = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    count = count * 10 + static_cast<std::size_t>(c - '0');
  }
  if (count == 0) return std::nullopt;
  return count;
}

View ThisView() {
  return View{WithoutTrailingSeparator(UserProfileFolder().value_or(""))};
}

}  // namespace

int RunDoctor(int argc, const char* const* argv) {
  // As the handler: no system error boxes, libraries from the system folder.
  InitialiseProcess();
  if (argc <= 1) return CheckInstallation(ThisView());
  const std::string first = argv[1];
  if (first == "--log" && argc <= 3) {
    const std::optional<std::size_t> count =
        argc == 3 ? LogCount(argv[2])
                  : std::optional<std::size_t>(kDoctorDefaultLogRecords);
    if (!count) return ShowUsage(kDoctorUsageError);
    return ShowLog(ThisView(), *count);
  }
  if (argc != 2) return ShowUsage(kDoctorUsageError);
  if (first == "--help" || first == "/?") return ShowUsage(kDoctorHelpShown);
  if (first == "--version") {
    Line(std::string("quillarch-doctor ") + kVersion);
    return kDoctorHelpShown;
  }
  // No link begins with "--": an option this doctor does not know.
  if (first.compare(0, 2, "--") == 0) return ShowUsage(kDoctorUsageError);
  return DryRunLink(ThisView(), first);
}
