// Reading the request log back, for the doctor: kept apart from the
// writing, which the handler links alone.

#include <string_view>
#include <vector>

#include "log/request_log.h"

namespace {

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

// The field "cut" after the field `cut_key`: that value's whole length.
bool ReadCut(std::string_view cut_key, const std::string& value,
             LogEntry& entry) {
  const std::optional<int> bytes = Number(value);
  if (!bytes || *bytes < 0 || cut_key == "cut") return false;
  const auto length = static_cast<std::size_t>(*bytes);
  if (entry.account.outcomes.empty()) {
    if (cut_key != "link") return false;
    entry.link_bytes = length;
  } else {
    entry.cuts.back().push_back({std::string(cut_key), length});
  }
  return true;
}

// One field after the time and before the exit code, read into `entry`;
// false for a field no record holds there. `previous_key` is the key of the
// field before it.
bool ReadField(std::string_view key, const std::string& value,
               std::string_view previous_key, LogEntry& entry) {
  std::vector<Outcome>& outcomes = entry.account.outcomes;
  if (key == "redacted" && previous_key == "time") {
    entry.redacted = value == "yes";
  } else if (key == "link" && outcomes.empty()) {
    entry.account.link = value;
  } else if (key == "cut") {
    return ReadCut(previous_key, value, entry);
  } else if (entry.outcomes_left_out != 0) {
    return false;  // only the exit code follows
  } else if (key == "more") {
    const std::optional<int> count = Number(value);
    if (!count || *count < 1) return false;
    entry.outcomes_left_out = static_cast<std::size_t>(*count);
  } else if (key == "reason") {
    const std::optional<Reason> reason = ReasonNamed(value);
    if (!reason) return false;
    outcomes.emplace_back();
    outcomes.back().reason = *reason;
    entry.box_texts.emplace_back();
    entry.cuts.emplace_back();
  } else {
    return !outcomes.empty() && ReadOutcomeField(key, value, outcomes.back(),
                                                 entry.box_texts.back());
  }
  return true;
}

}  // namespace

std::optional<LogEntry> ParseLogRecord(const std::string& line) {
  std::string_view text = line;
  if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
  if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
  const std::vector<std::string_view> fields = TabFields(text);
  LogEntry entry;
  std::string_view previous_key;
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
    } else if (!ReadField(key, value, previous_key, entry)) {
      return std::nullopt;
    }
    previous_key = key;
  }
  // No "exit": a record cut short.
  return std::nullopt;
}
