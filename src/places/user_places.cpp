#include "places/user_places.h"

#include <vector>

#include "names/file_names.h"
#include "platform/platform.h"

namespace {

// Adds `spelling` unless a folder already there holds it (most folders are
// spelt the same every way, and Downloads usually lies in the profiles), so
// that each place is compared once.
void AddSpelling(std::vector<std::string>& spellings,
                 const std::optional<std::string>& spelling) {
  if (!spelling || spelling->empty()) return;
  for (const std::string& known : spellings) {
    if (IsPathInside(*spelling, known)) return;
  }
  spellings.push_back(*spelling);
}

// A path as written (short names expanded) and where it finally lies.
void AddSpellings(std::vector<std::string>& spellings,
                  const std::string& path) {
  AddSpelling(spellings, LongPathName(path));
  AddSpelling(spellings, FinalPathName(path));
}

}  // namespace

DesktopPlace FindUsableDesktop() {
  std::optional<std::string> desktop = DesktopFolder();
  if (!desktop) return DesktopPlace{std::nullopt, Rule::kNoDesktopValue};
  if (!IsAbsoluteFolderPath(*desktop)) {
    return DesktopPlace{std::nullopt, Rule::kDesktopNotFullPath};
  }
  return DesktopPlace{std::move(desktop), Rule::kNone};
}

std::optional<std::string> UsableDesktopFolder() {
  return FindUsableDesktop().folder;
}

std::optional<std::string> UsableDesktopFolder(const OutcomeSink& sink) {
  DesktopPlace desktop = FindUsableDesktop();
  if (!desktop.folder) Report(sink, Reason::kDesktopUnusable, desktop.unusable);
  return std::move(desktop.folder);
}

bool EnterDesktopFolder(const std::string& folder, const OutcomeSink& sink) {
  if (SetWorkingDirectory(folder)) return true;
  Report(sink, Reason::kDesktopUnusable, Rule::kDesktopNotEnterable, folder);
  return false;
}

bool LiesWhereDownloadsGo(const std::string& folder) {
  std::vector<std::string> reachable;
  for (const std::optional<std::string>& place :
       {ProfilesFolder(), UserFolderPath(UserFolder::kDownloads),
        UserFolderPath(UserFolder::kDocuments), UsableDesktopFolder()}) {
    if (!place || !IsAbsoluteFolderPath(*place)) continue;
    AddSpelling(reachable, place);
    AddSpellings(reachable, *place);
  }
  // Both spellings of the launcher folder count, even when one lies inside
  // the other.
  for (const std::optional<std::string>& spelling :
       {LongPathName(folder), FinalPathName(folder)}) {
    if (!spelling) continue;
    for (const std::string& place : reachable) {
      if (IsPathInside(*spelling, place)) return true;
    }
  }
  return false;
}
