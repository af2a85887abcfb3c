#pragma once

// Where the user's folders lie, for the handler's Win32 table; kept in
// win32_folders.cpp.

#include <optional>
#include <string>

#include "platform/platform.h"

std::optional<std::string> Win32SystemDrivePrefix();
std::optional<std::string> Win32DesktopFolder();
std::optional<std::string> Win32ProfilesFolder();
std::optional<std::string> Win32UserFolderPath(UserFolder folder);
