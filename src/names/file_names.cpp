#include "names/file_names.h"

#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace {

constexpr std::string_view kRefusedCharacters = ":*?\"<>|";
constexpr unsigned char kFirstPrintable = 0x20;

// Names the system takes for a device wherever they stand, with any
// extension after them ("nul.url" is the device NUL).
constexpr std::string_view kDeviceNames[] = {"CON", "PRN",    "AUX",
                                             "NUL", "CONIN$", "CONOUT$"};
// "COM" and "LPT" with one digit; the system also takes the superscript
// digits, which are these pairs in code page 949.
constexpr std::string_view kNumberedDevices[] = {"COM", "LPT"};
constexpr std::string_view kSuperscriptDigits[] = {"\xA9\xF6", "\xA9\xF7",
                                                   "\xA9\xF8"};

// The text cut into characters of the code page: a lead byte and the byte
// after it make one.
std::vector<std::string_view> Characters(std::string_view text) {
  std::vector<std::string_view> out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool pair =
        IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size();
    out.push_back(text.substr(i, pair ? 2 : 1));
    if (pair) ++i;
  }
  return out;
}

bool IsSeparator(std::string_view character) {
  return character == "\\" || character == "/";
}

// The names between separators, in order: "\a\b" gives "", "a", "b".
std::vector<std::string> Components(const std::string& path) {
  std::vector<std::string> components(1);
  for (const std::string_view character : Characters(path)) {
    if (IsSeparator(character)) {
      components.emplace_back();
    } else {
      components.back() += character;
    }
  }
  return components;
}

char UpperAscii(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool SameLetters(std::string_view text, std::string_view upper) {
  if (text.size() != upper.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (UpperAscii(text[i]) != upper[i]) return false;
  }
  return true;
}

// True when `name` before its first dot, blanks at the end of that part
// dropped, is a device name in any letter case.
bool IsDeviceName(const std::string& name) {
  std::string_view base = std::string_view(name).substr(0, name.find('.'));
  while (!base.empty() && base.back() == ' ') base.remove_suffix(1);
  for (const std::string_view device : kDeviceNames) {
    if (SameLetters(base, device)) return true;
  }
  if (base.size() < 4) return false;
  for (const std::string_view prefix : kNumberedDevices) {
    if (!SameLetters(base.substr(0, 3), prefix)) continue;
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

}  // namespace

bool IsPlainName(const std::string& name) {
  const std::vector<std::string_view> characters = Characters(name);
  if (characters.empty()) return false;
  for (const std::string_view character : characters) {
    if (character.size() != 1) continue;
    const auto byte = static_cast<unsigned char>(character[0]);
    if (byte < kFirstPrintable || IsSeparator(character) ||
        kRefusedCharacters.find(character[0]) != std::string_view::npos) {
      return false;
    }
  }
  // The file system drops dots and blanks at the end of a name, so the entry
  // found would not be the one the name spells.
  const std::string_view last = characters.back();
  if (last == "." || last == " ") return false;
  return !IsDeviceName(name);
}

bool IsPlainFolderPath(const std::string& path) {
  const std::vector<std::string> components = Components(path);
  // The text before the leading backslash is empty, and it must be a
  // backslash, not a slash; and there is at least one folder name: the
  // folder is below the drive's root, not the root itself.
  if (components.size() < 2 || !components.front().empty() ||
      path.front() != '\\' || components[1].empty()) {
    return false;
  }
  for (std::size_t i = 1; i < components.size(); ++i) {
    const bool last = i + 1 == components.size();
    if (last && components[i].empty()) return true;  // a trailing separator
    if (!IsPlainName(components[i])) return false;
  }
  return true;
}

bool IsPlainRelativePath(const std::string& path) {
  for (const std::string& component : Components(path)) {
    if (!IsPlainName(component)) return false;
  }
  return true;
}

bool HasExeExtension(const std::string& path) {
  const std::vector<std::string_view> characters = Characters(path);
  if (characters.size() < 4) return false;
  std::string tail;
  for (std::size_t i = characters.size() - 4; i < characters.size(); ++i) {
    if (characters[i].size() != 1) return false;
    tail += characters[i];
  }
  return SameLetters(tail, ".EXE");
}
