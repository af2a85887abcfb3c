#include "links/link_name.h"

#include <string_view>

#include "messages/messages.h"
#include "platform/platform.h"

namespace {

constexpr std::string_view kRefusedCharacters = "\\/:*?\"<>|";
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

bool IsConfinedLinkName(const std::string& name) {
  if (name.empty()) return true;
  if (name == "." || name == "..") return false;
  bool last_is_dot_or_blank = false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const unsigned char byte = static_cast<unsigned char>(name[i]);
    if (IsLeadByte(byte) && i + 1 < name.size()) {
      ++i;  // the trail byte belongs to this character
      last_is_dot_or_blank = false;
      continue;
    }
    if (byte < kFirstPrintable) return false;
    if (kRefusedCharacters.find(static_cast<char>(byte)) !=
        std::string_view::npos) {
      return false;
    }
    last_is_dot_or_blank = byte == '.' || byte == ' ';
  }
  // The file system drops dots and blanks at the end of a name, so the file
  // found would not be the name the helper is given.
  if (last_is_dot_or_blank) return false;
  return !IsDeviceName(name);
}

bool IsConfinedDeleteLinkName(const std::string& name) {
  // A name made from a link token never holds a blank; the helper would
  // take one as the end of its argument.
  return name.find(' ') == std::string::npos && IsConfinedLinkName(name);
}

void ShowRefusedLink() { ShowMessage(kWrongAccessText, kWrongAccessCaption); }
