#include "doctor/path_text.h"

#include <cstddef>
#include <string>

#include "platform/platform.h"

namespace {

// The least byte that can be the second of a double-byte character, in
// every double-byte ANSI code page: no control byte, '"', '<' or '\\' below
// it is ever taken as a character's second byte.
constexpr unsigned char kLeastTrailByte = 0x40;

}  // namespace

// The length of the character of the ANSI code page at `at`: 2 for a lead
// byte with a byte after it that can be a second byte, else 1.
std::size_t CharLength(const std::string& text, std::size_t at) {
  return at + 1 < text.size() &&
                 IsLeadByte(static_cast<unsigned char>(text[at])) &&
                 static_cast<unsigned char>(text[at + 1]) >= kLeastTrailByte
             ? 2
             : 1;
}

// A single-byte character as the file system compares names: ASCII letters
// without case, "/" as "\".
char Folded(char c) {
  if (c >= 'A' && c <= 'Z') return static_cast<char>(c - 'A' + 'a');
  return c == '/' ? '\\' : c;
}

// How many bytes of `text` from `at` spell `part`, character by character
// (single-byte ones folded, double-byte ones byte for byte); 0 when `text`
// does not go on with `part` there.
std::size_t MatchAt(const std::string& text, std::size_t at,
                    const std::string& part) {
  std::size_t i = at;
  for (std::size_t j = 0; j < part.size();) {
    if (i >= text.size()) return 0;
    const std::size_t length = CharLength(text, i);
    const std::size_t part_length = CharLength(part, j);
    if (length != part_length) return 0;
    if (length == 1 ? Folded(text[i]) != Folded(part[j])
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

namespace {

// Where the last character of `text` begins, or npos for an empty text.
std::size_t LastCharacter(const std::string& text) {
  std::size_t last = std::string::npos;
  for (std::size_t i = 0; i < text.size(); i += CharLength(text, i)) last = i;
  return last;
}

bool IsSeparatorAt(const std::string& text, std::size_t at) {
  return at != std::string::npos && CharLength(text, at) == 1 &&
         Folded(text[at]) == '\\';
}

}  // namespace

// A folder's path without one trailing separator.
std::string WithoutTrailingSeparator(std::string folder) {
  if (IsSeparatorAt(folder, LastCharacter(folder))) folder.pop_back();
  return folder;
}

bool SameFolder(const std::string& a, const std::string& b) {
  return SameText(WithoutTrailingSeparator(a), WithoutTrailingSeparator(b));
}

// The folder part of a path: everything before its last separator.
std::string FolderOf(const std::string& path) {
  std::size_t last = std::string::npos;
  for (std::size_t i = 0; i < path.size(); i += CharLength(path, i)) {
    if (IsSeparatorAt(path, i)) last = i;
  }
  return last == std::string::npos ? std::string() : path.substr(0, last);
}
