#include "links/desktop_links.h"

#include <optional>

#include "helper/helper_command.h"
#include "links/link_name.h"
#include "links/link_tokens.h"
#include "platform/platform.h"

namespace {

// The helper splits its link line at ";", so a stored token that holds one
// would shift every field after it; and a shortcut's name must stay one
// file name on the Desktop.
bool IsSafeLinkSpec(const LinkSpec& spec) {
  for (const std::string& token : ReplaceLinkTokens(spec)) {
    if (token.find(';') != std::string::npos) return false;
  }
  for (const std::string* name : {&spec.link_name, &spec.new_link_name}) {
    if (!name->empty() && !IsConfinedLinkName(*name)) return false;
  }
  return true;
}

enum class DesktopCheck {
  kFound,
  kNotFound,
  kNoDesktop,  // no Desktop folder, or it can't be made the working
               // directory: nothing is looked up or sent
  kRefused,    // the shortcut path does not fit; the box has been shown
};

// Looks for `name` in the Desktop folder, which becomes and stays the working
// directory. `shortcut_path` receives the full path of the shortcut.
DesktopCheck CheckDesktop(const std::string& name, std::string& shortcut_path) {
  const std::optional<std::string> desktop = DesktopFolder();
  if (!desktop) return DesktopCheck::kNoDesktop;
  shortcut_path = *desktop + "\\" + name;
  if (shortcut_path.size() >= kShortcutPathWidth) {
    ShowRefusedLink();
    return DesktopCheck::kRefused;
  }
  // A relative look-up, and the helper, would land in whatever folder the
  // handler happens to be in.
  if (!SetWorkingDirectory(*desktop)) return DesktopCheck::kNoDesktop;
  return FileExists(shortcut_path) ? DesktopCheck::kFound
                                   : DesktopCheck::kNotFound;
}

bool IsCurrent(const std::string& shortcut_path, const std::string& icon_key) {
  std::string icon_file;
  ReadIniString(kShortcutSection, kIconFileKey, kIconFileWidth, shortcut_path,
                icon_file);
  // Bytes with case, regardless of character boundaries.
  return icon_file.find(icon_key) != std::string::npos;
}

}  // namespace

void ReconcileDesktopLink(const std::string& link_spec,
                          const std::string& helper_path) {
  const std::optional<LinkSpec> spec = SplitLinkSpec(link_spec);
  if (!spec || !IsSafeLinkSpec(*spec)) {
    ShowRefusedLink();
    return;
  }

  std::string shortcut_path;
  if (IsReplaceMode(*spec)) {
    if (spec->link_name == spec->new_link_name) {
      switch (CheckDesktop(spec->new_link_name, shortcut_path)) {
        case DesktopCheck::kNoDesktop:
        case DesktopCheck::kRefused:
          return;
        case DesktopCheck::kFound:
          if (IsCurrent(shortcut_path, spec->icon_key)) return;
          break;
        case DesktopCheck::kNotFound:
          break;
      }
    }
    SendHelperCommand(ReplaceLinkTokens(*spec), helper_path);
    return;
  }

  switch (CheckDesktop(spec->link_name, shortcut_path)) {
    case DesktopCheck::kFound:
    case DesktopCheck::kNoDesktop:
    case DesktopCheck::kRefused:
      return;
    case DesktopCheck::kNotFound:
      break;
  }
  SendHelperCommand(CreateLinkTokens(*spec), helper_path);
}
