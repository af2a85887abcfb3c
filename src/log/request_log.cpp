#include "log/request_log.h"

#include <string_view>

#include "outcomes/outcome_box.h"
#include "text/decimal.h"

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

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

void AddField(std::string& record, const char* key, const std::string& value) {
  if (!record.empty()) record += '\t';
  record += key;
  record += '=';
  record += EscapeLogValue(value);
}

}  // namespace

std::string EscapeLogValue(const std::string& bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (const char c : bytes) {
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
          out += kHexDigits[byte >> 4];
          out += kHexDigits[byte & 0xF];
        } else {
          out += c;
        }
    }
  }
  return out;
}

std::string FormatLogRecord(const RunAccount& account) {
  std::string record;
  AddField(record, "time", account.time ? TimeText(*account.time) : "");
  if (account.link) AddField(record, "link", *account.link);
  for (const Outcome& outcome : account.outcomes) {
    AddField(record, "reason", ReasonName(outcome.reason));
    if (outcome.rule != Rule::kNone) {
      AddField(record, "rule", RuleName(outcome.rule));
    }
    if (!outcome.detail.empty()) AddField(record, "detail", outcome.detail);
    if (outcome.reason == Reason::kHelperStart) {
      AddField(record, "code", DecimalText(outcome.helper_code));
      AddField(record, "program", outcome.program);
      AddField(record, "line", outcome.line);
      if (outcome.working_directory) {
        AddField(record, "dir", *outcome.working_directory);
      }
      AddField(record, "started", outcome.started ? "yes" : "no");
      if (outcome.unwatched) AddField(record, "unwatched", "yes");
    }
    if (outcome.reason == Reason::kPause) {
      AddField(record, "ms", DecimalText(outcome.milliseconds));
    }
    if (const std::optional<Box> box = BoxFor(outcome)) {
      AddField(record, "box", box->caption);
      AddField(record, "text", box->text);
    }
  }
  AddField(record, "exit", DecimalText(account.exit_code));
  return record + "\n";
}

void WriteRequestLog(const RunAccount& account) {
  if (UserSetting(kSettingsKey, kLogSettingName) == 0u) return;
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
  // The file's own turn, which every writer takes, looks at the size each
  // record is written after: however many append without the lock, none
  // takes the file past the margin.
  AppendToFile(path, FormatLogRecord(account), kLogBoundBytes + kLogMarginBytes,
               deadline);
  ReleaseLock(turn);
}
