#pragma once

#include <optional>
#include <string>

#include "outcomes/outcome.h"

// Where the user's own files lie: the Desktop folder in which the link
// commands work, and the folders into which a web page can have a file
// saved.

// The registry's Desktop folder when it is a folder given in full; any
// other value (a relative "Desk", an unexpanded "%USERPROFILE%\Desktop", a
// drive alone) would be taken from whatever folder the program happens to
// be in, and counts as no Desktop value.
std::optional<std::string> UsableDesktopFolder();

// The same, and when there is none, why: kNoDesktopValue or
// kDesktopNotFullPath.
struct DesktopPlace {
  std::optional<std::string> folder;
  Rule unusable = Rule::kNone;
};
DesktopPlace FindUsableDesktop();

// The usable Desktop folder for a link command; without one, reports the
// Desktop unusable to `sink`, with why.
std::optional<std::string> UsableDesktopFolder(const OutcomeSink& sink);

// Makes the Desktop `folder` the working directory, where the link commands
// and their helpers work; when it cannot be, reports the Desktop unusable.
bool EnterDesktopFolder(const std::string& folder, const OutcomeSink& sink);

// True when `folder` lies inside a folder that a web page can have the user
// save a file into: the profiles folder (every user's profile, the public
// one too), the user's Downloads and Documents folders wherever they are,
// and the Desktop folder. Such a folder at the root of a volume ("C:\",
// "\\srv\share") reaches the root and the folders directly in it only.
// `folder` is compared as written with short names expanded and as the
// system finally resolves it (links and junctions followed); so is each of
// those folders that lies on the volume `folder` is written on or finally
// lies on, unless the system reports that drive as remote. One elsewhere (on
// another drive, a file server, a remote drive) is compared by its name
// alone and never opened.
bool LiesWhereDownloadsGo(const std::string& folder);
