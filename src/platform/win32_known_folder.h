#pragma once

// Where a known folder of the current user lies, for both Win32 tables;
// kept in win32_folders.cpp.

#include <windows.h>
#include <shlobj.h>

#include <optional>
#include <string>

// A known folder's place, whether or not it is there now, in the ANSI code
// page as the system's ANSI calls give paths; nothing when it has none.
std::optional<std::string> Win32KnownFolderPath(const KNOWNFOLDERID& id);
