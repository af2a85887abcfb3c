#pragma once

#include <cstddef>
#include <string>

// Link names come from web pages, and the helpers create and delete the files
// they name; so a link name must be one file name inside the Desktop folder,
// and the very file the system finds under it. Refused: "\\", "/", ":", "*",
// "?", '"', "<", ">", "|", any byte below 0x20, the names "." and "..", a
// name that ends in a dot or a blank, and a device name (CON, PRN, AUX, NUL,
// COM0 to COM9, LPT0 to LPT9, CONIN$, CONOUT$, in any letter case, alone or
// before an extension). The name is stepped through character by character,
// so the second byte of a double-byte character is part of that character
// and never counts as one of these. The empty name passes: it names no file,
// so it is never found.
bool IsConfinedLinkName(const std::string& name);

// The "DeleteLink" name: a confined link name without any blank.
bool IsConfinedDeleteLinkName(const std::string& name);

// The "DeleteLink" name is held in 259 bytes and a terminator; a longer one
// is refused rather than cut.
inline constexpr std::size_t kLinkNameWidth = 260;

// The box for a refused link name, link spec or shortcut path.
void ShowRefusedLink();
