#include "doctor/doctor.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "doctor/program_image.h"
#include "doctor/recording_platform.h"
#include "doctor/release_handler.h"
#include "handler/handle_request.h"
#include "helper/helper_command.h"
#include "launcher/launcher_gate.h"
#include "log/request_log.h"
#include "messages/doctor_texts.h"
#include "messages/messages.h"
#include "outcomes/outcome_box.h"
#include "places/user_places.h"
#include "platform/doctor_platform.h"
#include "platform/platform.h"
#include "request/request_url.h"
#include "text/decimal.h"
#include "text/keyed_table.h"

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
// Stands for the user's profile folder wherever a value holds it: it hides
// the user's name, and Explorer's address bar expands it, so a path shown
// can be pasted there.
constexpr char kProfileMark[] = "%USERPROFILE%";
constexpr char kHexDigits[] = "0123456789ABCDEF";

// --- Writing lines ---------------------------------------------------------
//
// A line is written as the list of its pieces, which one function joins and
// writes: every line the doctor prints goes through Say, so that no line
// spells out its own string concatenations.

// One piece of a line: UTF-8 text, or a text of the doctor's own in Korean
// (code page 949) beside its English, shown as "한국어 / English". A piece
// points at its text, up to its NUL: every value in a line is escaped (no
// control byte in it) or a number. A plain record all the same: its
// constructors are only the conversions that let a line read as the list of
// its pieces.
// NOLINTBEGIN(google-explicit-constructor,misc-non-private-member-variables-in-classes)
struct Piece {
  constexpr Piece(const char* utf8) : text(utf8) {}
  Piece(const std::string& utf8) : text(utf8.c_str()) {}
  constexpr Piece(const char* cp949, const char* english)
      : korean(cp949), text(english) {}
  const char* korean = nullptr;  // nothing: `text` alone
  const char* text;
};
// NOLINTEND(google-explicit-constructor,misc-non-private-member-variables-in-classes)
using Pieces = std::initializer_list<Piece>;

// "한국어 / English".
constexpr Piece Both(const char* korean, const char* english) {
  return {korean, english};
}

// The program's texts are code page 949; the system's (paths, fields, INI
// values) are in the ANSI code page.
std::string Korean(const std::string& cp949) { return ToUtf8(cp949, 949); }

std::string Joined(Pieces pieces) {
  std::string text;
  for (const Piece& piece : pieces) {
    if (piece.korean != nullptr) {
      text += Korean(piece.korean);
      text += " / ";
    }
    text += piece.text;
  }
  return text;
}

// Writes one line of the report.
void Say(Pieces pieces) {
  std::string line = Joined(pieces);
  line += '\n';
  WriteOutput(line);
}

// The report's last line: what it comes to.
void Summary(const Piece& what) {
  Say({Both(kDoctorSummary, "summary"), ": ", what});
}

// "<indent>label: value", the shape of most lines.
void SayField(const char* indent, const Piece& label, const Piece& value) {
  Say({indent, label, ": ", value});
}

// --- Showing values --------------------------------------------------------

// How this run shows values: the user's profile folder as the system reports
// it (no trailing separator), masked wherever a value holds it; "" when the
// system does not say.
struct View {
  std::string profile;
};

// The least byte that can be the second of a double-byte character, in
// every double-byte ANSI code page: no control byte, '"', '<' or '\\' below
// it is ever taken as a character's second byte.
constexpr unsigned char kLeastTrailByte = 0x40;

