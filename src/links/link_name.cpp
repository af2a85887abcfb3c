#include "links/link_name.h"

#include "messages/messages.h"
#include "names/file_names.h"
#include "platform/platform.h"

bool IsConfinedLinkName(const std::string& name) {
  // The empty name names no file, so it is never found.
  return name.empty() || (IsPlainName(name) && HasUrlExtension(name));
}

bool IsOwnName(const std::string& name, const std::string& found) {
  if (name.size() != found.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char a = name[i];
    const char b = found[i];
    if (IsLeadByte(static_cast<unsigned char>(a))) {
      // A double-byte character: both bytes as they are.
      if (i + 1 >= name.size() || name[i + 1] != found[i + 1] || a != b) {
        return false;
      }
      ++i;
      continue;
    }
    const auto fold = [](char c) {
      return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    };
    if (fold(a) != fold(b)) return false;
  }
  return true;
}

bool IsConfinedDeleteLinkName(const std::string& name) {
  // A name made from a link token never holds a blank; the helper would
  // take one as the end of its argument.
  return name.find(' ') == std::string::npos && IsConfinedLinkName(name);
}

void ShowRefusedLink() { ShowMessage(kWrongAccessText, kWrongAccessCaption); }
