#pragma once

// Files and folders on disk for the handler's Win32 table, kept in
// win32_files.cpp.

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>

// The widest path the system's calls give, and the widest value of the
// environment.
inline constexpr DWORD kPathWidth = 32768;

std::size_t Win32ReadIniString(const std::string& section,
                               const std::string& key, std::size_t width,
                               const std::string& path, std::string& value);
bool Win32FileExists(const std::string& path);
std::optional<std::string> Win32FoundEntryName(const std::string& path);
std::optional<std::string> Win32LongPathName(const std::string& path);
std::optional<std::string> Win32FinalPathName(const std::string& path);
bool Win32SetWorkingDirectory(const std::string& path);
std::optional<std::string> Win32WorkingDirectory();
bool Win32MakeFolder(const std::string& path);
std::optional<std::uint64_t> Win32FileSize(const std::string& path);
std::optional<char> Win32LastFileByte(const std::string& path);
bool Win32MoveFileOver(const std::string& from, const std::string& to);
bool Win32IsRemoteDrive(const std::string& drive);