// The length of the character of the ANSI code page at `at`: 2 for a lead
// byte with a byte after it that can be a second byte, else 1.
std::size_t CharLength(const std::string& text, std::size_t at) {
  return at + 1 < text.size() &&
                 IsLeadByte(static_cast<unsigned char>(text[at])) &&
                 static_cast<unsigned char>(text[at + 1]) >= kLeastTrailByte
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

// A C1 control character (U+0080 to U+009F) in UTF-8, at `at`.
bool IsC1At(const std::string& utf8, std::size_t at) {
  return at + 1 < utf8.size() && static_cast<unsigned char>(utf8[at]) == 0xC2 &&
         static_cast<unsigned char>(utf8[at + 1]) <= 0x9F;
}

void AddHex(std::string& out, unsigned char byte) {
  out += '<';
  out += kHexDigits[byte >> 4];
  out += kHexDigits[byte & 0xF];
  out += '>';
}

bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

// Whether the text at `at` reads as what the doctor writes for something
// else: an escape "<XX>", or the profile's mark (in any letter case, as
// Explorer expands it). No path holds a '<', but a link or a value may.
bool ReadsAsOurs(const std::string& utf8, std::size_t at) {
  if (utf8[at] == '<') {
    return at + 3 < utf8.size() && IsHexDigit(utf8[at + 1]) &&
           IsHexDigit(utf8[at + 2]) && utf8[at + 3] == '>';
  }
  if (utf8[at] != '%') return false;
  const std::string_view mark = kProfileMark;
  if (utf8.size() - at < mark.size()) return false;
  for (std::size_t i = 0; i < mark.size(); ++i) {
    if (Folded(utf8[at + i]) != Folded(mark[i])) return false;
  }
  return true;
}

// UTF-8 text made safe to print: no byte of it can move the cursor, clear
// the screen or make a line of its own. Control bytes, 0x7F and (in a
// quoted value) '"' as "<XX>", their byte in hex, a form no path can hold;
// C1 controls as the "<XX>" of their two UTF-8 bytes; the '<' or '%' that
// begins a text reading as an escape or the profile's mark as "<3C>" or
// "<25>", so that each of those is only ever the doctor's. Everything else,
// backslashes above all, as it is.
std::string Escaped(const std::string& utf8, bool quoted) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x20 || c == 0x7F || (c == '"' && quoted) || ReadsAsOurs(utf8, i)) {
      AddHex(out, c);
    } else if (IsC1At(utf8, i)) {
      AddHex(out, c);
      AddHex(out, static_cast<unsigned char>(utf8[++i]));
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// A value of the system (ANSI code page) as the doctor shows it, escaped,
// with every occurrence of the profile folder, in any ASCII letter case and
// with "/" for "\\", shown as kProfileMark. A match begins only where a
// character begins, never on the second byte of a double-byte one. Each run
// of characters between a mark and an escape is converted on its own, so
// that a lone lead byte never takes what follows it.
std::string Shown(const View& view, const std::string& ansi, bool quoted) {
  std::string out = quoted ? "\"" : "";
  std::string run;
  const auto flush = [&] {
    out += Escaped(ToUtf8(run, 0), quoted);
    run.clear();
  };
  for (std::size_t i = 0; i < ansi.size();) {
    const std::size_t matched =
        view.profile.empty() ? 0 : MatchAt(ansi, i, view.profile);
    const std::size_t length = CharLength(ansi, i);
    const auto c = static_cast<unsigned char>(ansi[i]);
    if (matched > 0) {
      flush();
      out += kProfileMark;
      i += matched;
    } else if (length == 1 && (c < 0x20 || c == 0x7F || (c == '"' && quoted))) {
      flush();
      AddHex(out, c);
      ++i;
    } else {
      run.append(ansi, i, length);
      i += length;
    }
  }
  flush();
  if (quoted) out += '"';
  return out;
}

std::string Plain(const View& view, const std::string& ansi) {
  return Shown(view, ansi, false);
}
std::string Quoted(const View& view, const std::string& ansi) {
  return Shown(view, ansi, true);
}
// A text of the handler's own (code page 949), such as a box's, escaped.
std::string QuotedKorean(const std::string& cp949) {
  return "\"" + Escaped(ToUtf8(cp949, 949), true) + "\"";
}

// Texts that lines of the dry run and of the installation check share.
constexpr Piece kNoDesktopValue =
    Both(kDoctorNoDesktopValue, "no value in the registry");
constexpr Piece kDesktop = Both(kDoctorDesktop, "Desktop folder");
constexpr Piece kWorkingDir = Both(kDoctorWorkingDir, "working directory");

// --- Outcomes as the doctor shows them -------------------------------------

// What a box of the handler says, in English: known by its text and its
// caption together (several boxes share a caption).
struct BoxMeaning {
  const char* text;  // or its format, for a text with a number
  int number;        // fills in the format; 0: `text` is the text itself
  const char* caption;
  const char* english;
};

constexpr BoxMeaning kBoxMeanings[] = {
    {kWrongAccessText, 0, kWrongAccessCaption, "Wrong access."},
    {kRefusedUrlText, 0, kRefusedUrlCaption,
     "no text; the caption says: Wrong access.22"},
    {kLauncherMissingFormat, kLauncherMissingNumber, kLauncherMissingCaption,
     "Please install the Quillarch launcher. Err:6"},
    {kVersionMissingFormat, kKeyMissingNumber, kKeyMissingCaption,
     "Please install the Quillarch launcher. Err:5 - 1"},
    {kPatchExecMissingFormat, kKeyMissingNumber, kKeyMissingCaption,
     "Please install the Quillarch launcher. Err:5 - 2"},
    {kLauncherOutdatedText, 0, kLauncherOutdatedCaption,
     "The launcher has been updated. Please reinstall it."},
    {kLaunchFailedText, 0, kLaunchFailedCaption,
     "Starting the launcher file failed. Please see the help on the "
     "helper home page."},
};

const char* MeaningOf(const Box& box) {
  for (const BoxMeaning& meaning : kBoxMeanings) {
    const std::string text =
        meaning.number == 0 ? std::string(meaning.text)
                            : MessageWithNumber(meaning.text, meaning.number);
    if (box.text == text && box.caption == meaning.caption) {
      return meaning.english;
    }
  }
  return "a box this doctor does not know";
}

// The one rule that applied, in words.
constexpr Keyed<Rule, Piece> kRuleWhyPairs[] = {
    {Rule::kNone, Both(kDoctorWhyNoRule, "no rule was recorded")},
    {Rule::kWrongPrefix,
     Both(kDoctorWhyWrongPrefix,
          "the request does not begin with quillarch:/? (in this letter "
          "case)")},
    {Rule::kUrlTooLong,
     Both(kDoctorWhyUrlTooLong, "the request URL is 5000 bytes or more")},
    {Rule::kCutEscape, Both(kDoctorWhyCutEscape,
                            "a cut % escape: fewer than two bytes after a %")},
    {Rule::kDecodedTooLong,
     Both(kDoctorWhyDecodedTooLong, "the decoded request is over 1023 bytes")},
    {Rule::kRefusedByte,
     Both(kDoctorWhyRefusedByte,
          "a decoded byte that no link carries (a control byte, 0x7F or a "
          "quote)")},
    {Rule::kNotCodePageText,
     Both(kDoctorWhyNotCodePageText,
          "decoded bytes that the code page does not take as written")},
    {Rule::kFieldTooLong,
     Both(kDoctorWhyFieldTooLong, "a field is longer than its width")},
    {Rule::kNoSystemDrive,
     Both(kDoctorWhyNoSystemDrive, "the system drive is not known")},
    {Rule::kLauncherDirNotPlain,
     Both(kDoctorWhyLauncherDirNotPlain,
          "launcher_dir is not a plain folder below the system drive's "
          "root")},
    {Rule::kInfoFileNotPlain,
     Both(kDoctorWhyInfoFileNotPlain, "info_file is not a plain file name")},
    {Rule::kInfoPathTooLong,
     Both(kDoctorWhyInfoPathTooLong, "the info file's path is over 199 bytes")},
    {Rule::kWhereDownloadsGo,
     Both(kDoctorWhyWhereDownloadsGo,
          "the launcher folder lies where downloads land (a profile, "
          "Downloads, Documents, the Desktop)")},
    {Rule::kNoInfoFile,
     Both(kDoctorWhyNoInfoFile, "no launcher info file at that path")},
    {Rule::kNoVersion,
     Both(kDoctorWhyNoVersion, "the info file has no Version")},
    {Rule::kNoPatchExec,
     Both(kDoctorWhyNoPatchExec, "the info file has no PatchExec")},
    {Rule::kPatchExecNotProgram,
     Both(kDoctorWhyPatchExecNotProgram,
          "PatchExec is not an .exe inside the launcher folder")},
    {Rule::kNoSetupUrl,
     Both(kDoctorWhyNoSetupUrl,
          "the info file has no SetupUrl to reinstall from")},
    {Rule::kSetupUrlNotWebAddress,
     Both(kDoctorWhySetupUrlNotWebAddress,
          "SetupUrl is not one web address (http:// or https://)")},
    {Rule::kLinkTokenTooLong,
     Both(kDoctorWhyLinkTokenTooLong, "a link token is longer than its slot")},
    {Rule::kSemicolonInToken,
     Both(kDoctorWhySemicolonInToken, "a link token holds a \";\"")},
    {Rule::kLinkNameNotPlain,
     Both(kDoctorWhyLinkNameNotPlain,
          "the link name is no plain file name (a folder part, a wildcard, a "
          "device name, a dot or blank at the end)")},
    {Rule::kLinkNameNotUrl,
     Both(kDoctorWhyLinkNameNotUrl, "the link name is no .url")},
    {Rule::kShortcutPathTooLong,
     Both(kDoctorWhyShortcutPathTooLong,
          "the Desktop folder and the link name are over 259 bytes "
          "together")},
    {Rule::kAnotherEntrysName,
     Both(kDoctorWhyAnotherEntrysName,
          "the link name finds an entry of another name (a short name)")},
    {Rule::kDeleteNameTooLong,
     Both(kDoctorWhyDeleteNameTooLong,
          "the name of the link to delete is 260 bytes or more")},
    {Rule::kBlankInDeleteName,
     Both(kDoctorWhyBlankInDeleteName,
          "the name of the link to delete holds a blank")},
    {Rule::kNoDesktopValue,
     Both(kDoctorWhyNoDesktopValue,
          "no Desktop value in the registry, so no shortcut is looked up or "
          "sent")},
    {Rule::kDesktopNotFullPath,
     Both(kDoctorWhyDesktopNotFullPath,
          "the Desktop value is not given in full, so no shortcut is looked "
          "up or sent")},
    {Rule::kDesktopNotEnterable,
     Both(kDoctorWhyDesktopNotEnterable,
          "the Desktop folder cannot be made the working directory, so no "
          "shortcut is looked up or sent")},
    {Rule::kLineTooLong,
     Both(kDoctorWhyLineTooLong,
          "the command line is over 1023 bytes, so it is not sent")},
    {Rule::kNoHelperProgram, Both(kDoctorWhyNoHelperProgram,
                                  "no system drive, so no common helper path")},
    {Rule::kStartFailed,
     Both(kDoctorWhyStartFailed,
          "the system does not start the program (it is missing, or a "
          "folder)")},
};
static_assert(InKeyOrder(kRuleWhyPairs, Rule::kStartFailed));
constexpr auto kRuleWhys = ValuesByKey(kRuleWhyPairs);

// The reasons that are why in their own words, whatever the rule.
struct ReasonWhy {
  Reason reason;
  Piece why;
};

constexpr ReasonWhy kReasonWhys[] = {
    {Reason::kWrongArgumentCount,
     Both(kDoctorWhyWrongArgumentCount,
          "the handler was not given exactly one argument")},
    {Reason::kRequestIncomplete,
     Both(kDoctorWhyIncomplete,
          "fewer than six fields: the handler ends without a word (the first "
          "one missing)")},
    {Reason::kLauncherOutdated,
     Both(kDoctorWhyOutdated,
          "the installed launcher is older than the link requires")},
    {Reason::kLinkCurrent,
     Both(kDoctorWhyLinkCurrent,
          "the Desktop is already as asked: the shortcut is there, or there "
          "is nothing to delete")},
    {Reason::kUnknownCommand,
     Both(kDoctorWhyUnknownCommand, "an unknown command word")},
};

// Why the handler went no further (or did nothing more for a part of the
// request): the reason's own words where it has them, else the rule's.
// Nothing for a helper that started and for a pause.
std::optional<Piece> WhyOf(const Outcome& outcome) {
  if (outcome.reason == Reason::kPause ||
      (outcome.reason == Reason::kHelperStart && outcome.started)) {
    return std::nullopt;
  }
  for (const ReasonWhy& entry : kReasonWhys) {
    if (entry.reason == outcome.reason) return entry.why;
  }
  return kRuleWhys[static_cast<std::size_t>(outcome.rule)];
}

// The doctor's lines for one outcome, each after `indent`: the helper start
// or pause it is, the box the handler shows for it, and why. The dry run and
// the log both show outcomes this way.
void ShowOutcome(const View& view, const Outcome& outcome, const char* indent) {
  if (outcome.reason == Reason::kPause) {
    SayField(indent, Both(kDoctorPause, "pause"),
             DecimalText(outcome.milliseconds) + " ms");
    return;
  }
  if (outcome.reason == Reason::kHelperStart) {
    SayField(indent, Both(kDoctorStart, "helper start"),
             Quoted(view, outcome.program));
    const std::string inner = std::string(indent) + "    ";
    // A start the system was asked for; a line too long, or no program,
    // is never handed to it.
    if (outcome.started || outcome.rule == Rule::kStartFailed) {
      SayField(inner.c_str(), Both(kDoctorCommandLine, "command line"),
               Quoted(view, outcome.line));
      const std::string folder =
          outcome.working_directory
              ? Quoted(view, *outcome.working_directory)
              : Joined({"(",
                        Both(kDoctorBrowserFolder,
                             "the folder the browser starts the handler in"),
                        ")"});
      SayField(inner.c_str(), kWorkingDir, folder);
    }
    if (!outcome.started) {
      Say({inner, Both(kDoctorNotStarted, "not started")});
    }
  }
  if (const std::optional<Box> box = BoxFor(outcome)) {
    Say({indent, Both(kDoctorBox, "message box"), ": caption ",
         QuotedKorean(box->caption), ", text ", QuotedKorean(box->text), " (",
         Both(kDoctorMeaning, "meaning"), ": ", MeaningOf(*box), ")"});
  }
  if (const std::optional<Piece> why = WhyOf(outcome)) {
    const std::string detail = outcome.detail.empty()
                                   ? std::string()
                                   : ": " + Quoted(view, outcome.detail);
    Say({indent, Both(kDoctorReason, "why"), ": ", *why, detail});
  }
}

void IgnoreOutcome(void* /*context*/, const Outcome& /*outcome*/) {}

// --- The request log -------------------------------------------------------

// One line of a log file, and the record it holds: nothing for a damaged
// line (cut short, glued to another, or no record at all), which is never
// shown as a run.
struct LogLine {
  const char* file;
  std::size_t number;  // from 1, in the part of the file read
  std::string text;
  std::optional<LogEntry> entry;
};

// A log file read from its end.
struct LogFile {
  std::string path;
  std::uint64_t unread = 0;  // bytes before the part read
};

struct LogLines {
  std::vector<LogFile> files_read;  // oldest first; none: there is no log
  std::vector<LogLine> lines;       // oldest first
};

std::size_t RecordCount(const std::vector<LogLine>& lines) {
  std::size_t count = 0;
  for (const LogLine& line : lines) count += line.entry ? 1 : 0;
  return count;
}

// The lines of the last kDoctorLogTailBytes of the log file at `path`, but
// empty ones; the first one is left out when the file began before them
// (only its end was read). Nothing when the file cannot be read.
std::optional<std::vector<LogLine>> ReadLogFile(const std::string& path,
                                                const char* name,
                                                LogLines& read) {
  const std::optional<std::string> content =
      ReadFileEnd(path, kDoctorLogTailBytes);
  if (!content) return std::nullopt;
  const std::uint64_t size = FileSize(path).value_or(content->size());
  const std::uint64_t unread =
      size > content->size() ? size - content->size() : 0;
  std::vector<LogLine> lines;
  std::size_t from = 0;
  if (unread > 0) {
    const std::size_t end = content->find('\n');
    from = end == std::string::npos ? content->size() : end + 1;
  }
  for (std::size_t number = 1; from < content->size(); ++number) {
    const std::size_t end = content->find('\n', from);
    const std::size_t stop = end == std::string::npos ? content->size() : end;
    std::string text = content->substr(from, stop - from);
    from = stop + 1;
    // An empty line holds nothing of a run: a writer that found the file
    // mid-write of another began a fresh line needlessly.
    if (text.empty()) continue;
    std::optional<LogEntry> entry = ParseLogRecord(text);
    lines.push_back({name, number, std::move(text), std::move(entry)});
  }
  read.files_read.insert(read.files_read.begin(), LogFile{path, unread});
  return lines;
}

// The lines of the log from its last `count` records on (damaged lines
// among them too), from requests.1.log before requests.log when
// requests.log alone holds fewer records.
LogLines LastLogLines(const std::string& folder, std::size_t count) {
  LogLines read;
  read.lines = ReadLogFile(LogPath(folder), kLogFileName, read)
                   .value_or(std::vector<LogLine>());
  if (RecordCount(read.lines) < count) {
    std::optional<std::vector<LogLine>> older =
        ReadLogFile(OldLogPath(folder), kOldLogFileName, read);
    if (older) {
      older->insert(older->end(), read.lines.begin(), read.lines.end());
      read.lines = std::move(*older);
    }
  }
  // From the count-th record from the end (all lines when there are fewer).
  std::size_t first = read.lines.size();
  for (std::size_t records = 0; first > 0 && records < count;) {
    --first;
    if (read.lines[first].entry) ++records;
  }
  read.lines.erase(read.lines.begin(),
                   read.lines.begin() + static_cast<std::ptrdiff_t>(first));
  return read;
}

// A damaged line as the doctor shows it: at most its first kDoctorEchoBytes
// (never half a character), quoted, and its length when there is more.
std::string Echo(const View& view, const std::string& text) {
  std::size_t shown = 0;
  while (shown < text.size() &&
         shown + CharLength(text, shown) <= kDoctorEchoBytes) {
    shown += CharLength(text, shown);
  }
  std::string quoted = Quoted(view, text.substr(0, shown));
  if (shown == text.size()) return quoted;
  const auto bytes = static_cast<int>(
      std::min<std::size_t>(text.size(), std::numeric_limits<int>::max()));
  return Joined({quoted, " (", Korean(MessageWithNumber(kDoctorEchoCut, bytes)),
                 " / only its beginning is shown, ", DecimalText(bytes),
                 " bytes in all)"});
}

// "N damaged lines skipped", when there are any.
void ShowDamagedCount(const char* indent, std::size_t damaged) {
  if (damaged == 0) return;
  const auto count = static_cast<int>(damaged);
  Say({indent, Korean(MessageWithNumber(kDoctorDamagedSkipped, count)), " / ",
       DecimalText(count),
       damaged == 1 ? " damaged line skipped (no run)"
                    : " damaged lines skipped (no runs)"});
}

// "cut: <key>: only its beginning is logged, N bytes in all".
void ShowCut(const char* indent, const std::string& key, std::size_t bytes) {
  const std::string english =
      Joined({"only its beginning is logged, ",
              DecimalText(static_cast<std::int64_t>(bytes)), " bytes in all"});
  Say({indent, Both(kDoctorCut, "cut"), ": ", key, ": ",
       Korean(MessageWithNumber(kDoctorCutValue, static_cast<int>(bytes))),
       " / ", english});
}

// For a launcher not found: the info file's path that was looked for. The
// record does not hold it, but its link keeps launcher_dir and info_file in
// clear (no portal hides a secret there), and the path is the system
// drive's, which this doctor asks its own system for. Nothing when the
// link no longer gives both (a link cut in the log).
void ShowInfoFileLookedFor(const View& view, const std::string& link,
                           const char* indent) {
  RequestFields fields;
  ParseRequestUrl(link, fields, OutcomeSink{IgnoreOutcome, nullptr});
  const std::optional<std::string> drive = SystemDrivePrefix();
  if (!drive || fields.info_file.empty()) return;
  const std::optional<std::string> path =
      InfoFilePath(*drive, fields.launcher_dir, fields.info_file);
  if (!path) return;
  SayField(indent,
           Both(kDoctorLookedFor,
                "the info file looked for (on this system's drive)"),
           Quoted(view, *path));
}

// One record, each line after `indent`: its time, link, outcomes and exit
// code; a damaged line is named with its place and shown in part, as no
// run.
void ShowRecord(const View& view, const LogLine& line, const char* indent) {
  const std::optional<LogEntry>& entry = line.entry;
  constexpr Piece kRecord = Both(kDoctorRecord, "record");
  if (!entry) {
    Say({indent,
         Both(kDoctorDamagedLine,
              "a damaged line (cut short or unreadable), no run"),
         ": ", line.file, ":",
         DecimalText(static_cast<std::int64_t>(line.number)), " ",
         Echo(view, line.text)});
    return;
  }
  SayField(indent, kRecord, Plain(view, entry->time));
  const std::string inner = std::string(indent) + "    ";
  const std::string link =
      entry->account.link
          ? Quoted(view, *entry->account.link)
          : Joined({Both(kDoctorNoLink, "none (not exactly one argument)")});
  // A redacted record's link says what its "<n bytes>" are, for the link
  // and the values below it alike.
  SayField(inner.c_str(),
           entry->redacted && entry->account.link
               ? Both(kDoctorRedactedLink,
                      "link (<n bytes>: n bytes the log does not keep)")
               : Both(kDoctorLink, "link"),
           link);
  if (entry->link_bytes) ShowCut(inner.c_str(), "link", *entry->link_bytes);
  const std::string deeper = inner + "    ";
  for (std::size_t i = 0; i < entry->account.outcomes.size(); ++i) {
    ShowOutcome(view, entry->account.outcomes[i], inner.c_str());
    if (entry->account.outcomes[i].rule == Rule::kNoInfoFile &&
        entry->account.link) {
      ShowInfoFileLookedFor(view, *entry->account.link, inner.c_str());
    }
    for (const CutValue& cut : entry->cuts[i]) {
      ShowCut(deeper.c_str(), cut.key, cut.bytes);
    }
  }
  if (entry->outcomes_left_out > 0) {
    SayField(
        inner.c_str(),
        Both(kDoctorLeftOut, "outcomes left out at the record's size bound"),
        DecimalText(static_cast<std::int64_t>(entry->outcomes_left_out)));
  }
  SayField(inner.c_str(), Both(kDoctorExitCode, "exit code"),
           DecimalText(entry->account.exit_code));
}

// The log's folder. Says first, after `indent`, when the log is turned
// off, and says instead when its place is not known.
std::optional<std::string> FolderOfLog(const char* indent) {
  if (UserSetting(kSettingsKey, kLogSettingName) == 0u) {
    Say({indent,
         Both(
             kDoctorLogOff,
             "the request log is turned off "
             "(HKEY_CURRENT_USER\\Software\\quillarch-url-handler, Log = 0)")});
  }
  std::optional<std::string> folder = LogFolder();
  if (!folder) {
    Say({indent,
         Both(kDoctorNoLogFolder,
              "LOCALAPPDATA is not set, so the request log's place is not "
              "known")});
  }
  return folder;
}

// The log's summary: how many records it showed.
void ShowRecordsShown(std::size_t records) {
  const auto count = static_cast<int>(records);
  Summary(Joined({Korean(MessageWithNumber(kDoctorRecordsShown, count)), " / ",
                  DecimalText(count),
                  count == 1 ? " record shown" : " records shown"}));
}

int ShowLog(const View& view, std::size_t count) {
  const std::string english =
      count == 1 ? std::string("the last record")
                 : Joined({"up to the last ",
                           DecimalText(static_cast<std::int64_t>(count)),
                           " records, oldest first"});
  Say({"quillarch-doctor: ",
       Korean(MessageWithNumber(kDoctorLogTitle, static_cast<int>(count))),
       " / request log: ", english});
  const std::optional<std::string> folder = FolderOfLog("");
  if (!folder) {
    ShowRecordsShown(0);
    return kDoctorLogMissing;
  }
  const LogLines read = LastLogLines(*folder, count);
  if (read.files_read.empty()) {
    SayField("", Both(kDoctorNoLog, "there is no request log"),
             Quoted(view, LogPath(*folder)));
    ShowRecordsShown(0);
    return kDoctorLogMissing;
  }
  for (const LogFile& file : read.files_read) {
    SayField("", Both(kDoctorLogFile, "log file"), Quoted(view, file.path));
    if (file.unread > 0) {
      Say({"    ",
           Both(kDoctorLogEndOnly,
                "only the file's end is read: its first line there and the "
                "bytes before it are left out"),
           ": ", DecimalText(static_cast<std::int64_t>(file.unread)),
           " bytes"});
    }
  }
  if (RecordCount(read.lines) == 0) {
    Say({Both(kDoctorNoRecords, "no records")});
  }
  for (const LogLine& line : read.lines) ShowRecord(view, line, "");
  ShowDamagedCount("", read.lines.size() - RecordCount(read.lines));
  ShowRecordsShown(RecordCount(read.lines));
  return kDoctorLogShown;
}

// --- The installation check ------------------------------------------------

// How many problems the checks so far found.
struct CheckReport {
  std::size_t problems = 0;
};

constexpr Piece kOk = Both(kDoctorOk, "OK");
constexpr Piece kInfo = Both(kDoctorInfo, "INFO");
constexpr Piece kProblem = Both(kDoctorProblem, "PROBLEM");

// One finding: "[tag] subject: what", or "[tag] subject: what: value".
void Finding(const Piece& tag, const Piece& subject, const Piece& what) {
  Say({"[", tag, "] ", subject, ": ", what});
}
void Finding(const Piece& tag, const Piece& subject, const Piece& what,
             const std::string& value) {
  Say({"[", tag, "] ", subject, ": ", what, ": ", value});
}

void Ok(const Piece& subject, const Piece& what) {
  Finding(kOk, subject, what);
}
void Ok(const Piece& subject, const Piece& what, const std::string& value) {
  Finding(kOk, subject, what, value);
}

void Info(const Piece& subject, const Piece& what) {
  Finding(kInfo, subject, what);
}
void Info(const Piece& subject, const Piece& what, const std::string& value) {
  Finding(kInfo, subject, what, value);
}

// A problem and, on a line of its own, how to fix it.
void Fix(CheckReport& report, const Piece& fix) {
  ++report.problems;
  SayField("    ", Both(kDoctorFix, "fix"), fix);
}
void Problem(CheckReport& report, const Piece& subject, const Piece& what,
             const Piece& fix) {
  Finding(kProblem, subject, what);
  Fix(report, fix);
}
void Problem(CheckReport& report, const Piece& subject, const Piece& what,
             const std::string& value, const Piece& fix) {
  Finding(kProblem, subject, what, value);
  Fix(report, fix);
}

constexpr Piece kMissingValue = Both(kDoctorMissingValue, "missing");
constexpr Piece kFileMissing = Both(kDoctorFileMissing, "the file is missing");
constexpr Piece kNotKnown = Both(kDoctorNotKnown, "not known");

// `"<program>" "%1"`: the program's path, or nothing when the command is not
// written that way (an unquoted path breaks at the first blank, an unquoted
// %1 at the link's, and "%1" right after the program's quote joins the two).
std::optional<std::string> QuotedProgram(const std::string& command) {
  if (command.size() < 2 || command[0] != '"') return std::nullopt;
  const std::size_t close = command.find('"', 1);
  if (close == std::string::npos || close == 1) return std::nullopt;
  std::size_t rest = close + 1;
  while (rest < command.size() && command[rest] == ' ') ++rest;
  if (std::string_view(command).substr(rest) != "\"%1\"" || rest == close + 1) {
    return std::nullopt;
  }
  return command.substr(1, close - 1);
}

// How the handler that the scheme opens got where it is, which decides how
// to register it again.
enum class CopyKind {
  kInstaller,          // the installer's uninstall entry names its folder
  kInstallerAllUsers,  // the same, the entry under HKEY_LOCAL_MACHINE
  kZip,                // unpacked from the ZIP package: register.cmd beside it
  kMovedZip,           // the program is gone and no installer put it there
  kUnknown,
};

struct Copy {
  CopyKind kind = CopyKind::kUnknown;
  std::string folder;  // the program's folder
};

Copy FindCopy(const std::optional<std::string>& program) {
  const std::string folder = program ? FolderOf(*program) : std::string();
  // The user's installation first, as the user's classes come first.
  for (const bool machine : {false, true}) {
    const std::optional<std::string> location =
        RegistryString(machine, kUninstallKey, kInstallLocationValue);
    if (location && (!program || SameFolder(*location, folder))) {
      return Copy{machine ? CopyKind::kInstallerAllUsers : CopyKind::kInstaller,
                  program ? folder : *location};
    }
  }
  if (!program) return Copy{};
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
      return Joined({Both(kDoctorRunInstaller, "run the installer again")});
    case CopyKind::kInstallerAllUsers:
      return Joined({Both(kDoctorRunInstallerAllUsers,
                          "run the installer again with /AllUsers, as an "
                          "administrator")});
    case CopyKind::kZip:
      return Joined(
          {Both(kDoctorRunRegister, "run register.cmd in this folder"), ": ",
           Plain(view, copy.folder)});
    case CopyKind::kMovedZip:
      return Joined(
          {Both(kDoctorRunRegisterMoved,
                "run register.cmd from the folder the handler now lies in")});
    case CopyKind::kUnknown:
      break;
  }
  return Joined({Both(kDoctorRunEither,
                      "run the installer, or register.cmd from the folder "
                      "the handler lies in")});
}

