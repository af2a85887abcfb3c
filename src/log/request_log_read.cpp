// Reading the request log back, for the doctor: kept apart from the
// writing, which the handler links alone.

#include <string_view>
#include <vector>

#include "log/request_log.h"
#include "text/hex.h"

namespace {

// A number in a record has at most this many digits (after a '-'), so that
// it fits an int.
constexpr std::size_t kNumberDigits = 9;

// A whole decimal number, a '-' before it or none, or nothing.
std::optional<int> Number(std::string_view text) {
  const bool negative = !text.empty() && text[0] == '-';
  const std::string_view digits = text.substr(negative ? 1 : 0);
  if (digits.empty() || digits.size() > kNumberDigits) return std::nullopt;
  int value = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return negative ? -value : value;
}

// A number without a sign, or nothing.
std::optional<std::size_t> Count(std::string_view text) {
  if (!text.empty() && text[0] == '-') return std::nullopt;
  const std::optional<int> value = Number(text);
  if (!value) return std::nullopt;
  return static_cast<std::size_t>(*value);
}

// "YYYY-MM-DD hh:mm:ss.mmm" as the writer puts it, or "" (no clock).
bool IsRecordTime(std::string_view text) {
  constexpr std::string_view kShape = "0000-00-00 00:00:00.000";
  if (text.empty()) return true;
  if (text.size() != kShape.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool digit = text[i] >= '0' && text[i] <= '9';
    if (kShape[i] == '0' ? !digit : text[i] != kShape[i]) return false;
  }
  return true;
}

}  // namespace

std::optional<std::string> UnescapeLogValue(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    // The writer escapes every control byte: one in the text is no value.
    if (byte < 0x20 || byte == 0x7F) return std::nullopt;
    if (text[i] != '\\') {
      out += text[i];
      continue;
    }
    if (++i == text.size()) return std::nullopt;
    const char next = text[i];
    if (next == '\\') {
      out += '\\';
    } else if (next == 't') {
      out += '\t';
    } else if (next == 'n') {
      out += '\n';
    } else if (next == 'r') {
      out += '\r';
    } else if (next == 'x' && i + 2 < text.size() &&
               HexDigitValue(text[i + 1]) >= 0 &&
               HexDigitValue(text[i + 2]) >= 0) {
      out += static_cast<char>(HexDigitValue(text[i + 1]) * 16 +
                               HexDigitValue(text[i + 2]));
      i += 2;
    } else {
      return std::nullopt;
    }
  }
  return out;
}

