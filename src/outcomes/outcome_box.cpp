#include "outcomes/outcome_box.h"

#include "messages/messages.h"

std::optional<Box> BoxFor(const Outcome& outcome) {
  switch (outcome.reason) {
    case Reason::kWrongArgumentCount:
    case Reason::kLinkRefused:
      return Box{kWrongAccessText, kWrongAccessCaption};
    case Reason::kRequestRefused:
      return Box{kRefusedUrlText, kRefusedUrlCaption};
    case Reason::kLauncherMissing:
      return Box{
          MessageWithNumber(kLauncherMissingFormat, kLauncherMissingNumber),
          kLauncherMissingCaption};
    case Reason::kKeyMissing:
      return Box{MessageWithNumber(outcome.rule == Rule::kNoVersion
                                       ? kVersionMissingFormat
                                       : kPatchExecMissingFormat,
                                   kKeyMissingNumber),
                 kKeyMissingCaption};
    case Reason::kLauncherOutdated:
      return Box{kLauncherOutdatedText, kLauncherOutdatedCaption};
    case Reason::kHelperStart:
      if (outcome.started || outcome.unwatched) {
        return std::nullopt;
      }
      return Box{kLaunchFailedText, kLaunchFailedCaption};
    case Reason::kRequestIncomplete:
    case Reason::kSetupUrlUnusable:
    case Reason::kDesktopUnusable:
    case Reason::kLinkCurrent:
    case Reason::kUnknownCommand:
    case Reason::kPause:
      return std::nullopt;
  }
  return std::nullopt;
}