void ShowCopy(const View& view, const Copy& copy) {
  static constexpr Piece kSubject = Both(kDoctorInstallation, "installation");
  const std::string folder = Plain(view, copy.folder);
  switch (copy.kind) {
    case CopyKind::kInstaller:
      Ok(kSubject,
         Both(kDoctorByInstaller,
              "by the installer (its uninstall entry names this folder)"),
         folder);
      return;
    case CopyKind::kInstallerAllUsers:
      Ok(kSubject,
         Both(kDoctorByInstallerAllUsers,
              "by the installer, for all users (its uninstall entry under "
              "HKEY_LOCAL_MACHINE names this folder)"),
         folder);
      return;
    case CopyKind::kZip:
      Ok(kSubject,
         Both(kDoctorZipCopy,
              "a copy unpacked from the ZIP package (register.cmd beside the "
              "program)"),
         folder);
      return;
    case CopyKind::kMovedZip:
    case CopyKind::kUnknown:
      break;
  }
  Info(kSubject,
       Both(kDoctorKindUnknown,
            "not known: no uninstall entry names this folder, and no "
            "register.cmd lies beside the program"),
       folder);
}

// A program's image as the doctor reads it.
struct ProgramImage {
  // Read and, where it is a program image, hashed; false when the file could
  // not be read or the system took no digest.
  bool read = false;
  ImageLayout layout;                  // its fault: no digest can be taken
  std::optional<Sha256Digest> digest;  // for a layout without a fault
};

