#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "helper/helper_command.h"

// A link spec describes one desktop shortcut as space-separated tokens; its
// first six tokens fill these slots. A slot that no token reaches is empty.
struct LinkSpec {
  std::string token_1;
  std::string token_2;
  std::string icon_key;  // text a current shortcut's IconFile holds
  std::string token_4;
  std::string link_name;      // file name of the shortcut on the Desktop
  std::string new_link_name;  // replace mode: name of the replacing shortcut
};

// Each slot holds at most 259 bytes and a terminator.
inline constexpr std::size_t kLinkTokenWidth = 260;
inline constexpr std::size_t kLinkSlotCount = 6;
// A token of this many bytes or fewer ends the token list.
inline constexpr std::size_t kLinkTokenEndLength = 2;

// The end of the token of `text` that starts at `start`: the next separating
// space, or the end of the text. A lead byte takes the byte after it along,
// so the second byte of a double-byte character never separates.
std::size_t LinkTokenEnd(const std::string& text, std::size_t start);

// Splits a link spec at spaces, stepping character by character so that the
// second byte of a double-byte character never separates. Nothing when a
// token that would be stored does not fit its slot: such a spec is refused
// rather than cut.
std::optional<LinkSpec> SplitLinkSpec(const std::string& link_spec);

// Create mode asks for `link_name`; replace mode (a sixth token) for
// replacing `link_name` by `new_link_name`.
bool IsReplaceMode(const LinkSpec& spec);

// The CREATE_LINK payload (slots 1 to 5) and the REPLACE_LINK payload
// (slots 1 to 6), in slot order.
CreateLinkFields CreateLinkTokens(const LinkSpec& spec);
ReplaceLinkFields ReplaceLinkTokens(const LinkSpec& spec);
