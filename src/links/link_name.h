#pragma once

#include <cstddef>
#include <string>

// Link names come from web pages, and the helpers create and delete the files
// they name; so a link name must be one file name inside the Desktop folder.
// Refused: "\", "/", ":", "*", "?", '"', "<", ">", "|", any byte below 0x20,
// and the names "." and "..". The name is stepped through character by
// character, so the second byte of a double-byte character is part of that
// character and never counts as one of these. The empty name passes: it
// names no file, so it is never found.
bool IsConfinedLinkName(const std::string& name);

// The "DeleteLink" name is held in 259 bytes and a terminator; a longer one
// is refused rather than cut.
inline constexpr std::size_t kLinkNameWidth = 260;

// The box for a refused link name, link spec or shortcut path.
void ShowRefusedLink();