ProgramImage ReadProgramImage(const std::string& program) {
  ProgramImage image;
  // One byte past the bound tells a file that is too large.
  const std::optional<std::string> file =
      ReadFileStart(program, kProgramImageMaxBytes + 1);
  if (!file) return image;
  image.layout = FindImageLayout(*file);
  if (image.layout.fault != ImageFault::kNone) {
    image.read = true;
    return image;
  }
  image.digest = Sha256(DigestedBytes(*file, image.layout));
  image.read = image.digest.has_value();
  return image;
}

// Who signed a program whose image holds a signature, as far as the system
// tells.
void ShowSignature(const View& view, const std::string& program) {
  static constexpr Piece kSubject = Both(kDoctorSignature, "signature");
  const std::optional<std::string> signer = ProgramSigner(program);
  if (signer) {
    Info(kSubject,
         Both(kDoctorSignedBy, "signed by (its trust is not checked)"),
         Quoted(view, *signer));
  } else {
    Info(kSubject, Both(kDoctorSignerUnknown,
                        "signed, but the system does not name the signer"));
  }
}

// The program that carries the handler's version resource, told by its
// image: the version text alone is anyone's to copy. A handler of this
// release's version must have this release's image digest; one of another
// version cannot be checked so, and is no problem. True when all is well.
bool CheckHandlerImage(const View& view, CheckReport& report,
                       const std::string& program,
                       const ProgramIdentity& identity,
                       const std::string& fix) {
  static constexpr Piece kProgram = Both(kDoctorProgram, "program");
  const std::string named =
      Plain(view, identity.internal_name + " " + identity.file_version);
  const ProgramImage image = ReadProgramImage(program);
  bool well = true;
  if (identity.file_version != kReleaseHandler.file_version) {
    Info(kProgram,
         Both(kDoctorOtherVersion,
              "a handler of another version, which this doctor cannot check"),
         named);
  } else if (!image.read) {
    Problem(report, kProgram,
            Both(kDoctorImageUnreadable,
                 "the file cannot be read, so whether it is this release's "
                 "handler is not known"),
            named, fix);
    well = false;
  } else if (image.digest == kReleaseHandler.image_digest) {
    Ok(kProgram, Both(kDoctorThisRelease, "this release's handler"), named);
  } else {
    Problem(report, kProgram,
            Both(kDoctorNotThisRelease,
                 "the version text is this release's, but the file is not "
                 "this release's handler (its image differs)"),
            named, fix);
    well = false;
  }
  if (image.layout.fault == ImageFault::kNone &&
      image.layout.has_certificate_table) {
    ShowSignature(view, program);
  }
  return well;
}

