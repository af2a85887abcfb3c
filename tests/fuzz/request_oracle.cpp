#include "request_oracle.h"

#include <limits>

#include "platform/platform.h"

namespace oracle {
namespace {

// The length of the character that starts at `at`: a lead byte and the
// byte after it are one character, every other byte is one.
std::size_t CharLength(std::string_view text, std::size_t at) {
  return IsLeadByte(static_cast<unsigned char>(text[at])) &&
                 at + 1 < text.size()
             ? 2
             : 1;
}

// The text cut into characters: a lead byte and the byte after it are one
// character, every other byte is one.
std::vector<std::string_view> Characters(std::string_view text) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < text.size()) {
    const bool pair =
        IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size();
    out.push_back(text.substr(i, pair ? 2 : 1));
    i += pair ? 2 : 1;
  }
  return out;
}

bool IsChar(std::string_view ch, char c) {
  return ch.size() == 1 && ch[0] == c;
}

bool IsSeparator(std::string_view ch) {
  return IsChar(ch, '\\') || IsChar(ch, '/');
}

char Upper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Both texts the same bytes, a-z taken as A-Z.
bool SameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Upper(a[i]) != Upper(b[i])) return false;
  }
  return true;
}

// The names between separators that are characters of their own: "\a\b"
// gives "", "a", "b".
std::vector<std::string> Components(std::string_view path) {
  std::vector<std::string> out(1);
  for (const std::string_view ch : Characters(path)) {
    if (IsSeparator(ch)) {
      out.emplace_back();
    } else {
      out.back() += ch;
    }
  }
  return out;
}

// The part before the first dot, blanks at its end dropped, is a device.
bool IsDevice(std::string_view name) {
  std::string base;
  for (const std::string_view ch : Characters(name)) {
    if (IsChar(ch, '.')) break;
    base += ch;
  }
  while (!base.empty() && base.back() == ' ') base.pop_back();
  for (const char* device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"}) {
    if (SameLetters(base, device)) return true;
  }
  for (const char* numbered : {"COM", "LPT"}) {
    if (base.size() < 4 || !SameLetters(base.substr(0, 3), numbered)) continue;
    const std::string digit = base.substr(3);
    if (digit.size() == 1 && digit[0] >= '0' && digit[0] <= '9') return true;
    // Superscript one to three: the pairs code page 949 writes them as,
    // and the bytes 0xB9, 0xB2, 0xB3 of the single-byte code page. In the
    // other code pages these bytes mean other characters; the handler
    // refuses them there too, which keeps no honest name out, so they
    // count as devices whatever the code page.
    if (digit == "\xA9\xF6" || digit == "\xA9\xF7" || digit == "\xA9\xF8" ||
        digit == "\xB9" || digit == "\xB2" || digit == "\xB3") {
      return true;
    }
  }
  return false;
}

bool IsSplittingByte(unsigned char byte) {
  return (byte >= 0x01 && byte <= 0x1F) || byte == 0x7F || byte == '"';
}

unsigned HexDigitValue(unsigned char c) {
  // The handler's arithmetic for any byte after "%": digits, then A-Z as
  // 10 and up, everything else as a-z; only the low eight bits count.
  if (c < 0x3A) return (c + 256u - 48u) % 256u;
  if (c >= 0x41 && c <= 0x5A) return c - 55u;
  return (c + 256u - 87u) % 256u;
}

}  // namespace