namespace {

// The fields an outcome may hold, each at most once.
enum OutcomeKey : unsigned {
  kRuleKey = 1U << 0,
  kDetailKey = 1U << 1,
  kCodeKey = 1U << 2,
  kProgramKey = 1U << 3,
  kLineKey = 1U << 4,
  kDirKey = 1U << 5,
  kStartedKey = 1U << 6,
  kUnwatchedKey = 1U << 7,
  kMsKey = 1U << 8,
  kBoxKey = 1U << 9,
  kTextKey = 1U << 10,
};

// The fields without which an outcome of `reason` was never written: a
// helper start without "started" would read as a start that failed.
unsigned RequiredKeys(Reason reason) {
  if (reason == Reason::kHelperStart) {
    return kCodeKey | kProgramKey | kLineKey | kStartedKey;
  }
  if (reason == Reason::kPause) return kMsKey;
  return 0;
}

// A record as it is read: the entry so far, whether the record carries a
// check (only then are fields this reader does not know read over: a later
// version's), and the fields each outcome has shown.
struct Reading {
  LogEntry entry;
  bool checked = false;
  std::vector<unsigned> keys_seen;  // by outcome
};

// The count `value` holds, into a number field of an outcome; false when it
// holds none.
template <typename Number>
bool ReadCount(const std::string& value, Number& field) {
  const std::optional<std::size_t> count = Count(value);
  if (!count) return false;
  field = static_cast<Number>(*count);
  return true;
}

// The fields of an outcome that hold their value as it was written.
struct TextKey {
  std::string_view key;
  OutcomeKey bit;
  std::string Outcome::*field;
};
constexpr TextKey kTextKeys[] = {
    {"detail", kDetailKey, &Outcome::detail},
    {"program", kProgramKey, &Outcome::program},
    {"line", kLineKey, &Outcome::line},
};

// One field of an outcome read back; false for a field no record holds.
bool ReadOutcomeField(std::string_view key, const std::string& value,
                      Reading& reading) {
  Outcome& outcome = reading.entry.account.outcomes.back();
  unsigned bit = 0;
  const TextKey* text = nullptr;
  for (const TextKey& candidate : kTextKeys) {
    if (candidate.key == key) text = &candidate;
  }
  if (text != nullptr) {
    outcome.*(text->field) = value;
    bit = text->bit;
  } else if (key == "rule") {
    const std::optional<Rule> rule = RuleNamed(value);
    if (!rule) return false;
    outcome.rule = *rule;
    bit = kRuleKey;
  } else if (key == "code") {
    if (!ReadCount(value, outcome.helper_code)) return false;
    bit = kCodeKey;
  } else if (key == "dir") {
    outcome.working_directory = value;
    bit = kDirKey;
  } else if (key == "started") {
    if (value != "yes" && value != "no") return false;
    outcome.started = value == "yes";
    bit = kStartedKey;
  } else if (key == "unwatched") {
    if (value != "yes") return false;
    outcome.unwatched = true;
    bit = kUnwatchedKey;
  } else if (key == "ms") {
    if (!ReadCount(value, outcome.milliseconds)) return false;
    bit = kMsKey;
  } else if (key == "box") {
    bit = kBoxKey;  // the caption, which the reason gives
  } else if (key == "text") {
    reading.entry.box_texts.back() = value;
    bit = kTextKey;
  } else {
    return reading.checked;
  }
  unsigned& seen = reading.keys_seen.back();
  if ((seen & bit) != 0) return false;
  seen |= bit;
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
  const std::optional<std::size_t> length = Count(value);
  if (!length || cut_key == "cut") return false;
  if (entry.account.outcomes.empty()) {
    if (cut_key != "link") return false;
    entry.link_bytes = *length;
  } else {
    entry.cuts.back().push_back({std::string(cut_key), *length});
  }
  return true;
}

// One field after the time and before the exit code, read into `reading`;
// false for a field no record holds there. `previous_key` is the key of the
// field before it.
bool ReadField(std::string_view key, const std::string& value,
               std::string_view previous_key, Reading& reading) {
  LogEntry& entry = reading.entry;
  std::vector<Outcome>& outcomes = entry.account.outcomes;
  if (key == "redacted") {
    if (previous_key != "time" || (value != "yes" && value != "no")) {
      return false;
    }
    entry.redacted = value == "yes";
  } else if (key == "link") {
    if (!outcomes.empty() || entry.account.link) return false;
    entry.account.link = value;
  } else if (key == "cut") {
    return ReadCut(previous_key, value, entry);
  } else if (entry.outcomes_left_out != 0 || key == "time" || key == "check") {
    // Only the exit code follows the count of outcomes left out; the time
    // and the check stand only at their places.
    return false;
  } else if (key == "more") {
    const std::optional<std::size_t> count = Count(value);
    if (!count || *count < 1) return false;
    entry.outcomes_left_out = *count;
  } else if (key == "reason") {
    const std::optional<Reason> reason = ReasonNamed(value);
    if (!reason) return false;
    outcomes.emplace_back();
    outcomes.back().reason = *reason;
    entry.box_texts.emplace_back();
    entry.cuts.emplace_back();
    reading.keys_seen.push_back(0);
  } else {
    return !outcomes.empty() && ReadOutcomeField(key, value, reading);
  }
  return true;
}

// Whether every outcome holds the fields it is never written without.
bool HasRequiredKeys(const Reading& reading) {
  const std::vector<Outcome>& outcomes = reading.entry.account.outcomes;
  for (std::size_t i = 0; i < outcomes.size(); ++i) {
    const unsigned required = RequiredKeys(outcomes[i].reason);
    if ((reading.keys_seen[i] & required) != required) return false;
  }
  return true;
}

// The check at the end of `text`, when it has one: it must count the bytes
// before it. Takes it off `fields`; false for a check that does not add up.
bool TakeCheck(std::string_view text, std::vector<std::string_view>& fields,
               bool& checked) {
  constexpr std::string_view kCheck = "check=";
  const std::string_view last = fields.back();
  checked = last.substr(0, kCheck.size()) == kCheck;
  if (!checked) return true;
  if (fields.size() < 2) return false;
  const std::optional<std::size_t> bytes = Count(last.substr(kCheck.size()));
  fields.pop_back();
  return bytes && *bytes == text.size() - last.size() - 1;
}

}  // namespace

std::optional<LogEntry> ParseLogRecord(const std::string& line) {
  std::string_view text = line;
  if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
  if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
  // No record the handler writes is longer, its line end included.
  if (text.size() + 1 > kLogRecordBytes) return std::nullopt;
  std::vector<std::string_view> fields = TabFields(text);
  Reading reading;
  if (!TakeCheck(text, fields, reading.checked)) return std::nullopt;
  LogEntry& entry = reading.entry;
  std::string_view previous_key;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const std::size_t equals = fields[i].find('=');
    if (equals == std::string_view::npos) return std::nullopt;
    const std::string_view key = fields[i].substr(0, equals);
    const std::optional<std::string> value =
        UnescapeLogValue(fields[i].substr(equals + 1));
    if (!value) return std::nullopt;
    if (i == 0) {
      if (key != "time" || !IsRecordTime(*value)) return std::nullopt;
      entry.time = *value;
    } else if (key == "exit") {
      const std::optional<int> code = Number(*value);
      if (!code || i + 1 != fields.size() || !HasRequiredKeys(reading)) {
        return std::nullopt;
      }
      entry.account.exit_code = *code;
      return entry;
    } else if (!ReadField(key, *value, previous_key, reading)) {
      return std::nullopt;
    }
    previous_key = key;
  }
  // No "exit": a record cut short.
  return std::nullopt;
}