void CheckScheme(const View& view, CheckReport& report,
                 const std::optional<SchemeRegistration>& scheme,
                 const Copy& copy) {
  const std::string fix = FixFor(view, copy);
  static constexpr Piece kSubject =
      Both(kDoctorScheme, "quillarch: link registration");
  if (!scheme) {
    Problem(report, kSubject, Both(kDoctorNotRegistered, "not registered"),
            fix);
    return;
  }
  Ok(kSubject, scheme->per_user ? Both(kDoctorSchemeUser, "the current user")
                                : Both(kDoctorSchemeMachine, "the machine"));
  static constexpr Piece kDefaultValue =
      Both(kDoctorDefaultValue, "default value");
  if (scheme->default_value == kSchemeDefaultValue) {
    Ok(kDefaultValue, Joined({"\"", kSchemeDefaultValue, "\""}));
  } else if (scheme->default_value) {
    Problem(report, kDefaultValue,
            Both(kDoctorWrongValue, "not \"URL:quillarch\""),
            Quoted(view, *scheme->default_value), fix);
  } else {
    Problem(report, kDefaultValue, kMissingValue, fix);
  }
  static constexpr Piece kUrlProtocol =
      Both(kDoctorUrlProtocol, "URL Protocol value");
  if (scheme->url_protocol) {
    Ok(kUrlProtocol, "\"\"");
  } else {
    Problem(report, kUrlProtocol, kMissingValue, fix);
  }
  static constexpr Piece kOpenCommand =
      Both(kDoctorOpenCommand, "open command");
  if (!scheme->open_command) {
    Problem(report, kOpenCommand, kMissingValue, fix);
    return;
  }
  const std::string command = Plain(view, *scheme->open_command);
  const std::optional<std::string> program =
      QuotedProgram(*scheme->open_command);
  if (!program) {
    Problem(report, kOpenCommand,
            Both(kDoctorUnquoted,
                 "the program path and %1 are not each in quotes with a "
                 "blank between them"),
            command, fix);
    return;
  }
  Ok(kOpenCommand, command);
  static constexpr Piece kProgram = Both(kDoctorProgram, "program");
  if (!FileExists(*program)) {
    Problem(report, kProgram, kFileMissing, fix);
    return;
  }
  const std::optional<ProgramIdentity> identity = ReadProgramIdentity(*program);
  if (!identity || identity->internal_name != kHandlerInternalName) {
    Problem(report, kProgram,
            Both(kDoctorNotThisHandler, "not this link handler"), fix);
    return;
  }
  if (CheckHandlerImage(view, report, *program, *identity, fix)) {
    ShowCopy(view, copy);
  }
}

