#include "links/link_name.h"

#include <string_view>

#include "messages/messages.h"
#include "platform/platform.h"

namespace {

constexpr std::string_view kRefusedCharacters = "\\/:*?\"<>|";
constexpr unsigned char kFirstPrintable = 0x20;

}  // namespace

bool IsConfinedLinkName(const std::string& name) {
  if (name == "." || name == "..") return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const unsigned char byte = static_cast<unsigned char>(name[i]);
    if (IsLeadByte(byte) && i + 1 < name.size()) {
      ++i;  // the trail byte belongs to this character
      continue;
    }
    if (byte < kFirstPrintable) return false;
    if (kRefusedCharacters.find(static_cast<char>(byte)) !=
        std::string_view::npos) {
      return false;
    }
  }
  return true;
}

void ShowRefusedLink() { ShowMessage(kWrongAccessText, kWrongAccessCaption); }
