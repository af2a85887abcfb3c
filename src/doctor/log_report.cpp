#include "doctor/log_report.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "doctor/doctor.h"
#include "doctor/outcome_lines.h"
#include "doctor/path_text.h"
#include "doctor/report_lines.h"
#include "launcher/launcher_gate.h"
#include "messages/doctor_texts.h"
#include "messages/messages.h"
#include "platform/doctor_platform.h"
#include "platform/platform.h"
#include "request/request_url.h"
#include "text/decimal.h"

namespace {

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

// The log's summary: how many records it showed.
void ShowRecordsShown(std::size_t records) {
  const auto count = static_cast<int>(records);
  Summary(Joined({Korean(MessageWithNumber(kDoctorRecordsShown, count)), " / ",
                  DecimalText(count),
                  count == 1 ? " record shown" : " records shown"}));
}

}  // namespace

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

void ShowDamagedCount(const char* indent, std::size_t damaged) {
  if (damaged == 0) return;
  const auto count = static_cast<int>(damaged);
  Say({indent, Korean(MessageWithNumber(kDoctorDamagedSkipped, count)), " / ",
       DecimalText(count),
       damaged == 1 ? " damaged line skipped (no run)"
                    : " damaged lines skipped (no runs)"});
}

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