// What the shell itself runs for a quillarch: link, beside what the
// registry holds: a system whose shell does not read the user's classes
// (Wine) opens nothing for a registration for the user alone.
void CheckShell(const View& view, CheckReport& report,
                const std::optional<SchemeRegistration>& scheme,
                const std::string& fix) {
  const std::optional<std::string> shell = ShellOpenCommand();
  const std::string* registry =
      scheme && scheme->open_command ? &*scheme->open_command : nullptr;
  static constexpr Piece kSubject =
      Both(kDoctorShellCommand, "the shell's open command");
  if (shell && registry) {
    if (SameText(*shell, *registry)) {
      Ok(kSubject, Plain(view, *shell));
    } else {
      Problem(report, kSubject,
              Both(kDoctorShellDiffers, "not the registry's open command"),
              Plain(view, *shell), fix);
    }
  } else if (shell) {
    Problem(report, kSubject,
            Both(kDoctorShellNoRegistry,
                 "the registry holds no open command, yet the shell finds "
                 "one"),
            Plain(view, *shell), fix);
  } else if (registry && scheme->per_user) {
    Problem(report, kSubject,
            Both(kDoctorShellUserOnly,
                 "the shell finds none: it does not read a registration for "
                 "the current user alone (as Wine does not)"),
            Both(kDoctorFixMachineCopy,
                 "copy the key HKEY_CURRENT_USER\\Software\\Classes\\quillarch "
                 "to HKEY_LOCAL_MACHINE\\Software\\Classes\\quillarch "
                 "(administrator rights needed)"));
  } else if (registry) {
    Problem(report, kSubject,
            Both(kDoctorShellFindsNone, "the shell finds none"), fix);
  }
}

