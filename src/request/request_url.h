#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "outcomes/outcome.h"

// Every request URL starts with these 12 bytes, letter case included.
inline constexpr std::string_view kRequestPrefix = "quillarch:/?";
// A request URL of this many bytes or more is refused.
inline constexpr std::size_t kRequestUrlLimit = 5000;
// The decode buffer holds 1023 decoded bytes and a terminator.
inline constexpr std::size_t kDecodeBufferWidth = 1024;
// Field widths, terminator included: a field holds at most width less one.
inline constexpr std::size_t kFieldWidth = 260;
inline constexpr std::size_t kArgumentWidth = 5000;

// The eight comma-separated fields of a request, percent-decoded and
// otherwise exactly as the request gave them.
struct RequestFields {
  std::string launcher_dir;
  std::string required_version;
  std::string info_file;
  std::string reserved;
  std::string command;
  std::string argument;
  std::string link_spec_1;
  std::string link_spec_2;
};

enum class DecodeStatus {
  kDecoded,
  // More than 1023 bytes before the end or a decoded zero byte.
  kTooLong,
  // A "%" with fewer than two bytes after it.
  kCutEscape,
};

// One step of the percent-decoding at `at` of `encoded`: the byte it gives
// and how many bytes of `encoded` it took ("%XY" three, "+" and any other
// byte one); a length of 0 for a "%" with fewer than two bytes after it.
struct DecodeStep {
  unsigned char byte;
  std::size_t length;
};
DecodeStep DecodeAt(std::string_view encoded, std::size_t at);

// Percent-decodes the field list into `decoded`. A decoded zero byte ends the
// text: nothing after it is decoded or kept.
DecodeStatus PercentDecode(std::string_view encoded, std::string& decoded);

enum class FieldStatus {
  kPresent,
  // The field begins at the end of the decoded text.
  kAbsent,
  // The field holds `width` bytes or more and does not fit.
  kTooLong,
};

// Copies the field that starts at `cursor` of `text` into `field` and moves
// `cursor` past it and the comma after it.
FieldStatus NextField(std::string& field, std::string_view text,
                      std::size_t& cursor, std::size_t width);

// False when `text` holds a byte 0x01 to 0x1F, 0x7F or '"', or is not valid
// text of the ANSI code page (a lead byte last, or before a byte that is no
// trail byte of it).
bool IsHonestRequestText(const std::string& text);

// Checks, decodes and splits the request URL into `fields`. False when the
// request was refused or is incomplete, each reported to `sink` with the
// rule that stopped it. A request is refused whole when a field whose bytes
// reach a file name, an INI value or a helper (launcher_dir, info_file,
// argument, the link specs) holds a byte or text that IsHonestRequestText
// refuses; required_version, reserved, command and the text after the
// eighth field are not looked at for their bytes.
bool ParseRequestUrl(const std::string& url, RequestFields& fields,
                     const OutcomeSink& sink);
