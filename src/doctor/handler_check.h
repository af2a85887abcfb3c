#pragma once

// The installation check's part about the handler: the scheme's
// registration, the program it opens and how it got there, and what the
// shell opens for a quillarch: link.

#include <optional>
#include <string>

#include "doctor/check_findings.h"
#include "doctor/shown_values.h"
#include "platform/doctor_platform.h"

// `"<program>" "%1"`: the program's path, or nothing when the command is not
// written that way (an unquoted path breaks at the first blank, an unquoted
// %1 at the link's, and "%1" right after the program's quote joins the two).
std::optional<std::string> QuotedProgram(const std::string& command);

// How the handler that the scheme opens got where it is, which decides how
// to register it again.
enum class CopyKind {
  kInstaller,          // the installer's uninstall entry names its folder
  kInstallerAllUsers,  // the same, the entry under HKEY_LOCAL_MACHINE
  kZip,                // unpacked from the ZIP package: register.cmd beside it
  kMovedZip,           // the program is gone and no installer put it there
  kUnknown,
};

struct Copy {
  CopyKind kind = CopyKind::kUnknown;
  std::string folder;  // the program's folder
};

Copy FindCopy(const std::optional<std::string>& program);

// What registers the handler again, for this kind of copy.
std::string FixFor(const View& view, const Copy& copy);

// The scheme's registration and the program it opens.
void CheckScheme(const View& view, CheckReport& report,
                 const std::optional<SchemeRegistration>& scheme,
                 const Copy& copy);

// What the shell itself runs for a quillarch: link, beside what the
// registry holds: a system whose shell does not read the user's classes
// (Wine) opens nothing for a registration for the user alone.
void CheckShell(const View& view, CheckReport& report,
                const std::optional<SchemeRegistration>& scheme,
                const std::string& fix);
