#include "outcomes/outcome.h"

#include <cstddef>
#include <iterator>

namespace {

// Written into the request log: names never change once released.
#define QUILLARCH_LOG_NAME(name, log_name, english_why, korean_why) log_name,
constexpr const char* kReasonNames[] = {QUILLARCH_REASONS(QUILLARCH_LOG_NAME)};
constexpr const char* kRuleNames[] = {QUILLARCH_RULES(QUILLARCH_LOG_NAME)};
#undef QUILLARCH_LOG_NAME

}  // namespace

// Every Reason and Rule is one of the enum's values, so the index is in range.
const char* ReasonName(Reason reason) {
  return kReasonNames[static_cast<std::size_t>(reason)];
}

const char* RuleName(Rule rule) {
  return kRuleNames[static_cast<std::size_t>(rule)];
}

std::optional<Reason> ReasonNamed(const std::string& name) {
  for (std::size_t i = 0; i < std::size(kReasonNames); ++i) {
    if (name == kReasonNames[i]) return static_cast<Reason>(i);
  }
  return std::nullopt;
}

std::optional<Rule> RuleNamed(const std::string& name) {
  for (std::size_t i = 0; i < std::size(kRuleNames); ++i) {
    if (name == kRuleNames[i]) return static_cast<Rule>(i);
  }
  return std::nullopt;
}
