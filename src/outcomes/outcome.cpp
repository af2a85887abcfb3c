#include "outcomes/outcome.h"

#include <cstddef>

#include "text/keyed_table.h"

namespace {

// Written into the request log: names never change once released.
constexpr Keyed<Reason, const char*> kReasonNamePairs[] = {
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

static_assert(InKeyOrder(kReasonNamePairs, Reason::kPause));
constexpr auto kReasonNames = ValuesByKey(kReasonNamePairs);

constexpr Keyed<Rule, const char*> kRuleNamePairs[] = {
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
static_assert(InKeyOrder(kRuleNamePairs, Rule::kStartFailed));
constexpr auto kRuleNames = ValuesByKey(kRuleNamePairs);

}  // namespace

// Every Reason and Rule is one of the enum's values, so the index is in range.
const char* ReasonName(Reason reason) {
  return kReasonNames[static_cast<std::size_t>(reason)];
}

const char* RuleName(Rule rule) {
  return kRuleNames[static_cast<std::size_t>(rule)];
}

std::optional<Reason> ReasonNamed(const std::string& name) {
  for (std::size_t i = 0; i < kReasonNames.size(); ++i) {
    if (name == kReasonNames[i]) return static_cast<Reason>(i);
  }
  return std::nullopt;
}

std::optional<Rule> RuleNamed(const std::string& name) {
  for (std::size_t i = 0; i < kRuleNames.size(); ++i) {
    if (name == kRuleNames[i]) return static_cast<Rule>(i);
  }
  return std::nullopt;
}
