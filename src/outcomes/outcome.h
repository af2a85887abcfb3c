#pragma once

// What the handler's stages did, as values. Each stage reports every outcome
// of a request, in order, to one sink; showing an outcome (the handler's
// box, the doctor's lines, the request log's record) is the sink's part.

#include <optional>
#include <string>

enum class Reason {
  kWrongArgumentCount,  // the program got other than one argument
  kRequestRefused,      // the request URL broke `rule`
  kRequestIncomplete,   // fewer than six fields: the handler ends silently
  kLauncherMissing,     // no usable launcher info file, by `rule`
  kKeyMissing,          // the info file lacks a value, by `rule`
  kLauncherOutdated,    // older than the request needs; the command is not
                        // run, a kSetupUrlUnusable or the update start follows
  kSetupUrlUnusable,    // no SetupUrl to reinstall from, by `rule`
  kLinkRefused,         // a link spec or name broke `rule`; `detail`: the name
  kDesktopUnusable,     // no Desktop folder to work in, by `rule`
  kLinkCurrent,         // the shortcut `detail` is on the Desktop as asked
  kUnknownCommand,      // `detail`: a command word that names no command
  kHelperStart,         // a helper start, see the fields below
  kPause,               // `milliseconds`
};

enum class Rule {
  kNone,
  // kRequestRefused
  kWrongPrefix,      // not "quillarch:/?" in this letter case
  kUrlTooLong,       // 5000 bytes or more
  kCutEscape,        // a "%" with fewer than two bytes after it
  kDecodedTooLong,   // more than 1023 decoded bytes
  kRefusedByte,      // a control byte, 0x7F or '"' once decoded
  kNotCodePageText,  // bytes the code page does not hold as written
  kFieldTooLong,     // `detail`: the field that does not fit
  // kLauncherMissing
  kNoSystemDrive,
  kLauncherDirNotPlain,  // launcher_dir is no plain folder below the root
  kInfoFileNotPlain,     // info_file is no plain file name
  kInfoPathTooLong,      // the info file's path is over 199 bytes
  kWhereDownloadsGo,     // the launcher folder lies where downloads land
  kNoInfoFile,           // nothing at the info file's path
  // kKeyMissing
  kNoVersion,
  kNoPatchExec,
  kPatchExecNotProgram,  // PatchExec is no .exe inside the launcher folder
  // kSetupUrlUnusable
  kNoSetupUrl,
  kSetupUrlNotWebAddress,
  // kLinkRefused
  kLinkTokenTooLong,     // a token does not fit its slot
  kSemicolonInToken,     // the helper's field separator in a token
  kLinkNameNotPlain,     // a folder part, a wildcard, a device name, ...
  kLinkNameNotUrl,       // no ".url" at the end
  kShortcutPathTooLong,  // the Desktop folder and the name exceed 259 bytes
  kAnotherEntrysName,    // the name finds an entry of another name
  kDeleteNameTooLong,    // 260 bytes or more
  kBlankInDeleteName,
  // kDesktopUnusable
  kNoDesktopValue,
  kDesktopNotFullPath,
  kDesktopNotEnterable,  // it cannot be made the working directory
  // kHelperStart that did not start
  kLineTooLong,      // the command line exceeds 1023 bytes: not sent
  kNoHelperProgram,  // no system drive, so no common helper path
  kStartFailed,      // the system did not start the program
};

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
