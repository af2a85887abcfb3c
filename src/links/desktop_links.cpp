#include "links/desktop_links.h"

#include <optional>
#include <vector>

#include "helper/helper_command.h"
#include "links/link_name.h"
#include "links/link_tokens.h"
#include "places/user_places.h"
#include "platform/platform.h"

namespace {

// Create mode and replace mode with equal names look the shortcut up on the
// Desktop, which makes the Desktop the working directory whatever the look-up
// finds; replace mode with different names has no such check of its own.
bool ChecksDesktop(const LinkSpec& spec) {
  return !IsReplaceMode(spec) || spec.link_name == spec.new_link_name;
}

// A link refused before its Desktop check still enters the Desktop where the
// check would have, so that a game started after it starts in the same
// folder as after an honest link. Nothing is reported: the refusal is the
// link's outcome, and without a usable Desktop the check would have
// entered nothing.
void EnterDesktopAsCheckWould(const LinkSpec& spec,
                              const std::string& desktop) {
  if (ChecksDesktop(spec)) SetWorkingDirectory(desktop);
}
void EnterDesktopAsCheckWould(const LinkSpec& spec) {
  if (!ChecksDesktop(spec)) return;
  const std::optional<std::string> desktop = UsableDesktopFolder();
  if (desktop) SetWorkingDirectory(*desktop);
}

// The helper splits its link line at ";", so a stored token that holds one
// would shift every field after it; and a shortcut's name must stay one
// file name on the Desktop. The first refusal found, or kNone.
struct LinkRefusal {
  Rule rule = Rule::kNone;
  std::string detail;
};
LinkRefusal UnsafeLinkSpec(const LinkSpec& spec) {
  for (const std::string& token : ReplaceLinkTokens(spec)) {
    if (token.find(';') != std::string::npos) {
      return {Rule::kSemicolonInToken, token};
    }
  }
  for (const std::string* name : {&spec.link_name, &spec.new_link_name}) {
    const Rule rule = LinkNameRule(*name);
    if (rule != Rule::kNone) return {rule, *name};
  }
  return {};
}

bool IsCurrent(const std::string& shortcut_path, const std::string& icon_key) {
  std::string icon_file;
  ReadIniString(kShortcutSection, kIconFileKey, kIconFileWidth, shortcut_path,
                icon_file);
  // Bytes with case, regardless of character boundaries.
  return icon_file.find(icon_key) != std::string::npos;
}

// What the Desktop holds of the names a link spec works on.
struct DesktopState {
  bool usable = false;   // a Desktop folder that is now the working directory
  bool refused = false;  // a name was refused; reported
  bool first_found = false;  // the first name is on the Desktop
  std::string first_path;    // the first name's shortcut path
};

// Makes the Desktop folder the working directory (where the helper then
// works and stays) and looks each name up there. Without a usable Desktop
// folder nothing is looked up; a shortcut path too long for its buffer is
// refused before anything is done.
DesktopState CheckDesktop(const LinkSpec& spec,
                          const std::vector<const std::string*>& names,
                          const OutcomeSink& sink) {
  DesktopState state;
  const std::optional<std::string> desktop = UsableDesktopFolder(sink);
  if (!desktop) return state;
  std::vector<std::string> paths;
  for (const std::string* name : names) {
    paths.push_back(*desktop + "\\" + *name);
    if (paths.back().size() >= kShortcutPathWidth) {
      EnterDesktopAsCheckWould(spec, *desktop);
      ReportRefusedLink(sink, Rule::kShortcutPathTooLong, *name);
      state.refused = true;
      return state;
    }
  }
  // A relative look-up, and the helper, would land in whatever folder the
  // handler happens to be in.
  if (!EnterDesktopFolder(*desktop, sink)) return state;
  state.usable = true;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const LinkLookup lookup = LookUpLink(paths[i], *names[i], sink);
    if (lookup == LinkLookup::kRefused) {
      state.refused = true;
      return state;
    }
    if (i == 0) state.first_found = lookup == LinkLookup::kFound;
  }
  state.first_path = paths.front();
  return state;
}

}  // namespace

void ReconcileDesktopLink(const std::string& link_spec,
                          const std::string& helper_path,
                          const OutcomeSink& sink) {
  const std::optional<LinkSpec> spec = SplitLinkSpec(link_spec);
  if (!spec) {
    ReportRefusedLink(sink, Rule::kLinkTokenTooLong, "");
    return;
  }
  const LinkRefusal refusal = UnsafeLinkSpec(*spec);
  if (refusal.rule != Rule::kNone) {
    EnterDesktopAsCheckWould(*spec);
    ReportRefusedLink(sink, refusal.rule, refusal.detail);
    return;
  }

  if (!IsReplaceMode(*spec)) {
    const DesktopState desktop = CheckDesktop(*spec, {&spec->link_name}, sink);
    if (!desktop.usable || desktop.refused) return;
    if (desktop.first_found) {
      Report(sink, Reason::kLinkCurrent, Rule::kNone, spec->link_name);
      return;
    }
    SendHelperCommand(CreateLinkTokens(*spec), helper_path, sink);
    return;
  }
  if (spec->link_name == spec->new_link_name) {
    const DesktopState desktop =
        CheckDesktop(*spec, {&spec->new_link_name}, sink);
    if (!desktop.usable || desktop.refused) return;
    if (desktop.first_found && IsCurrent(desktop.first_path, spec->icon_key)) {
      Report(sink, Reason::kLinkCurrent, Rule::kNone, spec->link_name);
      return;
    }
  } else {
    // Renaming works in the Desktop folder too, and on both names as the
    // files' own.
    const DesktopState desktop =
        CheckDesktop(*spec, {&spec->link_name, &spec->new_link_name}, sink);
    if (!desktop.usable || desktop.refused) return;
  }
  SendHelperCommand(ReplaceLinkTokens(*spec), helper_path, sink);
}
