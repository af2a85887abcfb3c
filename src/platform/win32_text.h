#pragma once

// What both Win32 tables use, kept in win32_platform.cpp.

#include <windows.h>
#include <shlobj.h>

#include <optional>
#include <string>

// A known folder's place, whether or not it is there now, in the ANSI code
// page as the system's ANSI calls give paths; nothing when it has none.
std::optional<std::string> Win32KnownFolderPath(const KNOWNFOLDERID& id);

// `text` read in `code_page`, as UTF-16; empty when it does not convert.
std::wstring Win32Widened(const std::string& text, UINT code_page);
