#include "doctor/path_text.h"

#include <cstddef>
#include <string>

#include "text/ansi_text.h"

namespace {

bool IsSeparatorAt(const std::string& text, std::size_t at) {
  return at != std::string::npos && CharacterLength(text, at) == 1 &&
         FoldedPathByte(text[at]) == '\\';
}

}  // namespace

char FoldedPathByte(char c) { return c == '/' ? '\\' : FoldedAsciiLetter(c); }

std::size_t MatchAt(const std::string& text, std::size_t at,
                    const std::string& part) {
  std::size_t i = at;
  for (std::size_t j = 0; j < part.size();) {
    if (i >= text.size()) return 0;
    const std::size_t length = CharacterLength(text, i);
    const std::size_t part_length = CharacterLength(part, j);
    if (length != part_length) return 0;
    if (length == 1 ? FoldedPathByte(text[i]) != FoldedPathByte(part[j])
                    : text.compare(i, 2, part, j, 2) != 0) {
      return 0;
    }
    i += length;
    j += part_length;
  }
  return i - at;
}

bool SameText(const std::string& a, const std::string& b) {
  return a.empty() ? b.empty() : MatchAt(a, 0, b) == a.size();
}

std::string WithoutTrailingSeparator(std::string folder) {
  if (IsSeparatorAt(folder, LastCharacter(folder))) folder.pop_back();
  return folder;
}

bool SameFolder(const std::string& a, const std::string& b) {
  return SameText(WithoutTrailingSeparator(a), WithoutTrailingSeparator(b));
}

std::string FolderOf(const std::string& path) {
  std::size_t last = std::string::npos;
  for (std::size_t i = 0; i < path.size(); i += CharacterLength(path, i)) {
    if (IsSeparatorAt(path, i)) last = i;
  }
  return last == std::string::npos ? std::string() : path.substr(0, last);
}