void CheckDesktop(const View& view, CheckReport& report) {
  static constexpr Piece kFix =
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
    Problem(report, kDesktop, kNoDesktopValue, kFix);
  } else if (!place.folder) {
    Problem(report, kDesktop,
            Both(kDoctorNotFullPath,
                 "not a full path (a drive, \":\" and \"\\\", or "
                 "\\\\server\\share)"),
            Plain(view, DesktopFolder().value_or("")), kFix);
  } else if (!SetWorkingDirectory(*place.folder)) {
    Problem(report, kDesktop,
            Both(kDoctorNoFolder, "the folder does not exist"),
            Plain(view, *place.folder), kFix);
  } else {
    Ok(kDesktop, Plain(view, *place.folder));
  }
}

void CheckSystem(const View& view, CheckReport& report) {
  static constexpr Piece kDriveFix =
      Both(kDoctorFixSystemDrive,
           "restart the computer; if the Windows folder is still not known, "
           "have Windows repaired");
  static constexpr Piece kDrive = Both(kDoctorSystemDrive, "system drive");
  const std::optional<std::string> drive = SystemDrivePrefix();
  if (drive) {
    Ok(kDrive, Plain(view, *drive));
  } else {
    Problem(report, kDrive, kNotKnown, kDriveFix);
  }
  CheckDesktop(view, report);
  static constexpr Piece kHelper = Both(kDoctorCommonHelper, "common helper");
  const std::string helper = CommonHelperPath();
  // A file, not a folder.
  if (helper.empty()) {
    Problem(report, kHelper, kNotKnown, kDriveFix);
  } else if (IsFileAt(helper, FileExists)) {
    Ok(kHelper, Plain(view, helper));
  } else {
    Problem(report, kHelper, kFileMissing, Plain(view, helper),
            Both(kDoctorReinstallLauncher, "reinstall the Quillarch launcher"));
  }
}

// The handler's last run, as the request log tells it.
void ShowLastRun(const View& view) {
  Say({Both(kDoctorLastRun, "last run"), ":"});
  const std::optional<std::string> folder = FolderOfLog("    ");
  if (!folder) return;
  // The last record, and how many damaged lines came after it; no line of
  // the log is shown but a record, which is bounded.
  const LogLines read = LastLogLines(*folder, 1);
  std::size_t damaged = 0;
  const LogLine* last = nullptr;
  for (const LogLine& line : read.lines) {
    if (line.entry) {
      last = &line;
      damaged = 0;
    } else {
      ++damaged;
    }
  }
  ShowDamagedCount("    ", damaged);
  if (last == nullptr) {
    Say({"    ", Both(kDoctorNoRun, "none in the request log")});
    return;
  }
  ShowRecord(view, *last, "    ");
}

int CheckInstallation(const View& view) {
  Say({"quillarch-doctor: ", Both(kDoctorCheckTitle, "installation check")});
  CheckReport report;
  const std::optional<SchemeRegistration> scheme = ReadSchemeRegistration();
  const std::optional<std::string> program =
      scheme && scheme->open_command ? QuotedProgram(*scheme->open_command)
                                     : std::nullopt;
  const Copy copy = FindCopy(program);
  CheckScheme(view, report, scheme, copy);
  CheckShell(view, report, scheme, FixFor(view, copy));
  CheckSystem(view, report);
  // Whole links for a while, a help desk's choice: no problem, but said.
  if (UserSetting(kSettingsKey, kLogSettingName) == kLogWholeValue) {
    Info(Both(kDoctorRequestLog, "request log"),
         Both(kDoctorWholeLinks,
              "whole links are being logged (Log = 2); to go back"),
         "reg add HKCU\\Software\\quillarch-url-handler /v Log /t REG_DWORD "
         "/d 1 /f");
  }
  ShowLastRun(view);
  const auto problems = static_cast<int>(report.problems);
  if (problems == 0) {
    Summary(Both(kDoctorNoProblems, "no problems found"));
    return kDoctorAllWell;
  }
  Summary(Joined({Korean(MessageWithNumber(kDoctorProblemCount, problems)),
                  " / ", DecimalText(problems),
                  problems == 1 ? " problem found" : " problems found"}));
  return kDoctorFoundProblems;
}

// --- The dry run -----------------------------------------------------------

// A line for a read or a working-directory change; nothing for the effects
// (starts, boxes, pauses, writes), which the outcome that each is part of
// shows.
void ShowEvent(const View& view, const PlatformEvent& event) {
  switch (event.kind) {
    case PlatformEventKind::kDesktop:
      SayField(
          "", kDesktop,
          event.result ? Piece(Quoted(view, event.first)) : kNoDesktopValue);
      return;
    case PlatformEventKind::kFind:
      Say({Both(kDoctorFind, "find"), ": ", Quoted(view, event.first), " ",
           event.result ? Both(kDoctorFound, "found")
                        : Both(kDoctorNotFound, "none")});
      return;
    case PlatformEventKind::kIniRead:
      Say({Both(kDoctorRead, "read"), ": [", Plain(view, event.second), "] ",
           Quoted(view, event.first), " = ",
           event.result ? Piece(Quoted(view, event.third))
                        : Both(kDoctorNotFound, "none")});
      return;
    case PlatformEventKind::kSetDir:
      Say({kWorkingDir, ": ", Quoted(view, event.first),
           event.result ? std::string()
                        : Joined({" ", Both(kDoctorFailed, "failed")})});
      return;
    case PlatformEventKind::kLaunch:
    case PlatformEventKind::kMessage:
    case PlatformEventKind::kPause:
    case PlatformEventKind::kWrite:
      return;
  }
}