ParsedUrl ParseUrl(const std::string& url) {
  ParsedUrl out;
  const std::string_view prefix = "quillarch:/?";
  if (url.size() >= kUrlLimit || url.compare(0, prefix.size(), prefix) != 0) {
    out.verdict = UrlVerdict::kRefused;
    return out;
  }
  std::string decoded;
  for (std::size_t i = prefix.size(); i < url.size();) {
    unsigned char byte = static_cast<unsigned char>(url[i]);
    if (byte == '%') {
      if (url.size() - i < 3) {
        out.verdict = UrlVerdict::kRefused;
        return out;
      }
      const unsigned high =
          HexDigitValue(static_cast<unsigned char>(url[i + 1]));
      const unsigned low =
          HexDigitValue(static_cast<unsigned char>(url[i + 2]));
      byte = static_cast<unsigned char>((high * 16u + low) % 256u);
      i += 3;
    } else {
      if (byte == '+') byte = ' ';
      i += 1;
    }
    if (byte == 0) break;
    if (decoded.size() == kDecodedWidth - 1) {
      out.verdict = UrlVerdict::kRefused;
      return out;
    }
    decoded.push_back(static_cast<char>(byte));
  }
  // Only the fields whose bytes reach a file name, an INI value or a
  // helper are judged by their bytes: launcher_dir, info_file, argument and
  // the two link specs (pieces 1, 3, 6, 7 and 8 between commas).
  {
    std::vector<std::string> pieces(1);
    for (const char c : decoded) {
      if (c == ',') {
        pieces.emplace_back();
      } else {
        pieces.back() += c;
      }
    }
    for (const std::size_t index : {0u, 2u, 5u, 6u, 7u}) {
      if (index >= pieces.size()) continue;
      for (const char c : pieces[index]) {
        if (IsSplittingByte(static_cast<unsigned char>(c))) {
          out.verdict = UrlVerdict::kRefused;
          return out;
        }
      }
      if (!IsValidAnsiText(pieces[index])) {
        out.verdict = UrlVerdict::kRefused;
        return out;
      }
    }
  }

  std::string* const fields[] = {
      &out.fields.launcher_dir, &out.fields.required_version,
      &out.fields.info_file,    &out.fields.reserved,
      &out.fields.command,      &out.fields.argument,
      &out.fields.link_spec_1,  &out.fields.link_spec_2};
  std::size_t at = 0;
  for (std::size_t index = 0; index < 8; ++index) {
    if (at >= decoded.size()) {
      // Nothing left for this field: fine for the two link specs only.
      out.verdict = index < 6 ? UrlVerdict::kIncomplete : UrlVerdict::kComplete;
      if (index < 6) return out;
      continue;
    }
    std::size_t end = decoded.find(',', at);
    if (end == std::string::npos) end = decoded.size();
    const std::size_t width = index == 5 ? kArgumentWidth : kFieldWidth;
    if (end - at > width - 1) {
      out.verdict = UrlVerdict::kRefused;
      return out;
    }
    *fields[index] = decoded.substr(at, end - at);
    at = end == decoded.size() ? end : end + 1;
  }
  out.verdict = UrlVerdict::kComplete;
  return out;
}

std::optional<LinkSpec> SplitLinkSpec(const std::string& text) {
  LinkSpec spec;
  std::size_t slot = 0;
  std::string token;
  bool ended = false;
  const std::vector<std::string_view> chars = Characters(text);
  // Tokens separated by single blanks; a token of two bytes or fewer (an
  // empty one too) ends the list, and only six are stored.
  const auto finish = [&]() -> bool {
    if (token.size() <= 2) {
      ended = true;
      return true;
    }
    if (token.size() > kTokenWidth - 1) return false;
    spec.slots[slot++] = token;
    token.clear();
    if (slot == 6) ended = true;
    return true;
  };
  for (const std::string_view ch : chars) {
    if (ended) break;
    if (IsChar(ch, ' ')) {
      if (!finish()) return std::nullopt;
    } else {
      token += ch;
    }
  }
  if (!ended && !finish()) return std::nullopt;
  return spec;
}

std::string LinkLine(const LinkSpec& spec) {
  const std::size_t count = spec.replace() ? 6 : 5;
  std::string line = spec.replace() ? "13 " : "11 ";
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) line += ';';
    line += spec.slots[i];
  }
  return line;
}

bool IsSafeLinkSpec(const LinkSpec& spec) {
  for (const std::string& slot : spec.slots) {
    if (slot.find(';') != std::string::npos) return false;
  }
  return IsLinkName(spec.link_name()) && IsLinkName(spec.new_link_name());
}

