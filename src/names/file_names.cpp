#include "names/file_names.h"

#include <string_view>

#include "text/ansi_text.h"

namespace {

constexpr std::string_view kRefusedCharacters = ":*?\"<>|";
constexpr unsigned char kFirstPrintable = 0x20;

// Names the system takes for a device wherever they stand, with any
// extension after them ("nul.url" is the device NUL).
constexpr std::string_view kDeviceNames[] = {"CON", "PRN",    "AUX",
                                             "NUL", "CONIN$", "CONOUT$"};
// "COM" and "LPT" with one digit; the system also takes the superscript
// digits, which are these pairs in code page 949 and these single bytes in
// the Western single-byte code page (1252).
constexpr std::string_view kNumberedDevices[] = {"COM", "LPT"};
constexpr std::string_view kSuperscriptDigits[] = {
    "\xA9\xF6", "\xA9\xF7", "\xA9\xF8", "\xB9", "\xB2", "\xB3"};

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Calls `name` with each name between separators, in order ("\a\b" gives
// "", "a", "b"), a separator found only as a character of its own; stops at
// the first for which it returns false, and tells whether it got so far.
template <typename Visit>
bool EachComponent(std::string_view path, Visit name) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < path.size();) {
    const std::size_t length = CharacterLength(path, i);
    if (length == 1 && IsSeparator(path[i])) {
      if (!name(path.substr(start, i - start), false)) return false;
      start = i + 1;
    }
    i += length;
  }
  return name(path.substr(start), true);
}

// True when `name` before its first dot, blanks at the end of that part
// dropped, is a device name in any letter case.
bool IsDeviceName(std::string_view name) {
  std::string_view base = name.substr(0, name.find('.'));
  while (!base.empty() && base.back() == ' ') base.remove_suffix(1);
  for (const std::string_view device : kDeviceNames) {
    if (IsSameAsciiWord(base, device)) return true;
  }
  if (base.size() < 4) return false;
  for (const std::string_view prefix : kNumberedDevices) {
    if (!IsSameAsciiWord(base.substr(0, 3), prefix)) continue;
    const std::string_view number = base.substr(3);
    if (number.size() == 1 && number[0] >= '0' && number[0] <= '9') {
      return true;
    }
    for (const std::string_view digit : kSuperscriptDigits) {
      if (number == digit) return true;
    }
  }
  return false;
}

// One name: no character refused, none last that the file system drops,
// and no device.
bool IsPlainNameView(std::string_view name) {
  if (name.empty()) return false;
  bool last_dropped = false;
  for (std::size_t i = 0; i < name.size();) {
    const std::size_t length = CharacterLength(name, i);
    last_dropped = false;
    if (length == 1) {
      const char c = name[i];
      if (static_cast<unsigned char>(c) < kFirstPrintable || IsSeparator(c) ||
          kRefusedCharacters.find(c) != std::string_view::npos) {
        return false;
      }
      // The file system drops dots and blanks at the end of a name, so the
      // entry found would not be the one the name spells.
      last_dropped = c == '.' || c == ' ';
    }
    i += length;
  }
  return !last_dropped && !IsDeviceName(name);
}

}  // namespace

bool IsPlainName(const std::string& name) { return IsPlainNameView(name); }

bool IsPlainFolderPath(const std::string& path) {
  // A leading separator ("\\" or "/", which the system reads alike) and at
  // least one folder name: the folder is below the drive's root, not the
  // root itself. A second separator right after it ("\\\\x", "//x", "/\\x")
  // is an empty name and refused below.
  if (path.size() < 2 || !IsSeparator(path[0])) return false;
  bool first = true;
  return EachComponent(path, [&first](std::string_view name, bool last) {
    if (first) {  // the empty text before the leading backslash
      first = false;
      return true;
    }
    return IsPlainNameView(name) || (last && name.empty());
  });
}

bool IsPlainRelativePath(const std::string& path) {
  return EachComponent(
      path, [](std::string_view name, bool) { return IsPlainNameView(name); });
}

bool IsPlainRelativePathWithLead(const std::string& path) {
  std::string_view rest(path);
  if (rest.size() >= 2 && rest[0] == '.' && IsSeparator(rest[1])) {
    rest.remove_prefix(2);
  } else if (!rest.empty() && IsSeparator(rest[0])) {
    rest.remove_prefix(1);
  }
  return EachComponent(
      rest, [](std::string_view name, bool) { return IsPlainNameView(name); });
}

namespace {

// True when the last characters of `path` are `extension` (upper case) in
// any letter case, its dot a character of its own.
bool HasExtension(std::string_view path, std::string_view extension) {
  if (path.size() < extension.size()) return false;
  const std::size_t dot = path.size() - extension.size();
  std::size_t i = 0;
  while (i < dot) i += CharacterLength(path, i);
  return i == dot && IsSameAsciiWord(path.substr(dot), extension);
}

bool IsAsciiLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

bool HasExeExtension(const std::string& path) {
  return HasExtension(path, ".EXE");
}

bool HasUrlExtension(const std::string& path) {
  return HasExtension(path, ".URL");
}

bool IsAbsoluteFolderPath(const std::string& path) {
  if (path.size() >= 3 && IsAsciiLetter(path[0]) && path[1] == ':' &&
      path[2] == '\\') {
    return true;
  }
  // "\\\\server\\share": a server name and a share name, neither empty; "."
  // and "?" stand for the system's own namespaces, not a server.
  if (path.size() < 2 || path[0] != '\\' || path[1] != '\\') return false;
  const std::string_view rest = std::string_view(path).substr(2);
  const std::size_t slash = rest.find('\\');
  if (slash == std::string_view::npos || slash == 0) return false;
  const std::string_view server = rest.substr(0, slash);
  if (server == "." || server == "?") return false;
  const std::string_view share = rest.substr(slash + 1);
  return !share.empty() && share[0] != '\\';
}

namespace {

// True when `text` begins with `start`, character by character, the letter
// case of single-byte letters aside. ASCII is never a lead byte: it needs
// no question to the code page.
bool StartsWithText(std::string_view text, std::string_view start) {
  if (text.size() < start.size()) return false;
  for (std::size_t i = 0; i < start.size();) {
    if (static_cast<unsigned char>(start[i]) < 0x80) {
      if (FoldedAsciiLetter(text[i]) != FoldedAsciiLetter(start[i]))
        return false;
      ++i;
      continue;
    }
    const std::size_t length = CharacterLength(start, i);
    if (text.compare(i, length, start.substr(i, length)) != 0) return false;
    i += length;
  }
  return true;
}

}  // namespace

bool IsSameText(const std::string& a, const std::string& b) {
  return a.size() == b.size() && StartsWithText(a, b);
}

bool StartsWithTextOf(const std::string& text, std::string_view start) {
  return StartsWithText(text, start);
}

bool IsPathInside(const std::string& path, const std::string& folder) {
  std::string_view base(folder);
  // A trailing backslash is one of its own unless the byte before it may
  // lead a double-byte character; only then is the text stepped through.
  if (base.size() >= 2 && base.back() == '\\' &&
      (static_cast<unsigned char>(base[base.size() - 2]) < 0x80 ||
       CharacterLength(base, LastCharacter(base)) == 1)) {
    base.remove_suffix(1);
  } else if (base == "\\") {
    base = {};
  }
  if (base.empty() || !StartsWithText(path, base)) return false;
  return path.size() == base.size() || path[base.size()] == '\\';
}
