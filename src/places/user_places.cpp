#include "places/user_places.h"

#include <vector>

#include "names/file_names.h"
#include "platform/platform.h"

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

char UpperAscii(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Where the name that starts at `at` ends: at the next separator that is a
// character of its own (under 932 a trail byte can be 0x5C), or at the end.
std::size_t NameEnd(const std::string& path, std::size_t at) {
  while (at < path.size() && !IsSeparator(path[at])) {
    at +=
        IsLeadByte(static_cast<unsigned char>(path[at])) && at + 1 < path.size()
            ? 2
            : 1;
  }
  return at;
}

// The volume a full path lies on, by its name: its drive ("C:", the letter
// in capitals) or its server and share ("\\srv\share", one backslash between
// them); "" for any other text ("a\b\c", "\\srv\" with no share). It is as
// long as its part of the path.
std::string VolumeOf(const std::string& path) {
  if (path.size() >= 2 && path[1] == ':' &&
      ((path[0] >= 'A' && path[0] <= 'Z') ||
       (path[0] >= 'a' && path[0] <= 'z'))) {
    return {UpperAscii(path[0]), ':'};
  }
  if (path.size() < 2 || !IsSeparator(path[0]) || !IsSeparator(path[1])) {
    return {};
  }
  const std::size_t server_end = NameEnd(path, 2);
  if (server_end == 2 || server_end == path.size()) return {};
  const std::size_t share_end = NameEnd(path, server_end + 1);
  if (share_end == server_end + 1) return {};
  return "\\\\" + path.substr(2, server_end - 2) + "\\" +
         path.substr(server_end + 1, share_end - server_end - 1);
}

// True when `path` is the root of its volume: the volume and at most one
// separator after it ("C:\", "\\srv\share", "\\srv\share\").
bool IsVolumeRoot(const std::string& path) {
  const std::size_t volume = VolumeOf(path).size();
  return volume != 0 && (path.size() == volume || (path.size() == volume + 1 &&
                                                   IsSeparator(path.back())));
}

// True when `path` is the root of its volume or one folder in it ("C:\",
// "C:\Launcher", "C:\Launcher\").
bool IsRootOrOneBelow(const std::string& path) {
  std::size_t at = VolumeOf(path).size();
  if (at == 0) return false;
  if (at < path.size() && IsSeparator(path[at])) ++at;
  const std::size_t end = NameEnd(path, at);
  return end == path.size() || end + 1 == path.size();
}

// True when a download saved into `place` can reach the folder `path`. A place
// is a folder with all below it; a user folder at the root of a volume (the
// Documents folder moved to "C:\") is the root and its folders, not the
// whole volume: a download lands in the root itself, and an archive
// unpacked there makes a folder in it, while honest launchers lie deeper on
// the same drive.
bool Reaches(const std::string& place, const std::string& path) {
  if (!IsPathInside(path, place)) return false;
  return !IsVolumeRoot(place) || IsRootOrOneBelow(path);
}

bool HoldsVolume(const std::vector<std::string>& volumes,
                 const std::string& volume) {
  for (const std::string& known : volumes) {
    if (IsSameText(known, volume)) return true;
  }
  return false;
}

// The volumes the launcher folder is written on and finally lies on (opened
// already for its own spelling), a drive the system reports as remote aside.
std::vector<std::string> LauncherVolumes(
    const std::vector<std::string>& launcher_spellings) {
  std::vector<std::string> volumes;
  for (const std::string& spelling : launcher_spellings) {
    const std::string volume = VolumeOf(spelling);
    if (volume.empty() || HoldsVolume(volumes, volume)) continue;
    if (volume.size() == 2 && IsRemoteDrive(volume)) continue;
    volumes.push_back(volume);
  }
  return volumes;
}

// True when a user folder on `volume` may be opened to find its long and
// final names: a local drive, or a share the launcher folder itself lies on.
// A file server that does not answer would hold up every click, so a share
// of its own and a drive the system reports as remote are known by their
// names alone. A local drive is opened even when the launcher folder lies
// elsewhere: a junction or a substituted drive at the user folder can lead
// it back onto the launcher's volume.
bool MayOpenUserFolderOn(const std::vector<std::string>& launcher_volumes,
                         const std::string& volume) {
  if (volume.empty()) return false;
  if (volume.size() == 2) {
    return HoldsVolume(launcher_volumes, volume) || !IsRemoteDrive(volume);
  }
  return HoldsVolume(launcher_volumes, volume);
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
  // Both spellings of the launcher folder count, even when one lies inside
  // the other.
  std::vector<std::string> launcher;
  for (const std::optional<std::string>& spelling :
       {LongPathName(folder), FinalPathName(folder)}) {
    if (spelling && !spelling->empty()) launcher.push_back(*spelling);
  }
  const std::vector<std::string> launcher_volumes = LauncherVolumes(launcher);

  std::vector<std::string> reachable;
  for (const std::optional<std::string>& place :
       {ProfilesFolder(), UserFolderPath(UserFolder::kDownloads),
        UserFolderPath(UserFolder::kDocuments), UsableDesktopFolder()}) {
    if (!place || !IsAbsoluteFolderPath(*place)) continue;
    reachable.push_back(*place);
    // One on a file server is compared by its name: where the launcher
    // folder leads onto that share, its final path is compared with that
    // name; elsewhere no spelling of the launcher folder lies on the share,
    // so it cannot hold the launcher folder.
    if (!MayOpenUserFolderOn(launcher_volumes, VolumeOf(*place))) continue;
    for (const std::optional<std::string>& spelling :
         {LongPathName(*place), FinalPathName(*place)}) {
      if (spelling && !spelling->empty()) reachable.push_back(*spelling);
    }
  }
  for (const std::string& spelling : launcher) {
    for (const std::string& place : reachable) {
      if (Reaches(place, spelling)) return true;
    }
  }
  return false;
}
