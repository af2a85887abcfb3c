#include "places/user_places.h"

#include <vector>

#include "names/file_names.h"
#include "platform/platform.h"

namespace {

// A path as written (short names expanded) and where it finally lies.
std::vector<std::string> Spellings(const std::string& path) {
  std::vector<std::string> out;
  for (const std::optional<std::string>& spelling :
       {LongPathName(path), FinalPathName(path)}) {
    if (spelling && !spelling->empty()) out.push_back(*spelling);
  }
  return out;
}

}  // namespace

std::optional<std::string> UsableDesktopFolder() {
  std::optional<std::string> desktop = DesktopFolder();
  if (!desktop || !IsAbsoluteFolderPath(*desktop)) return std::nullopt;
  return desktop;
}

bool LiesWhereDownloadsGo(const std::string& folder) {
  std::vector<std::string> reachable;
  for (const std::optional<std::string>& place :
       {ProfilesFolder(), UserFolderPath(UserFolder::kDownloads),
        UserFolderPath(UserFolder::kDocuments), UsableDesktopFolder()}) {
    if (!place || !IsAbsoluteFolderPath(*place)) continue;
    reachable.push_back(*place);
    for (std::string& spelling : Spellings(*place)) {
      reachable.push_back(std::move(spelling));
    }
  }
  for (const std::string& spelling : Spellings(folder)) {
    for (const std::string& place : reachable) {
      if (IsPathInside(spelling, place)) return true;
    }
  }
  return false;
}
