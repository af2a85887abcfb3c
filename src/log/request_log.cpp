#include "log/request_log.h"

#include <string_view>

#include "outcomes/outcome_box.h"

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

std::string TwoDigits(unsigned value) {
  return std::string(1, static_cast<char>('0' + value / 10 % 10)) +
         static_cast<char>('0' + value % 10);
}

std::string TimeText(const LocalTime& t) {
  const std::string millis = std::to_string(1000 + t.millisecond % 1000);
  return std::to_string(t.year) + "-" + TwoDigits(t.month) + "-" +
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

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A whole decimal number of at most nine digits, or nothing.
std::optional<int> Number(const std::string& text) {
  if (text.empty() || text.size() > 9) return std::nullopt;
  int value = 0;
  std::size_t i = text[0] == '-' ? 1 : 0;
  if (i == text.size()) return std::nullopt;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    value = value * 10 + (text[i] - '0');
  }
  return text[0] == '-' ? -value : value;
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

std::string UnescapeLogValue(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    const char next = text[++i];
    if (next == 't') {
      out += '\t';
    } else if (next == 'n') {
      out += '\n';
    } else if (next == 'r') {
      out += '\r';
    } else if (next == 'x' && i + 2 < text.size() &&
               HexDigit(text[i + 1]) >= 0 && HexDigit(text[i + 2]) >= 0) {
      out +=
          static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
      i += 2;
    } else {
      out += next;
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
      AddField(record, "code", std::to_string(outcome.helper_code));
      AddField(record, "program", outcome.program);
      AddField(record, "line", outcome.line);
      if (outcome.working_directory) {
        AddField(record, "dir", *outcome.working_directory);
      }
      AddField(record, "started", outcome.started ? "yes" : "no");
      if (outcome.unwatched) AddField(record, "unwatched", "yes");
    }
    if (outcome.reason == Reason::kPause) {
      AddField(record, "ms", std::to_string(outcome.milliseconds));
    }
    if (const std::optional<Box> box = BoxFor(outcome)) {
      AddField(record, "box", box->caption);
      AddField(record, "text", box->text);
    }
  }
  AddField(record, "exit", std::to_string(account.exit_code));
  return record + "\n";
}

namespace {

// One field of an outcome read back; false for a value no record holds.
bool ReadOutcomeField(std::string_view key, const std::string& value,
                      Outcome& outcome, std::optional<std::string>& box_text) {
  if (key == "rule") {
    const std::optional<Rule> rule = RuleNamed(value);
    if (!rule) return false;
    outcome.rule = *rule;
  } else if (key == "detail") {
    outcome.detail = value;
  } else if (key == "code") {
    outcome.helper_code = Number(value).value_or(0);
  } else if (key == "program") {
    outcome.program = value;
  } else if (key == "line") {
    outcome.line = value;
  } else if (key == "dir") {
    outcome.working_directory = value;
  } else if (key == "started") {
    outcome.started = value == "yes";
  } else if (key == "unwatched") {
    outcome.unwatched = value == "yes";
  } else if (key == "ms") {
    outcome.milliseconds = static_cast<unsigned>(Number(value).value_or(0));
  } else if (key == "text") {
    box_text = value;
  }
  // "box" (the caption, which the reason gives) and fields of later
  // versions are read over.
  return true;
}

std::vector<std::string_view> TabFields(std::string_view text) {
  std::vector<std::string_view> fields;
  for (std::size_t from = 0;;) {
    const std::size_t tab = text.find('\t', from);
    fields.push_back(text.substr(from, tab - from));
    if (tab == std::string_view::npos) return fields;
    from = tab + 1;
  }
}

}  // namespace

std::optional<LogEntry> ParseLogRecord(const std::string& line) {
  std::string_view text = line;
  if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
  if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
  const std::vector<std::string_view> fields = TabFields(text);
  LogEntry entry;
  std::vector<Outcome>& outcomes = entry.account.outcomes;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const std::size_t equals = fields[i].find('=');
    if (equals == std::string_view::npos) return std::nullopt;
    const std::string_view key = fields[i].substr(0, equals);
    const std::string value =
        UnescapeLogValue(std::string(fields[i].substr(equals + 1)));
    if (i == 0) {
      if (key != "time") return std::nullopt;
      entry.time = value;
    } else if (key == "exit") {
      const std::optional<int> code = Number(value);
      if (!code || i + 1 != fields.size()) return std::nullopt;
      entry.account.exit_code = *code;
      return entry;
    } else if (key == "link" && outcomes.empty()) {
      entry.account.link = value;
    } else if (key == "reason") {
      const std::optional<Reason> reason = ReasonNamed(value);
      if (!reason) return std::nullopt;
      outcomes.emplace_back();
      outcomes.back().reason = *reason;
      entry.box_texts.emplace_back();
    } else if (outcomes.empty() ||
               !ReadOutcomeField(key, value, outcomes.back(),
                                 entry.box_texts.back())) {
      return std::nullopt;
    }
  }
  // No "exit": a record cut short.
  return std::nullopt;
}

std::optional<std::string> LogFolder() {
  const std::optional<std::string> local = EnvironmentValue("LOCALAPPDATA");
  if (!local || local->empty()) return std::nullopt;
  return *local + "\\" + kLogFolderName;
}

std::string LogPath(const std::string& folder) {
  return folder + "\\" + kLogFileName;
}

std::string OldLogPath(const std::string& folder) {
  return folder + "\\" + kOldLogFileName;
}

void WriteRequestLog(const RunAccount& account) {
  if (UserSetting(kSettingsKey, kLogSettingName) == 0u) return;
  const std::optional<std::string> folder = LogFolder();
  if (!folder || !MakeFolder(*folder)) return;
  const std::string path = LogPath(*folder);
  const std::optional<std::uint64_t> size = FileSize(path);
  if (size && *size > kLogBoundBytes) MoveFileOver(path, OldLogPath(*folder));
  AppendToFile(path, FormatLogRecord(account));
}
