#include "text/ansi_text.h"

#include <cstddef>
#include <string_view>

#include "platform/platform.h"

std::size_t CharacterLength(std::string_view text, std::size_t at) {
  return IsLeadByte(static_cast<unsigned char>(text[at])) &&
                 at + 1 < text.size()
             ? 2
             : 1;
}

std::size_t LastCharacter(std::string_view text) {
  std::size_t last = std::string_view::npos;
  for (std::size_t i = 0; i < text.size(); i += CharacterLength(text, i)) {
    last = i;
  }
  return last;
}

char FoldedAsciiLetter(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool IsSameAsciiWord(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (FoldedAsciiLetter(a[i]) != FoldedAsciiLetter(b[i])) return false;
  }
  return true;
}
