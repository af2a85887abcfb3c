// The contract world on the host: the fake platform's world.

#include <cctype>
#include <cstddef>
#include <cstdint>

#include "contract_world.h"
#include "fake/fake_platform.h"

namespace {

constexpr char kRoot[] = "C:\\contract";

// A full path as the fake resolves it, in one letter case, so that two
// spellings of one entry compare equal.
std::string Folded(const std::string& path) {
  std::string out = ResolvedPath(path);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

bool Below(const std::string& entry, const std::string& folder) {
  return entry.size() > folder.size() &&
         entry.compare(0, folder.size(), folder) == 0 &&
         entry[folder.size()] == '\\';
}

}  // namespace

void WorldBegin() {
  ResetFake();
  // Launches are decided by the world here, as on a real system.
  Fake().launch_needs_program = true;
  AddFolder(kRoot);
  // As in a fresh profile, the user's folders are there.
  AddFolder(*Fake().downloads_folder);
  AddFolder(*Fake().documents_folder);
  Fake().remote_drives = {WorldRemoteDrive()};
}

void WorldEnd() { ResetFake(); }

std::string WorldRoot() { return kRoot; }

void WorldAddFile(const std::string& path, const std::string& bytes) {
  AddFile(path, bytes);
}

void WorldAddFolder(const std::string& path) { AddFolder(path); }

void WorldAddProgram(const std::string& path) { AddFile(path); }

std::optional<std::string> WorldFileBytes(const std::string& path) {
  for (const auto& [known, bytes] : Fake().files) {
    if (Folded(known) == Folded(path)) return bytes;
  }
  return std::nullopt;
}

bool WorldIsFolder(const std::string& path) {
  const std::string folder = Folded(path);
  for (const std::string& known : Fake().folders) {
    const std::string entry = Folded(known);
    if (entry == folder || Below(entry, folder)) return true;
  }
  for (const auto& [known, bytes] : Fake().files) {
    if (Below(Folded(known), folder)) return true;
  }
  return false;
}

std::string WorldShortName(const std::string& path) {
  // The classic form: six characters of the name without blanks and dots,
  // "~1", and three of the extension, in capitals.
  const std::string name = path.substr(path.find_last_of('\\') + 1);
  const std::size_t dot = name.find_last_of('.');
  const auto squeeze = [](const std::string& text, std::size_t width) {
    std::string out;
    for (const char c : text) {
      if (c == ' ' || c == '.' || out.size() == width) continue;
      out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return out;
  };
  std::string short_name = squeeze(name.substr(0, dot), 6) + "~1";
  if (dot != std::string::npos) {
    short_name += "." + squeeze(name.substr(dot + 1), 3);
  }
  AddShortName(path, short_name);
  return short_name;
}

void WorldAddFolderLink(const std::string& link, const std::string& target) {
  Fake().links[link] = target;
}

std::string WorldRemoteDrive() { return "R:"; }

std::string WorldMissingDrive() { return "Q:"; }

void WorldWatchStarts() {}

std::size_t WorldNewStarts() { return 0; }

void WorldSetDesktop(DesktopEntry entry, const std::string& value) {
  switch (entry) {
    case DesktopEntry::kString:
    case DesktopEntry::kExpandString:
      Fake().desktop_value = value;
      return;
    case DesktopEntry::kValueMissing:
    case DesktopEntry::kKeyMissing:
      Fake().desktop_value = std::nullopt;
      return;
  }
}

void WorldSetEnvironment(const std::string& name,
                         const std::optional<std::string>& value) {
  if (value) {
    Fake().environment[name] = *value;
  } else {
    Fake().environment.erase(name);
  }
}

void WorldSetUserDword(const std::string& key, const std::string& name,
                       std::uint32_t value) {
  Fake().user_settings[key + "\\" + name] = value;
}

// A string is kept where the fake keeps the registry's strings, so that a
// DWORD query must pass it over.
void WorldSetUserString(const std::string& key, const std::string& name,
                        const std::string& value) {
  Fake().user_registry_strings[key + "\\" + name] = value;
}

void WorldSetUserDwordBytes(const std::string& key, const std::string& name,
                            const std::string& bytes) {
  if (bytes.size() != 4) {
    Fake().user_settings.erase(key + "\\" + name);
    return;
  }
  std::uint32_t value = 0;
  for (std::size_t i = 4; i-- > 0;) {
    value = value << 8 | static_cast<unsigned char>(bytes[i]);
  }
  Fake().user_settings[key + "\\" + name] = value;
}

// The fake holds every file it appends to, whichever way.
void WorldHoldFile(const std::string& /*path*/, bool /*sharing_nothing*/) {
  Fake().files_held_until_ms = UINT64_MAX;
}

void WorldLetGo() { Fake().files_held_until_ms.reset(); }

void WorldUseKoreanCodePage() { Fake().code_page = FakeCodePage::k949; }

void WorldUseJapaneseCodePage() { Fake().code_page = FakeCodePage::k932; }
