#include "commands/dispatch.h"

#include <optional>

#include "helper/helper_command.h"
#include "links/desktop_links.h"
#include "links/link_name.h"
#include "places/user_places.h"
#include "platform/platform.h"
#include "text/ansi_text.h"

namespace {

void Pause(unsigned milliseconds, const OutcomeSink& sink) {
  PauseMs(milliseconds);
  Outcome pause;
  pause.reason = Reason::kPause;
  pause.milliseconds = milliseconds;
  Report(sink, pause);
}

void StartGame(const RequestFields& fields, const std::string& helper_path,
               const OutcomeSink& sink) {
  // The shortcut commands of a game start always go to the common helper.
  const std::string common_helper;
  if (!fields.link_spec_1.empty()) {
    ReconcileDesktopLink(fields.link_spec_1, common_helper, sink);
    Pause(kLinkPauseMs, sink);
  }
  if (!fields.link_spec_2.empty()) {
    ReconcileDesktopLink(fields.link_spec_2, common_helper, sink);
  }
  Pause(kLinkPauseMs, sink);
  SendHelperCommand(HelperCode::START_GAME, fields.argument, helper_path, sink);
}

void DeleteLink(const std::string& link_name, const std::string& helper_path,
                const OutcomeSink& sink) {
  const Rule refused = DeleteLinkNameRule(link_name);
  if (refused != Rule::kNone) {
    ReportRefusedLink(sink, refused, link_name);
    return;
  }
  const std::optional<std::string> desktop = UsableDesktopFolder(sink);
  // Looked up, and deleted by the helper, in whatever folder the handler
  // happens to be in otherwise.
  if (!desktop || !EnterDesktopFolder(*desktop, sink)) return;
  // The name is a plain file name, so it is looked up in the working
  // directory, the Desktop; an empty name matches nothing.
  // A short name is refused: the helper would delete the entry it stands for.
  switch (LookUpLink(link_name, link_name, sink)) {
    case LinkLookup::kFound:
      SendHelperCommand(HelperCode::DELETE_LINK, link_name, helper_path, sink);
      return;
    case LinkLookup::kNotFound:
      // Nothing to delete: the Desktop is as asked.
      Report(sink, Reason::kLinkCurrent, Rule::kNone, link_name);
      return;
    case LinkLookup::kRefused:
      return;
  }
}

}  // namespace

bool IsCommandWord(const std::string& command, const std::string& word) {
  return IsSameAsciiWord(command, word);
}

void DispatchCommand(const RequestFields& fields,
                     const std::string& helper_path, const OutcomeSink& sink) {
  const std::string& command = fields.command;
  if (IsCommandWord(command, kStartGameWord)) {
    StartGame(fields, helper_path, sink);
  } else if (IsCommandWord(command, kUninstallGameWord)) {
    SendHelperCommand(HelperCode::UNINSTALL_GAME, fields.argument, helper_path,
                      sink);
  } else if (IsCommandWord(command, kCreateLinkWord) ||
             IsCommandWord(command, kReplaceLinkWord)) {
    // The link spec, not the word, decides between creating and replacing.
    ReconcileDesktopLink(fields.argument, helper_path, sink);
  } else if (IsCommandWord(command, kDeleteLinkWord)) {
    DeleteLink(fields.argument, helper_path, sink);
  } else {
    Report(sink, Reason::kUnknownCommand, Rule::kNone, command);
  }
}