struct FieldName {
  const char* name;
  std::string RequestFields::*field;
};

constexpr FieldName kFieldNames[] = {
    {"launcher_dir", &RequestFields::launcher_dir},
    {"required_version", &RequestFields::required_version},
    {"info_file", &RequestFields::info_file},
    {"reserved", &RequestFields::reserved},
    {"command", &RequestFields::command},
    {"argument", &RequestFields::argument},
    {"link_spec_1", &RequestFields::link_spec_1},
    {"link_spec_2", &RequestFields::link_spec_2},
};

void ShowFields(const View& view, const RequestFields& fields) {
  Say({Both(kDoctorFields, "request fields"), ":"});
  for (const FieldName& named : kFieldNames) {
    Say({"    ", named.name, " = ", Quoted(view, fields.*named.field)});
  }
}

// The dry run as the handler's code goes: each outcome is shown as it is
// reported, after the reads and directory changes that came before it.
struct DryRun {
  const View* view = nullptr;
  Recording recording;
  std::size_t shown = 0;  // how many events are shown
  bool started = false;   // a helper would start
};

void ShowEventsSoFar(DryRun& run) {
  for (; run.shown < run.recording.events.size(); ++run.shown) {
    ShowEvent(*run.view, run.recording.events[run.shown]);
  }
}

void ShowAsReported(void* context, const Outcome& outcome) {
  DryRun& run = *static_cast<DryRun*>(context);
  ShowEventsSoFar(run);
  ShowOutcome(*run.view, outcome, "");
  run.started = run.started ||
                (outcome.reason == Reason::kHelperStart && outcome.started);
}

int DryRunLink(const View& view, const std::string& link) {
  Say({"quillarch-doctor: ",
       Both(kDoctorDryRunTitle, "dry run of a link (nothing is started)")});
  SayField("", Both(kDoctorLink, "link"), Quoted(view, link));
  // The fields once on their own, then the whole request as the handler
  // runs it, from the same start. No box is shown: the outcomes are only
  // printed.
  DryRun run;
  run.view = &view;
  RequestFields fields;
  StartRecording(run.recording);
  ParseRequestUrl(link, fields, OutcomeSink{IgnoreOutcome, nullptr});
  run.recording.events.clear();
  ShowFields(view, fields);
  HandleRequest(link, OutcomeSink{ShowAsReported, &run});
  StopRecording();
  ShowEventsSoFar(run);
  if (!run.started) {
    Summary(Both(kDoctorNothingStarted, "no helper would start"));
    return kDoctorNothingWouldStart;
  }
  Summary(Both(kDoctorHelperStarts, "a helper would start"));
  return kDoctorHelperWouldStart;
}

// --- The command line ------------------------------------------------------

// The usage's lines: the arguments, padded to one column, and what they do.
struct UsageLine {
  const char* arguments;
  Piece what;
};

constexpr UsageLine kUsageLines[] = {
    {"                  ", Both(kDoctorCheckTitle, "check the installation")},
    {"\"<link>\"          ",
     Both(kDoctorDryRunTitle,
          "dry-run a quillarch: link (nothing is started)")},
    {"--log [N]         ",
     Both(kDoctorUsageLog,
          "the last N records of the request log (10 if not given)")},
    {"--help | -h | /?  ", Both(kDoctorUsageHelp, "this help")},
    {"--version         ", Both(kDoctorUsageVersion, "the version")},
};

struct ExitLine {
  int code;
  Piece what;
};

constexpr ExitLine kExitLines[] = {
    {kDoctorAllWell,
     Both(kDoctorExitWell,
          "the installation is well, a helper would start, the log was "
          "shown")},
    {kDoctorFoundProblems,
     Both(kDoctorExitProblems,
          "problems found, no helper would start, there is no log")},
    {kDoctorUsageError, Both(kDoctorExitUsage, "a usage error")},
};

int ShowUsage(int exit_code) {
  Say({Both(kDoctorUsageText, "usage"), ":"});
  for (const UsageLine& line : kUsageLines) {
    Say({"    quillarch-doctor ", line.arguments, line.what});
  }
  Say({Both(kDoctorExitCode, "exit codes"), ":"});
  for (const ExitLine& line : kExitLines) {
    Say({"    ", DecimalText(line.code), "  ", line.what});
  }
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

// The doctor's report, by its arguments.
int Report(int argc, const char* const* argv) {
  if (argc <= 1) return CheckInstallation(ThisView());
  const std::string first = argv[1];
  if (first == "--log" && argc <= 3) {
    const std::optional<std::size_t> count =
        argc == 3 ? LogCount(argv[2])
                  : std::optional<std::size_t>(kDoctorDefaultLogRecords);
    if (!count) {
      const View view = ThisView();
      Say({Both(kDoctorBadLogCount,
                "--log takes a whole number from 1 to 99999"),
           ": ", Quoted(view, argv[2])});
      return ShowUsage(kDoctorUsageError);
    }
    return ShowLog(ThisView(), *count);
  }
  if (argc != 2) return ShowUsage(kDoctorUsageError);
  if (first == "--help" || first == "-h" || first == "/?") {
    return ShowUsage(kDoctorHelpShown);
  }
  if (first == "--version") {
    Say({"quillarch-doctor ", kVersion});
    return kDoctorHelpShown;
  }
  // No link begins with "--": an option this doctor does not know.
  if (first.compare(0, 2, "--") == 0) return ShowUsage(kDoctorUsageError);
  return DryRunLink(ThisView(), first);
}

// Whether the doctor waits for Enter before it ends: only in a console of
// its own, which closes with it (started by a double-click or from the
// Start menu), so that its report can be read. A console a shell shares
// stays open, and a pipe or a file has no one to wait for.
bool WaitsForEnter(const ConsoleFacts& console) {
  return console.input_is_console && console.output_is_console &&
         console.attached_processes == 1;
}

}  // namespace

int RunDoctor(int argc, const char* const* argv) {
  // As the handler: no system error boxes, libraries from the system folder.
  InitialiseProcess();
  const int exit_code = Report(argc, argv);
  if (WaitsForEnter(ReadConsoleFacts())) {
    Say({Both(kDoctorPressEnter, "press Enter to close this window")});
    WaitForEnter();
  }
  return exit_code;
}
