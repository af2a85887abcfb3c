#include "log/log_redaction.h"

#include <string_view>
#include <vector>

#include "commands/dispatch.h"
#include "helper/helper_command.h"
#include "links/link_tokens.h"
#include "request/request_url.h"
#include "text/ansi_text.h"
#include "text/decimal.h"
#include "text/hex.h"

namespace {

// One decoded byte of a link and the bytes of the link it came from.
struct Unit {
  std::size_t from;
  std::size_t length;
  char byte;
};

// A prefix in another letter case is refused, but it is still the prefix.
bool StartsWithPrefix(const std::string& link) {
  return IsSameAsciiWord(
      std::string_view(link).substr(0, kRequestPrefix.size()), kRequestPrefix);
}

// The byte units of `encoded`, decoded as the parser decodes; a cut escape's
// "%" stands for itself.
std::vector<Unit> DecodedUnits(std::string_view encoded) {
  std::vector<Unit> units;
  for (std::size_t i = 0; i < encoded.size();) {
    DecodeStep step = DecodeAt(encoded, i);
    if (step.length == 0) step = {static_cast<unsigned char>(encoded[i]), 1};
    units.push_back({i, step.length, static_cast<char>(step.byte)});
    i += step.length;
  }
  return units;
}

void Keep(std::vector<bool>& hidden, std::size_t from, std::size_t to) {
  for (std::size_t i = from; i < to; ++i) hidden[i] = false;
}

// A link spec's tokens as the handler splits it: only the names, the fifth
// and sixth tokens stored, stay in clear, and the spaces between tokens.
void KeepLinkNames(const std::string& decoded, std::size_t begin,
                   std::size_t end, std::vector<bool>& hidden) {
  const std::string spec = decoded.substr(begin, end - begin);
  bool stored = true;
  for (std::size_t start = 0, index = 0; start <= spec.size(); ++index) {
    const std::size_t token_end = LinkTokenEnd(spec, start);
    // A short token ends the list: nothing from it on is stored.
    if (token_end - start <= kLinkTokenEndLength || index >= kLinkSlotCount) {
      stored = false;
    }
    if (stored && index >= 4) Keep(hidden, begin + start, begin + token_end);
    if (token_end < spec.size())
      Keep(hidden, begin + token_end, begin + token_end + 1);
    start = token_end + 1;
  }
}

void KeepField(const std::string& decoded, std::size_t index, std::size_t begin,
               std::size_t end, const std::string& command,
               std::vector<bool>& hidden) {
  // launcher_dir, required_version, info_file, the command word.
  if (index <= 2 || index == 4) {
    Keep(hidden, begin, end);
  } else if (index == 5) {
    if (IsCommandWord(command, kCreateLinkWord) ||
        IsCommandWord(command, kReplaceLinkWord)) {
      KeepLinkNames(decoded, begin, end, hidden);
    } else if (IsCommandWord(command, kDeleteLinkWord)) {
      Keep(hidden, begin, end);  // a shortcut's name
    }
  } else if (index == 6 || index == 7) {
    KeepLinkNames(decoded, begin, end, hidden);
  }
  // reserved, the argument of other commands and fields after the eighth
  // stay hidden.
}

void AppendRun(std::string& out, std::size_t& hidden_run) {
  out += HiddenBytes(hidden_run);
  hidden_run = 0;
}

bool IsKeptDetail(const Outcome& outcome) {
  switch (outcome.reason) {
    case Reason::kRequestIncomplete:  // a field's name
    case Reason::kRequestRefused:
    case Reason::kLinkCurrent:      // a shortcut's name
    case Reason::kUnknownCommand:   // the command word
    case Reason::kDesktopUnusable:  // the Desktop folder
      return true;
    case Reason::kLinkRefused:
      // A token with a ";" may be any token; the other rules name a name.
      return outcome.rule != Rule::kSemicolonInToken;
    default:
      return false;
  }
}

}  // namespace

std::string HiddenBytes(std::size_t length) {
  if (length == 0) return "";
  return "<" + DecimalText(static_cast<std::int64_t>(length)) +
         (length == 1 ? " byte>" : " bytes>");
}

std::string RedactedLink(const std::string& link) {
  const std::size_t prefix = StartsWithPrefix(link) ? kRequestPrefix.size() : 0;
  const std::string_view encoded = std::string_view(link).substr(prefix);
  const std::vector<Unit> units = DecodedUnits(encoded);
  std::string decoded;
  for (const Unit& unit : units) decoded += unit.byte;
  // The parser's text ends at a decoded zero byte.
  const std::size_t text_end = std::min(decoded.find('\0'), decoded.size());

  std::vector<bool> hidden(units.size(), true);
  std::string command;
  for (std::size_t begin = 0, index = 0; begin <= text_end; ++index) {
    std::size_t end = decoded.find(',', begin);
    if (end == std::string::npos || end > text_end) end = text_end;
    if (index == 4) command = decoded.substr(begin, end - begin);
    KeepField(decoded, index, begin, end, command, hidden);
    if (end < text_end) Keep(hidden, end, end + 1);  // the comma
    begin = end + 1;
  }

  std::string out = link.substr(0, prefix);
  std::size_t hidden_run = 0;
  for (std::size_t i = 0; i < units.size(); ++i) {
    if (hidden[i]) {
      ++hidden_run;
      continue;
    }
    AppendRun(out, hidden_run);
    const std::string_view raw = encoded.substr(units[i].from, units[i].length);
    if (raw.find('<') == std::string_view::npos) {
      out += raw;
    } else {
      const auto byte = static_cast<unsigned char>(units[i].byte);
      out += '%';
      AppendHexByte(out, byte, HexLetters::kUpper);
    }
  }
  AppendRun(out, hidden_run);
  return out;
}

std::string RedactedHelperLine(int helper_code, const std::string& line) {
  const std::size_t space = line.find(' ');
  if (space == std::string::npos) return HiddenBytes(line.size());
  const std::string head = line.substr(0, space + 1);
  const std::string payload = line.substr(space + 1);
  switch (static_cast<HelperCode>(helper_code)) {
    case HelperCode::DELETE_LINK:
    case HelperCode::UPDATE_LAUNCHER:
      return line;
    case HelperCode::CREATE_LINK:
    case HelperCode::REPLACE_LINK: {
      // The handler refuses a token that holds a ";", so the fields are
      // found at every ";". The fifth and sixth are the names.
      std::string out = head;
      std::size_t begin = 0;
      for (std::size_t index = 0;; ++index) {
        const std::size_t end = payload.find(';', begin);
        const std::string field = payload.substr(begin, end - begin);
        out += index == 4 || index == 5 ? field : HiddenBytes(field.size());
        if (end == std::string::npos) return out;
        out += ';';
        begin = end + 1;
      }
    }
    case HelperCode::START_GAME:
    case HelperCode::UNINSTALL_GAME:
      break;
  }
  return head + HiddenBytes(payload.size());
}

RunAccount RedactedAccount(const RunAccount& account) {
  RunAccount redacted = account;
  if (redacted.link) redacted.link = RedactedLink(*redacted.link);
  for (Outcome& outcome : redacted.outcomes) {
    if (!IsKeptDetail(outcome))
      outcome.detail = HiddenBytes(outcome.detail.size());
    if (outcome.reason == Reason::kHelperStart) {
      outcome.line = RedactedHelperLine(outcome.helper_code, outcome.line);
    }
  }
  return redacted;
}
