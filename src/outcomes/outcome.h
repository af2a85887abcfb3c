#pragma once

// What the handler's stages did, as values. Each stage reports every outcome
// of a request, in order, to one sink; showing an outcome (the handler's
// box, the doctor's lines, the request log's record) is the sink's part.

#include <optional>
#include <string>

#include "outcomes/reason_list.h"
#include "outcomes/rule_list.h"

// Both enums are made from their lists, in the lists' order; the log's
// names and the doctor's whys come from the same entries.
#define QUILLARCH_ENUM_VALUE(name, log_name, english_why, korean_why) name,
enum class Reason { QUILLARCH_REASONS(QUILLARCH_ENUM_VALUE) };
enum class Rule { QUILLARCH_RULES(QUILLARCH_ENUM_VALUE) };
#undef QUILLARCH_ENUM_VALUE

struct Outcome {
  Reason reason = Reason::kRequestIncomplete;
  Rule rule = Rule::kNone;
  std::string detail;
  // kHelperStart: the helper code, the program and its command line, the
  // working directory it starts in (nothing: the one the handler was
  // started in, as far as is known), and whether it started; when it did
  // not, `rule` says why. An unwatched start (the uninstall helper's) that
  // fails shows nothing.
  int helper_code = 0;
  bool unwatched = false;
  std::string program;
  std::string line;
  std::optional<std::string> working_directory;
  bool started = false;
  // kPause
  unsigned milliseconds = 0;
};

// Where outcomes go, one by one, as they happen.
struct OutcomeSink {
  void (*take)(void* context, const Outcome& outcome);
  void* context = nullptr;
};

inline void Report(const OutcomeSink& sink, const Outcome& outcome) {
  sink.take(sink.context, outcome);
}
inline void Report(const OutcomeSink& sink, Reason reason,
                   Rule rule = Rule::kNone, std::string detail = "") {
  Outcome outcome;
  outcome.reason = reason;
  outcome.rule = rule;
  outcome.detail = std::move(detail);
  Report(sink, outcome);
}

// Stable names of reasons and rules ("request-refused", "cut-escape"), as
// the request log keeps them; nothing for a name that is none.
const char* ReasonName(Reason reason);
const char* RuleName(Rule rule);
std::optional<Reason> ReasonNamed(const std::string& name);
std::optional<Rule> RuleNamed(const std::string& name);
