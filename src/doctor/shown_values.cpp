#include "doctor/shown_values.h"

#include <cstddef>
#include <string>
#include <string_view>

#include "doctor/path_text.h"
#include "platform/doctor_platform.h"
#include "text/ansi_text.h"
#include "text/hex.h"

namespace {

// The least byte that can be the second of a double-byte character, in
// every double-byte ANSI code page: no control byte, '"' or '<' (all below
// it) is ever taken as a character's second byte.
constexpr unsigned char kLeastTrailByte = 0x40;

// Stands for the user's profile folder wherever a value holds it: it hides
// the user's name, and Explorer's address bar expands it, so a path shown
// can be pasted there.
constexpr char kProfileMark[] = "%USERPROFILE%";

// A C1 control character (U+0080 to U+009F) in UTF-8, at `at`.
bool IsC1At(const std::string& utf8, std::size_t at) {
  return at + 1 < utf8.size() && static_cast<unsigned char>(utf8[at]) == 0xC2 &&
         static_cast<unsigned char>(utf8[at + 1]) <= 0x9F;
}

void AddHex(std::string& out, unsigned char byte) {
  out += '<';
  AppendHexByte(out, byte, HexLetters::kUpper);
  out += '>';
}

// A digit of the doctor's own escapes, which are in upper case.
bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

// Whether the text at `at` reads as what the doctor writes for something
// else: an escape "<XX>", or the profile's mark (in any letter case, as
// Explorer expands it). No path holds a '<', but a link or a value may.
bool ReadsAsOurs(const std::string& utf8, std::size_t at) {
  if (utf8[at] == '<') {
    return at + 3 < utf8.size() && IsHexDigit(utf8[at + 1]) &&
           IsHexDigit(utf8[at + 2]) && utf8[at + 3] == '>';
  }
  const std::string_view mark = kProfileMark;
  return utf8[at] == '%' &&
         IsSameAsciiWord(std::string_view(utf8).substr(at, mark.size()), mark);
}

// UTF-8 text made safe to print: no byte of it can move the cursor, clear
// the screen or make a line of its own. Control bytes, 0x7F and (in a
// quoted value) '"' as "<XX>", their byte in hex, a form no path can hold;
// C1 controls as the "<XX>" of their two UTF-8 bytes; the '<' or '%' that
// begins a text reading as an escape or the profile's mark as "<3C>" or
// "<25>", so that each of those is only ever the doctor's. Everything else,
// backslashes above all, as it is.
std::string Escaped(const std::string& utf8, bool quoted) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x20 || c == 0x7F || (c == '"' && quoted) || ReadsAsOurs(utf8, i)) {
      AddHex(out, c);
    } else if (IsC1At(utf8, i)) {
      AddHex(out, c);
      AddHex(out, static_cast<unsigned char>(utf8[++i]));
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// A value of the system (ANSI code page) as the doctor shows it, escaped,
// with every occurrence of the profile folder, in any ASCII letter case and
// with "/" for "\\", shown as kProfileMark. A match begins only where a
// character begins, never on the second byte of a double-byte one. Each run
// of characters between a mark and an escape is converted on its own, so
// that a lone lead byte never takes what follows it.
std::string Shown(const View& view, const std::string& ansi, bool quoted) {
  std::string out = quoted ? "\"" : "";
  std::string run;
  const auto flush = [&] {
    out += Escaped(ToUtf8(run, 0), quoted);
    run.clear();
  };
  for (std::size_t i = 0; i < ansi.size();) {
    const std::size_t matched =
        view.profile.empty() ? 0 : MatchAt(ansi, i, view.profile);
    const std::size_t length = ShownCharacterLength(ansi, i);
    const auto c = static_cast<unsigned char>(ansi[i]);
    if (matched > 0) {
      flush();
      out += kProfileMark;
      i += matched;
    } else if (length == 1 && (c < 0x20 || c == 0x7F || (c == '"' && quoted))) {
      flush();
      AddHex(out, c);
      ++i;
    } else {
      run.append(ansi, i, length);
      i += length;
    }
  }
  flush();
  if (quoted) out += '"';
  return out;
}

}  // namespace

std::size_t ShownCharacterLength(const std::string& text, std::size_t at) {
  return CharacterLength(text, at) == 2 &&
                 static_cast<unsigned char>(text[at + 1]) >= kLeastTrailByte
             ? 2
             : 1;
}

std::string Plain(const View& view, const std::string& ansi) {
  return Shown(view, ansi, false);
}
std::string Quoted(const View& view, const std::string& ansi) {
  return Shown(view, ansi, true);
}
// A text of the handler's own (code page 949), such as a box's, escaped.
std::string QuotedKorean(const std::string& cp949) {
  return "\"" + Escaped(ToUtf8(cp949, 949), true) + "\"";
}
