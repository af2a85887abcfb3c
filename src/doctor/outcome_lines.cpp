#include "doctor/outcome_lines.h"

#include <cstddef>
#include <optional>
#include <string>

#include "messages/doctor_texts.h"
#include "messages/messages.h"
#include "outcomes/outcome_box.h"
#include "text/decimal.h"
#include "text/keyed_table.h"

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

// The one rule that applied, in words.
constexpr Keyed<Rule, Piece> kRuleWhyPairs[] = {
    {Rule::kNone, Both(kDoctorWhyNoRule, "no rule was recorded")},
    {Rule::kWrongPrefix,
     Both(kDoctorWhyWrongPrefix,
          "the request does not begin with quillarch:/? (in this letter "
          "case)")},
    {Rule::kUrlTooLong,
     Both(kDoctorWhyUrlTooLong, "the request URL is 5000 bytes or more")},
    {Rule::kCutEscape, Both(kDoctorWhyCutEscape,
                            "a cut % escape: fewer than two bytes after a %")},
    {Rule::kDecodedTooLong,
     Both(kDoctorWhyDecodedTooLong, "the decoded request is over 1023 bytes")},
    {Rule::kRefusedByte,
     Both(kDoctorWhyRefusedByte,
          "a decoded byte that no link carries (a control byte, 0x7F or a "
          "quote)")},
    {Rule::kNotCodePageText,
     Both(kDoctorWhyNotCodePageText,
          "decoded bytes that the code page does not take as written")},
    {Rule::kFieldTooLong,
     Both(kDoctorWhyFieldTooLong, "a field is longer than its width")},
    {Rule::kNoSystemDrive,
     Both(kDoctorWhyNoSystemDrive, "the system drive is not known")},
    {Rule::kLauncherDirNotPlain,
     Both(kDoctorWhyLauncherDirNotPlain,
          "launcher_dir is not a plain folder below the system drive's "
          "root")},
    {Rule::kInfoFileNotPlain,
     Both(kDoctorWhyInfoFileNotPlain, "info_file is not a plain file name")},
    {Rule::kInfoPathTooLong,
     Both(kDoctorWhyInfoPathTooLong, "the info file's path is over 199 bytes")},
    {Rule::kWhereDownloadsGo,
     Both(kDoctorWhyWhereDownloadsGo,
          "the launcher folder lies where downloads land (a profile, "
          "Downloads, Documents, the Desktop)")},
    {Rule::kNoInfoFile,
     Both(kDoctorWhyNoInfoFile, "no launcher info file at that path")},
    {Rule::kNoVersion,
     Both(kDoctorWhyNoVersion, "the info file has no Version")},
    {Rule::kNoPatchExec,
     Both(kDoctorWhyNoPatchExec, "the info file has no PatchExec")},
    {Rule::kPatchExecNotProgram,
     Both(kDoctorWhyPatchExecNotProgram,
          "PatchExec is not an .exe inside the launcher folder")},
    {Rule::kNoSetupUrl,
     Both(kDoctorWhyNoSetupUrl,
          "the info file has no SetupUrl to reinstall from")},
    {Rule::kSetupUrlNotWebAddress,
     Both(kDoctorWhySetupUrlNotWebAddress,
          "SetupUrl is not one web address (http:// or https://)")},
    {Rule::kLinkTokenTooLong,
     Both(kDoctorWhyLinkTokenTooLong, "a link token is longer than its slot")},
    {Rule::kSemicolonInToken,
     Both(kDoctorWhySemicolonInToken, "a link token holds a \";\"")},
    {Rule::kLinkNameNotPlain,
     Both(kDoctorWhyLinkNameNotPlain,
          "the link name is no plain file name (a folder part, a wildcard, a "
          "device name, a dot or blank at the end)")},
    {Rule::kLinkNameNotUrl,
     Both(kDoctorWhyLinkNameNotUrl, "the link name is no .url")},
    {Rule::kShortcutPathTooLong,
     Both(kDoctorWhyShortcutPathTooLong,
          "the Desktop folder and the link name are over 259 bytes "
          "together")},
    {Rule::kAnotherEntrysName,
     Both(kDoctorWhyAnotherEntrysName,
          "the link name finds an entry of another name (a short name)")},
    {Rule::kDeleteNameTooLong,
     Both(kDoctorWhyDeleteNameTooLong,
          "the name of the link to delete is 260 bytes or more")},
    {Rule::kBlankInDeleteName,
     Both(kDoctorWhyBlankInDeleteName,
          "the name of the link to delete holds a blank")},
    {Rule::kNoDesktopValue,
     Both(kDoctorWhyNoDesktopValue,
          "no Desktop value in the registry, so no shortcut is looked up or "
          "sent")},
    {Rule::kDesktopNotFullPath,
     Both(kDoctorWhyDesktopNotFullPath,
          "the Desktop value is not given in full, so no shortcut is looked "
          "up or sent")},
    {Rule::kDesktopNotEnterable,
     Both(kDoctorWhyDesktopNotEnterable,
          "the Desktop folder cannot be made the working directory, so no "
          "shortcut is looked up or sent")},
    {Rule::kLineTooLong,
     Both(kDoctorWhyLineTooLong,
          "the command line is over 1023 bytes, so it is not sent")},
    {Rule::kNoHelperProgram, Both(kDoctorWhyNoHelperProgram,
                                  "no system drive, so no common helper path")},
    {Rule::kStartFailed,
     Both(kDoctorWhyStartFailed,
          "the system does not start the program (it is missing, or a "
          "folder)")},
};
static_assert(InKeyOrder(kRuleWhyPairs, Rule::kStartFailed));
constexpr auto kRuleWhys = ValuesByKey(kRuleWhyPairs);

// The reasons that are why in their own words, whatever the rule.
struct ReasonWhy {
  Reason reason;
  Piece why;
};

constexpr ReasonWhy kReasonWhys[] = {
    {Reason::kWrongArgumentCount,
     Both(kDoctorWhyWrongArgumentCount,
          "the handler was not given exactly one argument")},
    {Reason::kRequestIncomplete,
     Both(kDoctorWhyIncomplete,
          "fewer than six fields: the handler ends without a word (the first "
          "one missing)")},
    {Reason::kLauncherOutdated,
     Both(kDoctorWhyOutdated,
          "the installed launcher is older than the link requires")},
    {Reason::kLinkCurrent,
     Both(kDoctorWhyLinkCurrent,
          "the Desktop is already as asked: the shortcut is there, or there "
          "is nothing to delete")},
    {Reason::kUnknownCommand,
     Both(kDoctorWhyUnknownCommand, "an unknown command word")},
};

// Why the handler went no further (or did nothing more for a part of the
// request): the reason's own words where it has them, else the rule's.
// Nothing for a helper that started and for a pause.
std::optional<Piece> WhyOf(const Outcome& outcome) {
  if (outcome.reason == Reason::kPause ||
      (outcome.reason == Reason::kHelperStart && outcome.started)) {
    return std::nullopt;
  }
  for (const ReasonWhy& entry : kReasonWhys) {
    if (entry.reason == outcome.reason) return entry.why;
  }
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
