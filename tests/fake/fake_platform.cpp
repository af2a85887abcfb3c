#include "fake/fake_platform.h"

#include <iconv.h>
#include <openssl/evp.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "app/box_sink.h"
#include "platform/doctor_platform.h"
#include "platform/platform.h"

// The fake's own operations call one another directly, never through the
// table in use, which may be a layer that records every call.
bool FakeIsLeadByte(unsigned char byte);
std::optional<std::string> FakeFoundEntryName(const std::string& path);

namespace {

FakeWorld g_world;

char Lower(char c) {
  return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

bool SameTextView(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto x = static_cast<unsigned char>(a[i]);
    const auto y = static_cast<unsigned char>(b[i]);
    if (x == y) continue;
    if (x >= 0x80 || y >= 0x80 || Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

bool SameText(const std::string& a, const std::string& b) {
  return SameTextView(a, b);
}

// The text split into characters of the world's code page: a lead byte and
// the byte after it make one character.
std::vector<std::string> Characters(const std::string& text) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool pair = FakeIsLeadByte(static_cast<unsigned char>(text[i])) &&
                      i + 1 < text.size();
    out.push_back(text.substr(i, pair ? 2 : 1));
    if (pair) ++i;
  }
  return out;
}

bool SameCharacter(const std::string& a, const std::string& b) {
  return a.size() == 1 && b.size() == 1 ? Lower(a[0]) == Lower(b[0]) : a == b;
}

// --- Paths, resolved the way the system does it ---------------------------
//
// A full path is "X:\" for a drive's root and "X:\a\b" below it. Entries of
// the world (files, folders) are compared by full path without regard to
// ASCII case; a folder holding an entry exists even when not added itself.

// The first backslash character at or after `from` (which starts a
// character), or the last one: the second byte of a double-byte character
// (a 0x5C under 932) is part of that character, never a separator.
std::size_t FindSeparator(const std::string& text, std::size_t from = 0) {
  for (std::size_t i = from; i < text.size(); ++i) {
    if (FakeIsLeadByte(static_cast<unsigned char>(text[i])) &&
        i + 1 < text.size()) {
      ++i;
    } else if (text[i] == '\\') {
      return i;
    }
  }
  return std::string::npos;
}

std::size_t LastSeparator(const std::string& text) {
  std::size_t last = std::string::npos;
  for (std::size_t at = FindSeparator(text); at != std::string::npos;
       at = FindSeparator(text, at + 1)) {
    last = at;
  }
  return last;
}

bool EndsWithSeparator(const std::string& text) {
  return !text.empty() && LastSeparator(text) == text.size() - 1;
}

std::string Backslashes(std::string path) {
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

bool IsDrivePath(const std::string& path) {
  return path.size() >= 2 && path[1] == ':' &&
         std::isalpha(static_cast<unsigned char>(path[0]));
}

// The full path of `path`: relative to the working directory, "\a" on the
// working directory's drive, "X:a" relative to the working directory when it
// is on drive X (else X's root); "." and ".." and repeated backslashes
// resolved, and dots and blanks at the very end dropped.
std::string FullPath(const std::string& raw) {
  const std::string path = Backslashes(raw);
  if (path.rfind("\\\\", 0) == 0) return path;  // network paths as they are
  const std::string& dir = g_world.working_dir;
  std::string combined;
  if (IsDrivePath(path)) {
    if (path.size() > 2 && path[2] == '\\') {
      combined = path;
    } else if (IsDrivePath(dir) &&
               SameText(dir.substr(0, 2), path.substr(0, 2))) {
      combined = dir + "\\" + path.substr(2);
    } else {
      combined = path.substr(0, 2) + "\\" + path.substr(2);
    }
  } else if (!path.empty() && path[0] == '\\') {
    combined = dir.substr(0, 2) + path;
  } else {
    combined = dir + "\\" + path;
  }
  std::vector<std::string> parts;
  std::size_t at = 2;
  while (at <= combined.size()) {
    std::size_t next = FindSeparator(combined, at);
    if (next == std::string::npos) next = combined.size();
    const std::string part = combined.substr(at, next - at);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    at = next + 1;
  }
  std::string full = combined.substr(0, 2);
  for (const std::string& part : parts) full += "\\" + part;
  while (full.size() > 2 && (full.back() == '.' || full.back() == ' ')) {
    full.pop_back();
  }
  if (full.size() > 2 && EndsWithSeparator(full)) full.pop_back();
  if (full.size() == 2) full += '\\';
  return full;
}

bool IsRoot(const std::string& full) { return full.size() == 3; }

std::string ParentOf(const std::string& full) {
  if (IsRoot(full)) return "";
  const std::size_t slash = LastSeparator(full);
  return slash <= 2 ? full.substr(0, 3) : full.substr(0, slash);
}

// The first name below `folder` on the way to `entry`, or "" when `entry`
// does not lie below `folder`.
std::string ChildTowards(const std::string& entry, const std::string& folder) {
  // The folder, and a backslash after it unless it is a drive's root.
  const std::size_t length = IsRoot(folder) ? folder.size() : folder.size() + 1;
  if (entry.size() <= length ||
      !SameTextView(std::string_view(entry).substr(0, folder.size()), folder) ||
      (!IsRoot(folder) && entry[folder.size()] != '\\')) {
    return "";
  }
  const std::string rest = entry.substr(length);
  return rest.substr(0, FindSeparator(rest));
}

std::vector<std::string> AllEntries() {
  std::vector<std::string> out;
  for (const auto& [path, text] : g_world.files) out.push_back(FullPath(path));
  for (const std::string& folder : g_world.folders) {
    out.push_back(FullPath(folder));
  }
  // A link is an entry of the folder it lies in, like any other.
  for (const auto& [link, target] : g_world.links) {
    out.push_back(FullPath(link));
  }
  return out;
}

bool IsNetworkPath(const std::string& full) {
  return full.rfind("\\\\", 0) == 0;
}

std::string LastName(const std::string& full) {
  return full.substr(LastSeparator(full) + 1);
}

std::string Below(const std::string& folder, const std::string& name) {
  return IsRoot(folder) ? folder + name : folder + "\\" + name;
}

// The name of the entry that `name` finds in `folder`: its own name, as the
// world spells it, when `name` is that name in any letter case or its short
// name; nothing when no entry of the world lies there.
std::optional<std::string> ChildNamed(const std::string& folder,
                                      const std::string& name,
                                      const std::vector<std::string>& entries) {
  for (const auto& [long_path, short_name] : g_world.short_names) {
    const std::string full = FullPath(long_path);
    if (SameText(ParentOf(full), folder) && SameText(short_name, name)) {
      return LastName(full);
    }
  }
  for (const std::string& entry : entries) {
    const std::string child = ChildTowards(entry, folder);
    if (!child.empty() && SameText(child, name)) return child;
  }
  return std::nullopt;
}

std::optional<std::string> ChildNamed(const std::string& folder,
                                      const std::string& name) {
  return ChildNamed(folder, name, AllEntries());
}

// A full path as the system resolves it, name by name: `long_path` with
// every short name expanded and every name as the world spells it; `real`
// the same with links followed, where the entry finally lies; `exists`
// when every name leads to an entry.
struct Resolution {
  std::string long_path;
  std::string real;
  bool exists = true;
};

Resolution Resolve(const std::string& full) {
  if (IsNetworkPath(full)) return {full, full, false};
  Resolution out{full.substr(0, 3), full.substr(0, 3), true};
  const std::vector<std::string> entries = AllEntries();
  std::size_t at = 3;
  while (at < full.size()) {
    std::size_t next = FindSeparator(full, at);
    if (next == std::string::npos) next = full.size();
    const std::string name = full.substr(at, next - at);
    at = next + 1;
    const std::optional<std::string> child =
        out.exists ? ChildNamed(out.real, name, entries) : std::nullopt;
    out.exists = child.has_value();
    out.long_path = Below(out.long_path, child.value_or(name));
    out.real = Below(out.real, child.value_or(name));
    for (const auto& [link, target] : g_world.links) {
      if (SameText(FullPath(link), out.real)) out.real = FullPath(target);
    }
  }
  return out;
}

const std::string* FindFile(const std::string& full) {
  const std::string real = Resolve(full).real;
  for (const auto& [path, text] : g_world.files) {
    if (SameText(FullPath(path), real)) return &text;
  }
  return nullptr;
}

bool IsFolder(const std::string& full) {
  const std::string real = Resolve(full).real;
  for (const std::string& folder : g_world.folders) {
    if (SameText(FullPath(folder), real)) return true;
  }
  const std::vector<std::string> entries = AllEntries();
  return std::any_of(entries.begin(), entries.end(), [&](const std::string& e) {
    return !ChildTowards(e, real).empty();
  });
}

// File name matching as the system's directory search does it: "*" any run
// of characters, "?" exactly one, letter case ignored, and dots and stars
// left over at the end of the mask match nothing ("noext.*" finds "noext").
bool MaskMatch(const std::string& mask_text, const std::string& name_text) {
  const std::vector<std::string> mask = Characters(mask_text);
  const std::vector<std::string> name = Characters(name_text);
  std::size_t m = 0, n = 0, retry = 0;
  std::size_t joker = std::string::npos;
  while (n < name.size() && m < mask.size()) {
    if (mask[m] == "*") {
      while (m < mask.size() && mask[m] == "*") ++m;
      if (m == mask.size()) return true;
      joker = m;
      while (n < name.size() && !SameCharacter(name[n], mask[m])) ++n;
      retry = n;
    } else if (mask[m] == "?") {
      ++m;
      ++n;
    } else if (SameCharacter(mask[m], name[n])) {
      ++m;
      ++n;
      if (m == mask.size()) {
        if (n == name.size()) return true;
        if (joker != std::string::npos) m = joker;
      }
    } else if (joker != std::string::npos) {
      m = joker;
      n = ++retry;
    } else {
      return false;
    }
  }
  while (m < mask.size() && (mask[m] == "." || mask[m] == "*")) ++m;
  return n == name.size() && m == mask.size();
}

// --- INI text, read the way the system reads it ----------------------------

bool IsIniSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' ||
         c == '\r' || c == '\x1a';
}

std::string TrimIni(const std::string& text) {
  std::size_t first = 0, last = text.size();
  while (first < last && IsIniSpace(text[first])) ++first;
  while (last > first && IsIniSpace(text[last - 1])) --last;
  return text.substr(first, last - first);
}

struct IniKey {
  std::string name;
  std::optional<std::string> value;  // nothing for a line without "="
};

struct IniSection {
  std::string name;
  std::vector<IniKey> keys;
};

// Lines end at CR or LF. Lines before the first section belong to a section
// with the empty name. A line "[name]" (up to its last "]") starts a
// section; every other line is a key, so a comment line is a key no caller
// asks for, and a "[" without "]" is a key of the current section.
std::vector<IniSection> ParseIni(std::string text) {
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
  std::vector<IniSection> sections(1);
  bool previous_unnamed = false;
  bool any_key = false;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find_first_of("\r\n", at);
    if (end == std::string::npos) end = text.size();
    const std::string line = TrimIni(text.substr(at, end - at));
    at = end + 1;
    if (line.empty()) continue;
    const std::size_t close = line.rfind(']');
    if (line[0] == '[' && close != std::string::npos) {
      sections.push_back({TrimIni(line.substr(1, close - 1)), {}});
      any_key = false;
      continue;
    }
    IniKey key;
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos) {
      key.name = line;
    } else {
      key.name = TrimIni(line.substr(0, equals));
      key.value = TrimIni(line.substr(equals + 1));
    }
    // A line with no name is kept unless the key before it had none either.
    if (!key.name.empty() || !any_key || !previous_unnamed) {
      previous_unnamed = key.name.empty();
      any_key = true;
      sections.back().keys.push_back(std::move(key));
    }
  }
  return sections;
}

