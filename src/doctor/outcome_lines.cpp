#include "doctor/outcome_lines.h"

#include <cstddef>
#include <optional>
#include <string>

#include "messages/doctor_texts.h"
#include "messages/messages.h"
#include "outcomes/outcome_box.h"
#include "outcomes/reason_list_cp949.h"
#include "outcomes/rule_list_cp949.h"
#include "text/decimal.h"

namespace {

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

// The doctor's words for each reason and rule, from their lists (made in
// the enums' order from the same lists): a rule's why is the one rule that
// applied; a reason's own why (empty for most) stands whatever the rule.
#define QUILLARCH_WHY(name, log_name, english_why, korean_why) \
  Both(korean_why, english_why),
constexpr Piece kReasonWhys[] = {QUILLARCH_REASONS_CP949(QUILLARCH_WHY)};
constexpr Piece kRuleWhys[] = {QUILLARCH_RULES_CP949(QUILLARCH_WHY)};
#undef QUILLARCH_WHY

// Why the handler went no further (or did nothing more for a part of the
// request): the reason's own words where it has them, else the rule's.
// Nothing for a helper that started and for a pause.
std::optional<Piece> WhyOf(const Outcome& outcome) {
  if (outcome.reason == Reason::kPause ||
      (outcome.reason == Reason::kHelperStart && outcome.started)) {
    return std::nullopt;
  }
  const Piece& reason_why =
      kReasonWhys[static_cast<std::size_t>(outcome.reason)];
  if (*reason_why.text != '\0') return reason_why;
  return kRuleWhys[static_cast<std::size_t>(outcome.rule)];
}
}  // namespace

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
