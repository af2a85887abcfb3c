#include "log/request_log.h"

#include <string_view>

#include "log/log_redaction.h"
#include "outcomes/outcome_box.h"
#include "text/decimal.h"
#include "text/hex.h"

namespace {

std::string TwoDigits(unsigned value) {
  return std::string(1, static_cast<char>('0' + value / 10 % 10)) +
         static_cast<char>('0' + value % 10);
}

std::string TimeText(const LocalTime& t) {
  const std::string millis = DecimalText(1000 + t.millisecond % 1000);
  return DecimalText(t.year) + "-" + TwoDigits(t.month) + "-" +
         TwoDigits(t.day) + " " + TwoDigits(t.hour) + ":" +
         TwoDigits(t.minute) + ":" + TwoDigits(t.second) + "." +
         millis.substr(1);
}

// Appends `c` as the log writes it.
void AppendEscaped(std::string& out, char c) {
  const auto byte = static_cast<unsigned char>(c);
  switch (c) {
    case '\\':
      out += "\\\\";
      break;
    case '\t':
      out += "\\t";
      break;
    case '\n':
      out += "\\n";
      break;
    case '\r':
      out += "\\r";
      break;
    default:
      if (byte < 0x20 || byte == 0x7F) {
        out += "\\x";
        AppendHexByte(out, byte, HexLetters::kLower);
      } else {
        out += c;
      }
  }
}

// "<tab>key=value", the value escaped; a value whose escaped text is longer
// than kLogValueBytes keeps only what fits of it (never half an escape) and
// is followed by "<tab>cut=<its whole length in bytes>".
void AddField(std::string& record, const char* key, const std::string& value) {
  if (!record.empty()) record += '\t';
  record += key;
  record += '=';
  const std::size_t start = record.size();
  for (const char c : value) {
    std::string escaped;
    AppendEscaped(escaped, c);
    if (record.size() - start + escaped.size() > kLogValueBytes) {
      record += "\tcut=";
      record += DecimalText(static_cast<std::int64_t>(value.size()));
      return;
    }
    record += escaped;
  }
}

// The fields of one outcome, each after a tab.
std::string OutcomeFields(const Outcome& outcome) {
  std::string fields;
  AddField(fields, "reason", ReasonName(outcome.reason));
  if (outcome.rule != Rule::kNone) {
    AddField(fields, "rule", RuleName(outcome.rule));
  }
  if (!outcome.detail.empty()) AddField(fields, "detail", outcome.detail);
  if (outcome.reason == Reason::kHelperStart) {
    AddField(fields, "code", DecimalText(outcome.helper_code));
    AddField(fields, "program", outcome.program);
    AddField(fields, "line", outcome.line);
    if (outcome.working_directory) {
      AddField(fields, "dir", *outcome.working_directory);
    }
    AddField(fields, "started", outcome.started ? "yes" : "no");
    if (outcome.unwatched) AddField(fields, "unwatched", "yes");
  }
  if (outcome.reason == Reason::kPause) {
    AddField(fields, "ms", DecimalText(outcome.milliseconds));
  }
  if (const std::optional<Box> box = BoxFor(outcome)) {
    AddField(fields, "box", box->caption);
    AddField(fields, "text", box->text);
  }
  return "\t" + fields;
}

// Room kept at the end of every record for "<tab>more=N<tab>exit=N<tab>
// check=N" and the newline, each number at its longest.
constexpr std::size_t kRecordTailBytes = 60;

}  // namespace

std::string EscapeLogValue(const std::string& bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (const char c : bytes) AppendEscaped(out, c);
  return out;
}

std::string FormatLogRecord(const RunAccount& account, LogValues values) {
  const RunAccount& kept =
      values == LogValues::kRedacted ? RedactedAccount(account) : account;
  std::string record;
  AddField(record, "time", kept.time ? TimeText(*kept.time) : "");
  AddField(record, "redacted", values == LogValues::kRedacted ? "yes" : "no");
  if (kept.link) AddField(record, "link", *kept.link);
  // Whole outcomes, as many as fit; how many did not is said.
  std::size_t written = 0;
  for (const Outcome& outcome : kept.outcomes) {
    const std::string fields = OutcomeFields(outcome);
    if (record.size() + fields.size() + kRecordTailBytes > kLogRecordBytes) {
      break;
    }
    record += fields;
    ++written;
  }
  if (written < kept.outcomes.size()) {
    AddField(
        record, "more",
        DecimalText(static_cast<std::int64_t>(kept.outcomes.size() - written)));
  }
  AddField(record, "exit", DecimalText(kept.exit_code));
  // Last, how many bytes came before it: a record cut short, or with the
  // start of another glued before it, never adds up.
  AddField(record, "check",
           DecimalText(static_cast<std::int64_t>(record.size())));
  return record + "\n";
}

namespace {

// `record` as it is appended to the file at `path`: after a line end when
// the file ends without one (the rest of a record cut short), so that the
// record begins a line of its own. One write still carries both.
std::string OnAFreshLine(const std::string& path, const std::string& record) {
  const std::optional<char> last = LastFileByte(path);
  return last && *last != '\n' ? "\n" + record : record;
}

}  // namespace

void WriteRequestLog(const RunAccount& account) {
  const std::optional<std::uint32_t> setting =
      UserSetting(kSettingsKey, kLogSettingName);
  if (setting == kLogOffValue) return;
  const std::optional<std::string> folder = LogFolder();
  if (!folder || !MakeFolder(*folder)) return;
  const std::string path = LogPath(*folder);
  const std::uint64_t deadline = ClockMs() + kLogWaitBudgetMs;
  // Handlers started together take turns at the bound: the second would
  // otherwise move the first one's fresh log over the older one. One that
  // waits too long only appends, never renames.
  const std::uintptr_t turn = AcquireLock(kLogLockName, deadline);
  if (turn != 0) {
    const std::optional<std::uint64_t> size = FileSize(path);
    if (size && *size > kLogBoundBytes) {
      MoveFileOver(path, OldLogPath(*folder));
    }
  }
  const std::string record = FormatLogRecord(
      account,
      setting == kLogWholeValue ? LogValues::kWhole : LogValues::kRedacted);
  // The file's own turn, which every writer takes, looks at the size each
  // record is written after: however many append without the lock, none
  // takes the file past the margin.
  AppendToFile(path, OnAFreshLine(path, record),
               kLogBoundBytes + kLogMarginBytes, deadline);
  ReleaseLock(turn);
}