bool IsPlainName(std::string_view name) {
  if (name.empty()) return false;
  const std::vector<std::string_view> chars = Characters(name);
  for (const std::string_view ch : chars) {
    if (ch.size() != 1) continue;
    const auto byte = static_cast<unsigned char>(ch[0]);
    if (byte < 0x20) return false;
    for (const char refused : std::string_view("\\/:*?\"<>|")) {
      if (ch[0] == refused) return false;
    }
  }
  // The file system drops dots and blanks at the end of a name.
  if (IsChar(chars.back(), '.') || IsChar(chars.back(), ' ')) return false;
  return !IsDevice(name);
}

bool HasExtension(std::string_view path, std::string_view extension) {
  const std::vector<std::string_view> chars = Characters(path);
  if (chars.size() < extension.size()) return false;
  for (std::size_t i = 0; i < extension.size(); ++i) {
    const std::string_view ch = chars[chars.size() - extension.size() + i];
    if (ch.size() != 1 || Upper(ch[0]) != Upper(extension[i])) return false;
  }
  return true;
}

bool IsLinkName(std::string_view name) {
  return name.empty() || (IsPlainName(name) && HasExtension(name, ".url"));
}

bool IsDeleteLinkName(std::string_view name) {
  return name.size() < kDeleteNameWidth &&
         name.find(' ') == std::string_view::npos && IsLinkName(name);
}

bool IsLauncherFolder(std::string_view dir) {
  if (dir.size() < 2 || (dir[0] != '\\' && dir[0] != '/')) return false;
  const std::vector<std::string> names = Components(dir);
  for (std::size_t i = 1; i < names.size(); ++i) {
    const bool last = i + 1 == names.size();
    if (!IsPlainName(names[i]) && !(last && names[i].empty())) return false;
  }
  return true;
}

bool IsPatchExec(std::string_view value) {
  if (!IsValidAnsiText(std::string(value))) return false;
  std::string_view rest = value;
  if (rest.size() >= 2 && rest[0] == '.' &&
      (rest[1] == '\\' || rest[1] == '/')) {
    rest.remove_prefix(2);
  } else if (!rest.empty() && (rest[0] == '\\' || rest[0] == '/')) {
    rest.remove_prefix(1);
  }
  for (const std::string& name : Components(rest)) {
    if (!IsPlainName(name)) return false;
  }
  return HasExtension(value, ".exe");
}

bool IsWebAddress(std::string_view value) {
  std::size_t scheme = 0;
  if (SameLetters(value.substr(0, 7), "http://")) {
    scheme = 7;
  } else if (SameLetters(value.substr(0, 8), "https://")) {
    scheme = 8;
  } else {
    return false;
  }
  if (value.size() <= scheme) return false;
  for (const char c : value) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte == 0x7F || byte == '"') return false;
  }
  return IsValidAnsiText(std::string(value));
}

bool IsAbsoluteFolder(std::string_view path) {
  const auto letter = [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  };
  if (path.size() >= 3 && letter(path[0]) && path[1] == ':' &&
      path[2] == '\\') {
    return true;
  }
  if (path.size() < 2 || path[0] != '\\' || path[1] != '\\') return false;
  const std::string_view rest = path.substr(2);
  const std::size_t slash = rest.find('\\');
  if (slash == std::string_view::npos || slash == 0) return false;
  const std::string_view server = rest.substr(0, slash);
  if (server == "." || server == "?") return false;
  const std::string_view share = rest.substr(slash + 1);
  return !share.empty() && share[0] != '\\';
}

bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && IsInside(a, b);
}