// The first section of the name, and in it the first key of the name; a key
// in a later section of the same name is not seen.
std::optional<std::string> IniLookup(const std::string& text,
                                     const std::string& section,
                                     const std::string& key) {
  const std::string section_name = TrimIni(section);
  const std::string key_name = TrimIni(key);
  for (const IniSection& s : ParseIni(text)) {
    if (!SameText(s.name, section_name)) continue;
    for (const IniKey& k : s.keys) {
      if (SameText(k.name, key_name)) return k.value;
    }
    return std::nullopt;
  }
  return std::nullopt;
}

// A value cut for a buffer of `width` bytes, as the system's ANSI INI reader
// does it. The value is cut to `width` less one characters first; a pair of
// matching quotes around it is dropped, and when the cut kept the closing
// quote's place (the text inside is `width` less one characters long) the
// last character goes with the quote. Then, when the characters need more
// than `width` less one bytes, only the whole characters that fit are kept
// and the count is `width` less one all the same.
std::size_t CutIniValue(const std::string& raw, std::size_t width,
                        std::string& value) {
  std::vector<std::string> chars = Characters(raw);
  bool quoted = false;
  if (!chars.empty() && (chars[0] == "\"" || chars[0] == "'") &&
      chars.size() > 1 && chars.back() == chars[0]) {
    quoted = true;
    chars.erase(chars.begin());
  }
  const std::size_t whole = chars.size();
  if (chars.size() > width - 1) chars.resize(width - 1);
  if (quoted && width >= whole && !chars.empty()) chars.pop_back();
  value.clear();
  for (const std::string& c : chars) {
    if (value.size() + c.size() > width - 1) {
      return width - 1;
    }
    value += c;
  }
  return value.size();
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
void ResetFake() {
  g_world = FakeWorld{};
  UsePlatform(FakePlatform());
  UseDoctorPlatform(FakeDoctorPlatform());
}

OutcomeSink TestSink() {
  return OutcomeSink{[](void* /*context*/, const Outcome& outcome) {
                       Report(BoxSink(), outcome);
                       g_world.outcomes.push_back(outcome);
                     },
                     nullptr};
}

void AddFile(const std::string& path, const std::string& text) {
  g_world.files[path] = text;
}
void AddFolder(const std::string& path) { g_world.folders.push_back(path); }
void AddShortName(const std::string& long_path, const std::string& short_name) {
  g_world.short_names[long_path] = short_name;
}

std::string ResolvedPath(const std::string& path) { return FullPath(path); }

std::vector<FakeEvent> EventsOf(EventKind kind) {
  std::vector<FakeEvent> out;
  for (const FakeEvent& e : g_world.events) {
    if (e.kind == kind) out.push_back(e);
  }
  return out;
}

// The platform operations, acting on the fake world.

void FakeInitialiseProcess() { g_world.events.push_back(Initialise()); }

std::optional<std::string> FakeSystemDrivePrefix() {
  if (!g_world.windows_directory || g_world.windows_directory->size() < 2) {
    return std::nullopt;
  }
  return g_world.windows_directory->substr(0, 2);
}

std::optional<std::string> FakeDesktopFolder() {
  g_world.queries.push_back("desktop");
  // The value and its terminator must fit the buffer, or it can't be read.
  if (!g_world.desktop_value ||
      g_world.desktop_value->size() > kDesktopValueWidth - 1) {
    return std::nullopt;
  }
  std::string folder = *g_world.desktop_value;
  const std::vector<std::string> chars = Characters(folder);
  if (!chars.empty() && chars.back() == "\\") folder.pop_back();
  return folder;
}

namespace {

std::size_t ReadIniValue(const std::string& section, const std::string& key,
                         std::size_t width, const std::string& path,
                         std::string& value) {
  value.clear();
  // A bare file name means a file in the Windows folder.
  const bool bare =
      path.find_first_of("\\/") == std::string::npos && !IsDrivePath(path);
  const std::string full =
      bare ? FullPath(g_world.windows_directory.value_or("C:\\WINDOWS") + "\\" +
                      path)
           : FullPath(path);
  const std::string* text = FindFile(full);
  if (text == nullptr || width == 0) return 0;
  const auto found = IniLookup(*text, section, key);
  if (!found) return 0;
  return CutIniValue(*found, width, value);
}

std::optional<std::string> FindEntry(const std::string& path);

}  // namespace

std::size_t FakeReadIniString(const std::string& section,
                              const std::string& key, std::size_t width,
                              const std::string& path, std::string& value) {
  g_world.queries.push_back("ini " + section + "/" + key + " " + path);
  const std::size_t count = ReadIniValue(section, key, width, path, value);
  return count;
}

bool FakeFileExists(const std::string& path) {
  return FakeFoundEntryName(path).has_value();
}

std::optional<std::string> FakeFoundEntryName(const std::string& path) {
  g_world.queries.push_back("find " + path);
  std::optional<std::string> found = FindEntry(path);
  return found;
}

std::optional<std::string> FakeLongPathName(const std::string& path) {
  g_world.queries.push_back("long " + path);
  if (path.empty()) return std::nullopt;
  const std::string full = FullPath(path);
  const Resolution resolved = Resolve(full);
  std::string long_path = resolved.exists ? resolved.long_path : full;
  // As the system does, a separator at the end stays.
  const std::string written = Backslashes(path);
  if (EndsWithSeparator(written) && !EndsWithSeparator(long_path)) {
    long_path += '\\';
  }
  return long_path;
}

std::optional<std::string> FakeFinalPathName(const std::string& path) {
  g_world.queries.push_back("final " + path);
  if (path.empty()) return std::nullopt;
  const Resolution resolved = Resolve(FullPath(path));
  if (!resolved.exists) return std::nullopt;
  return resolved.real;
}

std::optional<std::string> FakeProfilesFolder() {
  g_world.queries.push_back("profiles");
  return g_world.profiles_folder;
}

std::optional<std::string> FakeUserFolderPath(UserFolder folder) {
  switch (folder) {
    case UserFolder::kDownloads:
      g_world.queries.push_back("downloads");
      return g_world.downloads_folder;
    case UserFolder::kDocuments:
      g_world.queries.push_back("documents");
      return g_world.documents_folder;
  }
  return std::nullopt;
}

namespace {

std::optional<std::string> FindEntry(const std::string& path) {
  // A path that ends in a backslash, or a drive alone, names no entry.
  const std::string written = Backslashes(path);
  if (written.empty() || EndsWithSeparator(written) ||
      (written.size() == 2 && IsDrivePath(written))) {
    return std::nullopt;
  }
  const std::string full = FullPath(path);
  if (IsRoot(full)) return std::nullopt;
  const std::string folder = ParentOf(full);
  const std::string name = LastName(full);
  if (name.find_first_of("*?") == std::string::npos) {
    if (FindFile(full) == nullptr && !IsFolder(full)) return std::nullopt;
    return ChildNamed(Resolve(folder).real, name).value_or(name);
  }
  if (!IsFolder(folder)) return std::nullopt;
  const std::string real_folder = Resolve(folder).real;
  // Every folder but a drive's root lists "." and "..".
  std::vector<std::string> names;
  if (!IsRoot(real_folder)) names = {".", ".."};
  for (const std::string& entry : AllEntries()) {
    const std::string child = ChildTowards(entry, real_folder);
    if (!child.empty()) names.push_back(child);
  }
  for (const std::string& n : names) {
    if (MaskMatch(name, n)) return n;
  }
  return std::nullopt;
}

}  // namespace

bool FakeSetWorkingDirectory(const std::string& path) {
  g_world.events.push_back(SetDir(path));
  const std::string full = path.empty() ? "" : FullPath(path);
  const bool made = !path.empty() && IsFolder(full);
  if (made) g_world.working_dir = full;
  return made;
}

bool FakeLaunchProgram(const std::string& program,
                       const std::string& parameters) {
  g_world.events.push_back(Launch(program, parameters, g_world.working_dir));
  // The shell would open a folder in a file-manager window.
  const std::string full = FullPath(program);
  if (FindFile(full) == nullptr && IsFolder(full)) return false;
  if (g_world.launch_results.empty()) {
    return !g_world.launch_needs_program ||
           FindFile(FullPath(program)) != nullptr;
  }
  const bool result = g_world.launch_results.front();
  g_world.launch_results.pop_front();
  return result;
}

void FakeShowMessage(const std::string& text, const std::string& caption) {
  g_world.events.push_back(Message(text, caption));
}

void FakePauseMs(unsigned milliseconds) {
  g_world.events.push_back(Pause(milliseconds));
}

bool FakeIsLeadByte(unsigned char byte) {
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

namespace {

// Byte pairs that a double-byte code page maps: leads `lead_first` to
// `lead_last`, each with trails `trail_first` to `trail_last`. Read off the
// system's tables (every lead byte with every byte after it); the platform
// contract compares the two, pair by pair.
struct PairRange {
  unsigned char lead_first, lead_last, trail_first, trail_last;
};

// clang-format off
constexpr PairRange k949Pairs[] = {
    {0x81, 0xA1, 0x41, 0x5A},
    {0x81, 0xA1, 0x61, 0x7A},
    {0x81, 0xA1, 0x81, 0xFE},
    {0xA2, 0xA2, 0x41, 0x5A},
    {0xA2, 0xA2, 0x61, 0x7A},
    {0xA2, 0xA2, 0x81, 0xE7},
    {0xA3, 0xA4, 0x41, 0x5A},
    {0xA3, 0xA4, 0x61, 0x7A},
    {0xA3, 0xA4, 0x81, 0xFE},
    {0xA5, 0xA5, 0x41, 0x5A},
    {0xA5, 0xA5, 0x61, 0x7A},
    {0xA5, 0xA5, 0x81, 0xAA},
    {0xA5, 0xA5, 0xB0, 0xB9},
    {0xA5, 0xA5, 0xC1, 0xD8},
    {0xA5, 0xA5, 0xE1, 0xF8},
    {0xA6, 0xA6, 0x41, 0x5A},
    {0xA6, 0xA6, 0x61, 0x7A},
    {0xA6, 0xA6, 0x81, 0xE4},
    {0xA7, 0xA7, 0x41, 0x5A},
    {0xA7, 0xA7, 0x61, 0x7A},
    {0xA7, 0xA7, 0x81, 0xEF},
    {0xA8, 0xA8, 0x41, 0x5A},
    {0xA8, 0xA8, 0x61, 0x7A},
    {0xA8, 0xA8, 0x81, 0xA4},
    {0xA8, 0xA8, 0xA6, 0xA6},
    {0xA8, 0xA8, 0xA8, 0xAF},
    {0xA8, 0xA8, 0xB1, 0xFE},
    {0xA9, 0xA9, 0x41, 0x5A},
    {0xA9, 0xA9, 0x61, 0x7A},
    {0xA9, 0xA9, 0x81, 0xFE},
    {0xAA, 0xAA, 0x41, 0x5A},
    {0xAA, 0xAA, 0x61, 0x7A},
    {0xAA, 0xAA, 0x81, 0xF3},
    {0xAB, 0xAB, 0x41, 0x5A},
    {0xAB, 0xAB, 0x61, 0x7A},
    {0xAB, 0xAB, 0x81, 0xF6},
    {0xAC, 0xAC, 0x41, 0x5A},
    {0xAC, 0xAC, 0x61, 0x7A},
    {0xAC, 0xAC, 0x81, 0xC1},
    {0xAC, 0xAC, 0xD1, 0xF1},
    {0xAD, 0xAF, 0x41, 0x5A},
    {0xAD, 0xAF, 0x61, 0x7A},
    {0xAD, 0xAF, 0x81, 0xA0},
    {0xB0, 0xC5, 0x41, 0x5A},
    {0xB0, 0xC5, 0x61, 0x7A},
    {0xB0, 0xC5, 0x81, 0xFE},
    {0xC6, 0xC6, 0x41, 0x52},
    {0xC6, 0xC6, 0xA1, 0xFE},
    {0xC7, 0xFE, 0xA1, 0xFE},
};

constexpr PairRange k932Pairs[] = {
    {0x81, 0x81, 0x40, 0x7E},
    {0x81, 0x81, 0x80, 0xAC},
    {0x81, 0x81, 0xB8, 0xBF},
    {0x81, 0x81, 0xC8, 0xCE},
    {0x81, 0x81, 0xDA, 0xE8},
    {0x81, 0x81, 0xF0, 0xF7},
    {0x81, 0x81, 0xFC, 0xFC},
    {0x82, 0x82, 0x4F, 0x58},
    {0x82, 0x82, 0x60, 0x79},
    {0x82, 0x82, 0x81, 0x9A},
    {0x82, 0x82, 0x9F, 0xF1},
    {0x83, 0x83, 0x40, 0x7E},
    {0x83, 0x83, 0x80, 0x96},
    {0x83, 0x83, 0x9F, 0xB6},
    {0x83, 0x83, 0xBF, 0xD6},
    {0x84, 0x84, 0x40, 0x60},
    {0x84, 0x84, 0x70, 0x7E},
    {0x84, 0x84, 0x80, 0x91},
    {0x84, 0x84, 0x9F, 0xBE},
    {0x87, 0x87, 0x40, 0x5D},
    {0x87, 0x87, 0x5F, 0x75},
    {0x87, 0x87, 0x7E, 0x7E},
    {0x87, 0x87, 0x80, 0x9C},
    {0x88, 0x88, 0x9F, 0xFC},
    {0x89, 0x97, 0x40, 0x7E},
    {0x89, 0x97, 0x80, 0xFC},
    {0x98, 0x98, 0x40, 0x72},
    {0x98, 0x98, 0x9F, 0xFC},
    {0x99, 0x9F, 0x40, 0x7E},
    {0x99, 0x9F, 0x80, 0xFC},
    {0xE0, 0xE9, 0x40, 0x7E},
    {0xE0, 0xE9, 0x80, 0xFC},
    {0xEA, 0xEA, 0x40, 0x7E},
    {0xEA, 0xEA, 0x80, 0xA4},
    {0xED, 0xED, 0x40, 0x7E},
    {0xED, 0xED, 0x80, 0xFC},
    {0xEE, 0xEE, 0x40, 0x7E},
    {0xEE, 0xEE, 0x80, 0xEC},
    {0xEE, 0xEE, 0xEF, 0xFC},
    {0xF0, 0xFB, 0x40, 0x7E},
    {0xF0, 0xFB, 0x80, 0xFC},
    {0xFC, 0xFC, 0x40, 0x4B},
};
// clang-format on

bool PairMapped(std::span<const PairRange> table, unsigned char lead,
                unsigned char trail) {
  return std::any_of(table.begin(), table.end(), [&](const PairRange& r) {
    return lead >= r.lead_first && lead <= r.lead_last &&
           trail >= r.trail_first && trail <= r.trail_last;
  });
}

// A byte that is a character of its own: ASCII and 0x80 in both code pages,
// and the half-width katakana 0xA1 to 0xDF in 932.
bool SingleMapped(unsigned char byte) {
  switch (g_world.code_page) {
    case FakeCodePage::kSingleByte:
      return true;
    case FakeCodePage::k949:
      return byte <= 0x80;
    case FakeCodePage::k932:
      return byte <= 0x80 || (byte >= 0xA1 && byte <= 0xDF);
  }
  return false;
}

}  // namespace

bool FakeIsValidAnsiText(const std::string& text) {
  const std::span<const PairRange> table =
      g_world.code_page == FakeCodePage::k932
          ? std::span<const PairRange>(k932Pairs)
          : std::span<const PairRange>(k949Pairs);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (FakeIsLeadByte(byte)) {
      if (i + 1 == text.size() ||
          !PairMapped(table, byte, static_cast<unsigned char>(text[i + 1]))) {
        return false;
      }
      ++i;
    } else if (!SingleMapped(byte)) {
      return false;
    }
  }
  return true;
}

std::optional<SchemeRegistration> FakeReadSchemeRegistration() {
  return g_world.scheme;
}

std::optional<ProgramIdentity> FakeReadProgramIdentity(
    const std::string& path) {
  for (const auto& [known, identity] : g_world.program_identities) {
    if (SameText(FullPath(known), FullPath(path))) return identity;
  }
  return std::nullopt;
}

std::string FakeToUtf8(const std::string& text, unsigned code_page) {
  const char* from = "ISO-8859-1";
  const FakeCodePage page = code_page == 949   ? FakeCodePage::k949
                            : code_page == 932 ? FakeCodePage::k932
                            : code_page == 0   ? g_world.code_page
                                               : FakeCodePage::kSingleByte;
  if (page == FakeCodePage::k949) from = "CP949";
  if (page == FakeCodePage::k932) from = "CP932";
  iconv_t converter = iconv_open("UTF-8", from);
  if (converter == reinterpret_cast<iconv_t>(-1)) return text;
  std::string out;
  std::string in = text;
  char* in_ptr = in.data();
  std::size_t in_left = in.size();
  while (in_left > 0) {
    char buffer[256];
    char* out_ptr = buffer;
    std::size_t out_left = sizeof buffer;
    const std::size_t result =
        iconv(converter, &in_ptr, &in_left, &out_ptr, &out_left);
    out.append(buffer, sizeof buffer - out_left);
    if (result == static_cast<std::size_t>(-1) && errno != E2BIG) {
      out += "\xEF\xBF\xBD";  // U+FFFD for a byte the code page lacks
      ++in_ptr;
      --in_left;
    }
  }
  iconv_close(converter);
  return out;
}

void FakeWriteOutput(const std::string& utf8) { g_world.output += utf8; }

ConsoleFacts FakeConsoleFacts() { return g_world.console; }

void FakeWaitForEnter() { ++g_world.enter_waits; }

std::optional<std::string> FakeWorkingDirectory() {
  return g_world.working_dir;
}

namespace {

// The world's file at the full path `full`, made when `make` and missing;
// nullptr when it is missing, or its folder is, or writing there fails.
std::string* WritableFile(const std::string& full, bool make) {
  for (auto& [path, text] : g_world.files) {
    if (SameText(FullPath(path), full)) return &text;
  }
  if (!make || !IsFolder(ParentOf(full))) return nullptr;
  return &g_world.files[full];
}

bool IsWritable(const std::string& full) {
  if (g_world.writes_fail) return false;
  for (const std::string& folder : g_world.read_only_folders) {
    const std::string locked = FullPath(folder);
    if (SameText(full, locked) ||
        SameText(full.substr(0, locked.size() + 1), locked + "\\")) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::optional<std::string> FakeEnvironmentValue(const std::string& name) {
  for (const auto& [known, value] : g_world.environment) {
    if (SameText(known, name)) return value;
  }
  return std::nullopt;
}

std::optional<std::uint32_t> FakeUserSetting(const std::string& key,
                                             const std::string& name) {
  for (const auto& [known, value] : g_world.user_settings) {
    if (SameText(known, key + "\\" + name)) return value;
  }
  return std::nullopt;
}

bool FakeMakeFolder(const std::string& path) {
  const std::string full = FullPath(path);
  if (IsFolder(full)) return true;
  if (!IsWritable(full) || !IsFolder(ParentOf(full)) ||
      FindFile(full) != nullptr) {
    return false;
  }
  g_world.folders.push_back(full);
  return true;
}

std::optional<std::uint64_t> FakeFileSize(const std::string& path) {
  const std::string* text = FindFile(FullPath(path));
  if (text == nullptr) return std::nullopt;
  return text->size();
}

std::optional<char> FakeLastFileByte(const std::string& path) {
  const std::string* text = FindFile(FullPath(path));
  if (text == nullptr || text->empty()) return std::nullopt;
  return text->back();
}

bool FakeMoveFileOver(const std::string& from, const std::string& to) {
  const std::string source = FullPath(from);
  const std::string target = FullPath(to);
  if (!IsWritable(source) || !IsWritable(target)) return false;
  std::string* text = WritableFile(source, false);
  // A folder in the target's place is not replaced.
  if (text == nullptr || !IsFolder(ParentOf(target)) || IsFolder(target)) {
    return false;
  }
  const std::string moved = *text;
  std::erase_if(g_world.files, [&](const auto& entry) {
    return SameText(FullPath(entry.first), source) ||
           SameText(FullPath(entry.first), target);
  });
  g_world.files[target] = moved;
  return true;
}

namespace {

// Waits, on the fake clock, for what is held until `held_until` (nothing:
// nothing is held) and at most until `deadline`: true when it was let go
// in time.
bool FakeWaitUntil(std::optional<std::uint64_t> held_until,
                   std::uint64_t deadline) {
  if (!held_until || g_world.clock_ms >= *held_until) return true;
  const bool in_time = deadline >= *held_until;
  g_world.clock_ms =
      std::max(g_world.clock_ms, in_time ? *held_until : deadline);
  return in_time;
}

}  // namespace

bool FakeAppendToFile(const std::string& path, const std::string& bytes,
                      std::uint64_t limit_bytes, std::uint64_t deadline_ms) {
  const std::string full = FullPath(path);
  // A folder in the file's place is not written to.
  if (!IsWritable(full) || IsFolder(full)) return false;
  if (!FakeWaitUntil(g_world.files_held_until_ms, deadline_ms)) return false;
  std::string* text = WritableFile(full, true);
  if (text == nullptr || text->size() + bytes.size() > limit_bytes) {
    return false;
  }
  *text += bytes;
  return true;
}

std::optional<LocalTime> FakeLocalTime() { return g_world.local_time; }

// One process: a lock is always free, unless the world says it is held.

std::uintptr_t FakeAcquireLock(const std::string& name,
                               std::uint64_t deadline_ms) {
  g_world.queries.push_back("lock " + name + " by " +
                            std::to_string(deadline_ms));
  if (g_world.lock_held_elsewhere) {
    g_world.clock_ms = std::max(g_world.clock_ms, deadline_ms);
    return 0;
  }
  g_world.locks_taken.push_back(name);
  return g_world.locks_taken.size();
}

void FakeReleaseLock(std::uintptr_t token) {
  if (token == 0 || token > g_world.locks_taken.size()) return;
  g_world.queries.push_back("unlock " + g_world.locks_taken[token - 1]);
}

std::uint64_t FakeClockMs() { return g_world.clock_ms; }
bool FakeIsRemoteDrive(const std::string& drive) {
  g_world.queries.push_back("remote " + drive);
  if (drive.size() != 2 || drive[1] != ':') return false;
  return std::any_of(
      g_world.remote_drives.begin(), g_world.remote_drives.end(),
      [&](const std::string& remote) { return SameText(remote, drive); });
}

std::optional<std::string> FakeShellOpenCommand() {
  return g_world.shell_open_command;
}

std::optional<std::string> FakeRegistryString(bool machine,
                                              const std::string& key,
                                              const std::string& name) {
  for (const auto& [known, value] : machine ? g_world.machine_registry_strings
                                            : g_world.user_registry_strings) {
    if (SameText(known, key + "\\" + name)) return value;
  }
  return std::nullopt;
}

std::optional<std::string> FakeUserProfileFolder() {
  return g_world.user_profile_folder;
}

namespace {

bool IsUnreadable(const std::string& full) {
  return std::any_of(
      g_world.unreadable_files.begin(), g_world.unreadable_files.end(),
      [&](const std::string& path) { return SameText(FullPath(path), full); });
}

}  // namespace

std::optional<std::string> FakeReadFileEnd(const std::string& path,
                                           std::size_t max_bytes) {
  const std::string full = FullPath(path);
  const std::string* text = FindFile(full);
  if (text == nullptr || IsUnreadable(full)) return std::nullopt;
  return text->size() > max_bytes ? text->substr(text->size() - max_bytes)
                                  : *text;
}

std::optional<std::string> FakeReadFileStart(const std::string& path,
                                             std::size_t max_bytes) {
  const std::string full = FullPath(path);
  const std::string* text = FindFile(full);
  if (text == nullptr || IsUnreadable(full)) return std::nullopt;
  return text->substr(0, max_bytes);
}

// The host's libcrypto stands for the system's cryptography.
std::optional<Sha256Digest> FakeSha256(const std::string& bytes) {
  Sha256Digest digest{};
  unsigned int length = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length,
                 EVP_sha256(), nullptr) != 1 ||
      length != digest.size()) {
    return std::nullopt;
  }
  return digest;
}

std::optional<std::string> FakeProgramSigner(const std::string& path) {
  const std::string full = FullPath(path);
  if (FindFile(full) == nullptr) return std::nullopt;
  for (const auto& [known, signer] : g_world.program_signers) {
    if (SameText(FullPath(known), full)) return signer;
  }
  return std::nullopt;
}

namespace {

constexpr PlatformOps kFakePlatform = {
    .initialise_process = FakeInitialiseProcess,
    .system_drive_prefix = FakeSystemDrivePrefix,
    .desktop_folder = FakeDesktopFolder,
    .read_ini_string = FakeReadIniString,
    .file_exists = FakeFileExists,
    .found_entry_name = FakeFoundEntryName,
    .long_path_name = FakeLongPathName,
    .final_path_name = FakeFinalPathName,
    .profiles_folder = FakeProfilesFolder,
    .user_folder_path = FakeUserFolderPath,
    .set_working_directory = FakeSetWorkingDirectory,
    .working_directory = FakeWorkingDirectory,
    .launch_program = FakeLaunchProgram,
    .show_message = FakeShowMessage,
    .pause_ms = FakePauseMs,
    .is_lead_byte = FakeIsLeadByte,
    .is_valid_ansi_text = FakeIsValidAnsiText,
    .environment_value = FakeEnvironmentValue,
    .user_setting = FakeUserSetting,
    .make_folder = FakeMakeFolder,
    .file_size = FakeFileSize,
    .last_file_byte = FakeLastFileByte,
    .move_file_over = FakeMoveFileOver,
    .append_to_file = FakeAppendToFile,
    .local_time = FakeLocalTime,
    .acquire_lock = FakeAcquireLock,
    .release_lock = FakeReleaseLock,
    .clock_ms = FakeClockMs,
    .is_remote_drive = FakeIsRemoteDrive,
};

constexpr DoctorPlatformOps kFakeDoctorPlatform = {
    .read_scheme_registration = FakeReadSchemeRegistration,
    .shell_open_command = FakeShellOpenCommand,
    .registry_string = FakeRegistryString,
    .read_program_identity = FakeReadProgramIdentity,
    .read_file_start = FakeReadFileStart,
    .sha256 = FakeSha256,
    .program_signer = FakeProgramSigner,
    .user_profile_folder = FakeUserProfileFolder,
    .read_file_end = FakeReadFileEnd,
    .to_utf8 = FakeToUtf8,
    .write_output = FakeWriteOutput,
    .console_facts = FakeConsoleFacts,
    .wait_for_enter = FakeWaitForEnter,
};

// Installed before any test runs, and again by every ResetFake.
const bool kInstalled = [] {
  UsePlatform(kFakePlatform);
  UseDoctorPlatform(kFakeDoctorPlatform);
  return true;
}();

}  // namespace

const PlatformOps& FakePlatform() { return kFakePlatform; }
const DoctorPlatformOps& FakeDoctorPlatform() { return kFakeDoctorPlatform; }
