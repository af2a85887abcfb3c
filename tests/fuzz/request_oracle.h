#pragma once

// The request fuzzer's own judge of requests, names, paths and programs,
// written out from the handler's promises and sharing no code with it: what
// a request URL holds, which names may reach a helper, which folders a
// launcher may be installed in, which programs and addresses the info file
// may name. Text is stepped character by character in the ANSI code page,
// which the fake platform's IsLeadByte and IsValidAnsiText model (the
// platform contract holds them to the real system's answers).

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace oracle {

// Widths the handler holds its texts in, terminator included.
inline constexpr std::size_t kUrlLimit = 5000;  // a URL this long is refused
inline constexpr std::size_t kDecodedWidth = 1024;   // decoded request
inline constexpr std::size_t kFieldWidth = 260;      // fields 1-5, 7, 8
inline constexpr std::size_t kArgumentWidth = 5000;  // field 6
inline constexpr std::size_t kTokenWidth = 260;      // one link token
inline constexpr std::size_t kShortcutPathWidth = 260;
inline constexpr std::size_t kDeleteNameWidth = 260;
inline constexpr std::size_t kInfoPathWidth = 200;
inline constexpr std::size_t kInfoValueWidth = 260;
inline constexpr std::size_t kCommandLineWidth = 1024;
inline constexpr std::size_t kDesktopValueWidth = 260;

inline constexpr char kCommonHelper[] =
    "C:\\TORVA\\COMMON\\launchaid_v3019.exe";

// The eight fields of a request.
struct Request {
  std::string launcher_dir;
  std::string required_version;
  std::string info_file;
  std::string reserved;
  std::string command;
  std::string argument;
  std::string link_spec_1;
  std::string link_spec_2;
};

enum class UrlVerdict {
  kRefused,     // the refused-URL box and nothing else
  kIncomplete,  // nothing at all
  kComplete,    // goes on to the launcher's info file
};

struct ParsedUrl {
  UrlVerdict verdict = UrlVerdict::kIncomplete;
  Request fields;
};

// The request URL as the handler must read it: "quillarch:/?" exactly,
// under 5000 bytes, percent escapes decoded ("+" a blank, a zero byte the
// end), at most 1023 decoded bytes; then eight comma-separated fields of
// which the first six must be there, and of which launcher_dir, info_file,
// argument and the link specs hold no byte 0x01-0x1F, 0x7F or '"' and are
// each text of the code page.
ParsedUrl ParseUrl(const std::string& url);

// A link spec's six slots (missing ones empty), or nothing when a stored
// token is too long for its slot.
struct LinkSpec {
  std::array<std::string, 6> slots;
  const std::string& link_name() const { return slots[4]; }
  const std::string& new_link_name() const { return slots[5]; }
  bool replace() const { return !slots[5].empty(); }
};
std::optional<LinkSpec> SplitLinkSpec(const std::string& text);

// The helper line a spec gives: "11 " and five fields in create mode, "13 "
// and six in replace mode, joined by ";".
std::string LinkLine(const LinkSpec& spec);

// No stored token holds ";" and both names are link names.
bool IsSafeLinkSpec(const LinkSpec& spec);

// One name that stays in its folder and spells the entry it finds.
bool IsPlainName(std::string_view name);
// Empty, or a plain name ending in ".url" (any case, the dot a character of
// its own).
bool IsLinkName(std::string_view name);
// A link name of under 260 bytes without any blank.
bool IsDeleteLinkName(std::string_view name);
// "\" or "/", then plain names separated by "\" or "/", at most one
// separator last.
bool IsLauncherFolder(std::string_view dir);
// Valid text, at most one ".\", "./", "\" or "/" first, then plain names
// separated by "\" or "/", ending in ".exe" in any case.
bool IsPatchExec(std::string_view value);
// "http://" or "https://" in any case, at least one byte more, no byte up
// to 0x20, no 0x7F or '"', valid text.
bool IsWebAddress(std::string_view value);
// "X:\..." or "\\server\share...".
bool IsAbsoluteFolder(std::string_view path);

// True when the path ends in `extension` ("."+three ASCII letters) in any
// case, its dot a character of its own.
bool HasExtension(std::string_view path, std::string_view extension);

// The same name: single-byte letters in any case, double-byte characters
// byte for byte.
bool SameName(std::string_view a, std::string_view b);
// `path` is `folder` or below it (a trailing backslash of `folder` aside),
// compared as SameName does.
bool IsInside(std::string_view path, std::string_view folder);

// The whole of `command` is `word`, A-Z taken as a-z.
bool IsCommandWord(std::string_view command, std::string_view word);

// The leading integer: white space, one sign, digits; clamped to 32 bits.
std::int32_t LeadingInteger(std::string_view text);

// The game's argument as its helper gets it: every blank a comma.
std::string GameArgument(std::string_view argument);

// The Desktop value as the handler uses it: one trailing backslash (a
// character of its own) dropped; nothing for a value too long to be read.
std::optional<std::string> DesktopFolderOf(
    const std::optional<std::string>& value);

// The other names the world gives its entries.
struct Aliases {
  // Full path of a junction -> full path of the folder it leads to.
  std::vector<std::pair<std::string, std::string>> junctions;
  // Full long path of an entry -> its short name.
  std::vector<std::pair<std::string, std::string>> short_names;
};

// A full path "C:\..." three ways: as written ("/" as "\", empty and "."
// names dropped, ".." resolved), with short names expanded, and where it
// finally lies with junctions followed too.
struct Spellings {
  std::string written;
  std::string long_form;
  std::string real;
};
Spellings SpellingsOf(const std::string& full, const Aliases& aliases);

// True when any spelling of `folder` lies inside any spelling of any of
// `places`.
bool LiesInsideAny(const std::string& folder,
                   const std::vector<std::string>& places,
                   const Aliases& aliases);

}  // namespace oracle