bool IsInside(std::string_view path, std::string_view folder) {
  // The folder's last character, to drop a trailing backslash of its own.
  std::size_t last = 0;
  for (std::size_t i = 0; i < folder.size(); i += CharLength(folder, i)) {
    last = i;
  }
  if (!folder.empty() && CharLength(folder, last) == 1 &&
      folder[last] == '\\') {
    folder.remove_suffix(1);
  }
  if (folder.empty() || path.size() < folder.size()) return false;
  std::size_t i = 0;
  while (i < folder.size()) {
    const std::size_t length = CharLength(folder, i);
    if (CharLength(path, i) != length) return false;
    if (length == 1 ? Upper(path[i]) != Upper(folder[i])
                    : path.compare(i, 2, folder.substr(i, 2)) != 0) {
      return false;
    }
    i += length;
  }
  return path.size() == folder.size() ||
         (CharLength(path, i) == 1 && path[i] == '\\');
}

bool IsCommandWord(std::string_view command, std::string_view word) {
  return SameLetters(command, word);
}

std::int32_t LeadingInteger(std::string_view text) {
  std::size_t i = 0;
  const auto space = [](char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' ||
           c == '\r';
  };
  while (i < text.size() && space(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  // Past ten digits' worth the value is clamped anyway.
  constexpr std::int64_t kCap = 10'000'000'000;
  std::int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    if (value > kCap) value = kCap;
  }
  if (negative) value = -value;
  constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
  constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
  if (value > kMax) return static_cast<std::int32_t>(kMax);
  if (value < kMin) return static_cast<std::int32_t>(kMin);
  return static_cast<std::int32_t>(value);
}

std::string GameArgument(std::string_view argument) {
  std::string out;
  for (const std::string_view ch : Characters(argument)) {
    out += IsChar(ch, ' ') ? std::string_view(",") : ch;
  }
  return out;
}

std::optional<std::string> DesktopFolderOf(
    const std::optional<std::string>& value) {
  if (!value || value->size() > kDesktopValueWidth - 1) return std::nullopt;
  std::string folder;
  const std::vector<std::string_view> chars = Characters(*value);
  for (std::size_t i = 0; i < chars.size(); ++i) {
    if (i + 1 == chars.size() && IsChar(chars[i], '\\')) break;
    folder += chars[i];
  }
  return folder;
}

namespace {

bool SameAsciiText(std::string_view a, std::string_view b) {
  return SameLetters(a, b);
}

std::string ParentOf(const std::string& full) {
  const std::size_t slash = full.find_last_of('\\');
  return slash == std::string::npos ? "" : full.substr(0, slash);
}

std::string LastName(const std::string& full) {
  return full.substr(full.find_last_of('\\') + 1);
}

}  // namespace

Spellings SpellingsOf(const std::string& full, const Aliases& aliases) {
  const std::string drive = full.substr(0, 2);
  std::vector<std::string> names;
  std::vector<std::string> parts =
      Components(full.size() > 2 ? full.substr(2) : "");
  for (const std::string& name : parts) {
    if (name.empty() || name == ".") continue;
    if (name == "..") {
      if (!names.empty()) names.pop_back();
      continue;
    }
    names.push_back(name);
  }
  Spellings out{drive, drive, drive};
  for (const std::string& name : names) {
    std::string own = name;
    for (const auto& [long_path, short_name] : aliases.short_names) {
      if (SameAsciiText(ParentOf(long_path), out.real) &&
          SameAsciiText(short_name, name)) {
        own = LastName(long_path);
      }
    }
    out.written += "\\" + name;
    out.long_form += "\\" + own;
    out.real += "\\" + own;
    for (const auto& [link, target] : aliases.junctions) {
      if (SameAsciiText(link, out.real)) out.real = target;
    }
  }
  if (names.empty()) {
    out.written += "\\";
    out.long_form += "\\";
    out.real += "\\";
  }
  return out;
}

bool LiesInsideAny(const std::string& folder,
                   const std::vector<std::string>& places,
                   const Aliases& aliases) {
  const Spellings f = SpellingsOf(folder, aliases);
  for (const std::string& place : places) {
    const Spellings p = SpellingsOf(place, aliases);
    for (const std::string* a : {&f.written, &f.long_form, &f.real}) {
      for (const std::string* b : {&place, &p.written, &p.long_form, &p.real}) {
        if (IsInside(*a, *b)) return true;
      }
    }
  }
  return false;
}

}  // namespace oracle
