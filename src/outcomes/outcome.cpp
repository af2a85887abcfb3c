#include "outcomes/outcome.h"

#include <iterator>

namespace {

struct ReasonEntry {
  Reason reason;
  const char* name;
};

// Written into the request log: names never change once released.
constexpr ReasonEntry kReasonNames[] = {
    {Reason::kWrongArgumentCount, "wrong-argument-count"},
    {Reason::kRequestRefused, "request-refused"},
    {Reason::kRequestIncomplete, "request-incomplete"},
    {Reason::kLauncherMissing, "launcher-missing"},
    {Reason::kKeyMissing, "key-missing"},
    {Reason::kLauncherOutdated, "launcher-outdated"},
    {Reason::kSetupUrlUnusable, "setup-url-unusable"},
    {Reason::kLinkRefused, "link-refused"},
    {Reason::kDesktopUnusable, "desktop-unusable"},
    {Reason::kLinkCurrent, "link-current"},
    {Reason::kUnknownCommand, "unknown-command"},
    {Reason::kHelperStart, "helper-start"},
    {Reason::kPause, "pause"},
};

struct RuleEntry {
  Rule rule;
  const char* name;
};

constexpr RuleEntry kRuleNames[] = {
    {Rule::kNone, ""},
    {Rule::kWrongPrefix, "wrong-prefix"},
    {Rule::kUrlTooLong, "url-too-long"},
    {Rule::kCutEscape, "cut-escape"},
    {Rule::kDecodedTooLong, "decoded-too-long"},
    {Rule::kRefusedByte, "refused-byte"},
    {Rule::kNotCodePageText, "not-code-page-text"},
    {Rule::kFieldTooLong, "field-too-long"},
    {Rule::kNoSystemDrive, "no-system-drive"},
    {Rule::kLauncherDirNotPlain, "launcher-dir-not-plain"},
    {Rule::kInfoFileNotPlain, "info-file-not-plain"},
    {Rule::kInfoPathTooLong, "info-path-too-long"},
    {Rule::kWhereDownloadsGo, "where-downloads-go"},
    {Rule::kNoInfoFile, "no-info-file"},
    {Rule::kNoVersion, "no-version"},
    {Rule::kNoPatchExec, "no-patch-exec"},
    {Rule::kPatchExecNotProgram, "patch-exec-not-program"},
    {Rule::kNoSetupUrl, "no-setup-url"},
    {Rule::kSetupUrlNotWebAddress, "setup-url-not-web-address"},
    {Rule::kLinkTokenTooLong, "link-token-too-long"},
    {Rule::kSemicolonInToken, "semicolon-in-token"},
    {Rule::kLinkNameNotPlain, "link-name-not-plain"},
    {Rule::kLinkNameNotUrl, "link-name-not-url"},
    {Rule::kShortcutPathTooLong, "shortcut-path-too-long"},
    {Rule::kAnotherEntrysName, "another-entrys-name"},
    {Rule::kDeleteNameTooLong, "delete-name-too-long"},
    {Rule::kBlankInDeleteName, "blank-in-delete-name"},
    {Rule::kNoDesktopValue, "no-desktop-value"},
    {Rule::kDesktopNotFullPath, "desktop-not-full-path"},
    {Rule::kDesktopNotEnterable, "desktop-not-enterable"},
    {Rule::kLineTooLong, "line-too-long"},
    {Rule::kNoHelperProgram, "no-helper-program"},
    {Rule::kStartFailed, "start-failed"},
};

}  // namespace

const char* ReasonName(Reason reason) {
  for (const ReasonEntry& entry : kReasonNames) {
    if (entry.reason == reason) return entry.name;
  }
  return "";
}

const char* RuleName(Rule rule) {
  for (const RuleEntry& entry : kRuleNames) {
    if (entry.rule == rule) return entry.name;
  }
  return "";
}

std::optional<Reason> ReasonNamed(const std::string& name) {
  for (const ReasonEntry& entry : kReasonNames) {
    if (name == entry.name) return entry.reason;
  }
  return std::nullopt;
}

std::optional<Rule> RuleNamed(const std::string& name) {
  for (const RuleEntry& entry : kRuleNames) {
    if (name == entry.name) return entry.rule;
  }
  return std::nullopt;
}
