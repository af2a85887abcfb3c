#include "fake/fake_platform.h"

#include <algorithm>
#include <cctype>
#include <sstream>

#include "platform/platform.h"

namespace {

FakeWorld g_world;

char Lower(char c) {
  return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

std::string LowerAscii(std::string text) {
  for (char& c : text) {
    if (static_cast<unsigned char>(c) < 0x80) c = Lower(c);
  }
  return text;
}

bool SameText(const std::string& a, const std::string& b) {
  return LowerAscii(a) == LowerAscii(b);
}

// An absolute path starts with a drive letter and a colon; anything else is
// taken from the working directory.
std::string Resolve(const std::string& path) {
  if (path.size() >= 2 && path[1] == ':') return path;
  std::string base = g_world.working_dir;
  if (!base.empty() && base.back() != '\\') base += '\\';
  return base + path;
}

void SplitPath(const std::string& path, std::string& directory,
               std::string& name) {
  const std::size_t slash = path.find_last_of("\\/");
  if (slash == std::string::npos) {
    directory.clear();
    name = path;
  } else {
    directory = path.substr(0, slash);
    name = path.substr(slash + 1);
  }
}

// "*" matches any run of characters, "?" any one; case does not count.
bool WildcardMatch(const std::string& pattern, const std::string& name) {
  std::size_t p = 0, n = 0, star = std::string::npos, resume = 0;
  while (n < name.size()) {
    if (p < pattern.size() &&
        (pattern[p] == '?' || Lower(pattern[p]) == Lower(name[n]))) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = n;
    } else if (star != std::string::npos) {
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

const std::string* FindFile(const std::string& full_path) {
  for (const auto& [path, text] : g_world.files) {
    if (SameText(path, full_path)) return &text;
  }
  return nullptr;
}

bool IsFolder(const std::string& full_path) {
  return std::any_of(g_world.folders.begin(), g_world.folders.end(),
                     [&](const std::string& f) { return SameText(f, full_path); });
}

std::string Trim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  const auto last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

// INI reading as the system does it: section and key names without regard to
// case, white space around names and values dropped, and one pair of matching
// quotes around a value removed.
std::optional<std::string> IniLookup(const std::string& text,
                                     const std::string& section,
                                     const std::string& key) {
  std::istringstream lines(text);
  std::string line;
  bool in_section = false;
  while (std::getline(lines, line)) {
    const std::string trimmed = Trim(line);
    if (trimmed.empty() || trimmed[0] == ';') continue;
    if (trimmed[0] == '[') {
      const auto close = trimmed.find(']');
      in_section = close != std::string::npos &&
                   SameText(Trim(trimmed.substr(1, close - 1)), section);
      continue;
    }
    if (!in_section) continue;
    const auto equals = trimmed.find('=');
    if (equals == std::string::npos) continue;
    if (!SameText(Trim(trimmed.substr(0, equals)), key)) continue;
    std::string value = Trim(trimmed.substr(equals + 1));
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
      value = value.substr(1, value.size() - 2);
    }
    return value;
  }
  return std::nullopt;
}

}  // namespace

FakeEvent Message(std::string text, std::string caption) {
  return {EventKind::kMessage, std::move(text), std::move(caption), "", 0};
}
FakeEvent Launch(std::string program, std::string parameters,
                 std::string working_dir) {
  return {EventKind::kLaunch, std::move(program), std::move(parameters),
          std::move(working_dir), 0};
}
FakeEvent Pause(unsigned milliseconds) {
  return {EventKind::kPause, "", "", "", milliseconds};
}
FakeEvent SetDir(std::string directory) {
  return {EventKind::kSetDir, std::move(directory), "", "", 0};
}
FakeEvent Initialise() { return {EventKind::kInitialise, "", "", "", 0}; }

std::string Describe(const FakeEvent& event) {
  switch (event.kind) {
    case EventKind::kInitialise:
      return "initialise";
    case EventKind::kMessage:
      return "message text=\"" + event.first + "\" caption=\"" + event.second +
             "\"";
    case EventKind::kLaunch:
      return "launch \"" + event.first + "\" params=\"" + event.second +
             "\" dir=\"" + event.third + "\"";
    case EventKind::kPause:
      return "pause " + std::to_string(event.milliseconds);
    case EventKind::kSetDir:
      return "set dir \"" + event.first + "\"";
  }
  return "?";
}

std::string Describe(const std::vector<FakeEvent>& events) {
  std::string out;
  for (const FakeEvent& e : events) out += "  " + Describe(e) + "\n";
  return out.empty() ? "  (none)\n" : out;
}

FakeWorld& Fake() { return g_world; }
void ResetFake() { g_world = FakeWorld{}; }

void AddFile(const std::string& path, const std::string& text) {
  g_world.files[path] = text;
}
void AddFolder(const std::string& path) { g_world.folders.push_back(path); }

std::vector<FakeEvent> EventsOf(EventKind kind) {
  std::vector<FakeEvent> out;
  for (const FakeEvent& e : g_world.events) {
    if (e.kind == kind) out.push_back(e);
  }
  return out;
}

// The platform operations, acting on the fake world.

void InitialiseProcess() { g_world.events.push_back(Initialise()); }

std::optional<std::string> SystemDrivePrefix() {
  if (!g_world.windows_directory || g_world.windows_directory->size() < 2) {
    return std::nullopt;
  }
  return g_world.windows_directory->substr(0, 2);
}

std::optional<std::string> DesktopFolder() {
  g_world.queries.push_back("desktop");
  if (!g_world.desktop_value) return std::nullopt;
  std::string folder = g_world.desktop_value->substr(
      0, std::min(g_world.desktop_value->size(), kDesktopValueWidth - 1));
  if (!folder.empty() && folder.back() == '\\') folder.pop_back();
  return folder;
}

std::size_t ReadIniString(const std::string& section, const std::string& key,
                          std::size_t width, const std::string& path,
                          std::string& value) {
  g_world.queries.push_back("ini " + section + "/" + key + " " + path);
  value.clear();
  const std::string* text = FindFile(Resolve(path));
  if (text == nullptr || width == 0) return 0;
  const auto found = IniLookup(*text, section, key);
  if (!found) return 0;
  value = found->substr(0, std::min(found->size(), width - 1));
  return value.size();
}

bool FileExists(const std::string& path) {
  g_world.queries.push_back("find " + path);
  const std::string full = Resolve(path);
  std::string directory, name;
  SplitPath(full, directory, name);
  if (name.empty()) return false;
  if (name.find_first_of("*?") == std::string::npos) {
    return FindFile(full) != nullptr || IsFolder(full);
  }
  auto matches = [&](const std::string& entry) {
    std::string entry_dir, entry_name;
    SplitPath(entry, entry_dir, entry_name);
    return SameText(entry_dir, directory) && WildcardMatch(name, entry_name);
  };
  for (const auto& [file, text] : g_world.files) {
    if (matches(file)) return true;
  }
  return std::any_of(g_world.folders.begin(), g_world.folders.end(), matches);
}

void SetWorkingDirectory(const std::string& path) {
  g_world.events.push_back(SetDir(path));
  const std::string full = Resolve(path);
  if (IsFolder(full)) g_world.working_dir = full;
}

bool LaunchProgram(const std::string& program, const std::string& parameters) {
  g_world.events.push_back(Launch(program, parameters, g_world.working_dir));
  if (g_world.launch_results.empty()) return true;
  const bool result = g_world.launch_results.front();
  g_world.launch_results.pop_front();
  return result;
}

void ShowMessage(const std::string& text, const std::string& caption) {
  g_world.events.push_back(Message(text, caption));
}

void PauseMs(unsigned milliseconds) {
  g_world.events.push_back(Pause(milliseconds));
}

bool IsLeadByte(unsigned char byte) {
  switch (g_world.code_page) {
    case FakeCodePage::kSingleByte:
      return false;
    case FakeCodePage::k949:
      return byte >= 0x81 && byte <= 0xFE;
    case FakeCodePage::k932:
      return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
  }
  return false;
}
