// Files and folders on Win32, by their ANSI names: the launcher's info
// file, finding entries and their full names, the working directory, and
// the request log's folder, size, last byte and replacement.

#include "platform/win32_files.h"

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

namespace {

// Text that a system call wrote into `buffer`, when it fitted: the call
// gives the length without the terminator, or the width it needs.
std::optional<std::string> Fitted(const char* buffer, DWORD length,
                                  DWORD width) {
  if (length == 0 || length >= width) return std::nullopt;
  return std::string(buffer, length);
}

}  // namespace

std::size_t Win32ReadIniString(const std::string& section,
                               const std::string& key, std::size_t width,
                               const std::string& path, std::string& value) {
  value.assign(width, '\0');
  const DWORD count =
      GetPrivateProfileStringA(section.c_str(), key.c_str(), "", value.data(),
                               static_cast<DWORD>(width), path.c_str());
  // A double-byte character that would not fit is left out, yet the count
  // still covers its place: the text ends at the first terminator.
  value.resize(strnlen(value.c_str(), count));
  return count;
}

bool Win32FileExists(const std::string& path) {
  WIN32_FIND_DATAA found;
  const HANDLE search = FindFirstFileA(path.c_str(), &found);
  const bool exists = search != INVALID_HANDLE_VALUE;
  if (exists) FindClose(search);
  return exists;
}

std::optional<std::string> Win32FoundEntryName(const std::string& path) {
  WIN32_FIND_DATAA found;
  const HANDLE search = FindFirstFileA(path.c_str(), &found);
  const bool exists = search != INVALID_HANDLE_VALUE;
  if (!exists) return std::nullopt;
  FindClose(search);
  return std::string(found.cFileName);
}

std::optional<std::string> Win32LongPathName(const std::string& path) {
  std::string full(kPathWidth, '\0');
  const std::optional<std::string> resolved =
      Fitted(full.data(),
             GetFullPathNameA(path.c_str(), kPathWidth, full.data(), nullptr),
             kPathWidth);
  if (!resolved) return std::nullopt;
  std::string expanded(kPathWidth, '\0');
  const std::optional<std::string> long_name =
      Fitted(expanded.data(),
             GetLongPathNameA(resolved->c_str(), expanded.data(), kPathWidth),
             kPathWidth);
  return long_name ? long_name : resolved;
}

std::optional<std::string> Win32FinalPathName(const std::string& path) {
  // No access asked for: only the entry's identity is needed, and a folder
  // opens only with backup semantics.
  const HANDLE entry = CreateFileA(
      path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (entry == INVALID_HANDLE_VALUE) return std::nullopt;
  std::string buffer(kPathWidth, '\0');
  std::optional<std::string> final_path =
      Fitted(buffer.data(),
             GetFinalPathNameByHandleA(entry, buffer.data(), kPathWidth,
                                       FILE_NAME_NORMALIZED | VOLUME_NAME_DOS),
             kPathWidth);
  CloseHandle(entry);
  if (!final_path) return std::nullopt;
  // "\\?\C:\a" and "\\?\UNC\server\share\a".
  constexpr char kUncPrefix[] = "\\\\?\\UNC\\";
  constexpr char kLocalPrefix[] = "\\\\?\\";
  if (final_path->rfind(kUncPrefix, 0) == 0) {
    return "\\\\" + final_path->substr(sizeof kUncPrefix - 1);
  }
  if (final_path->rfind(kLocalPrefix, 0) == 0) {
    return final_path->substr(sizeof kLocalPrefix - 1);
  }
  return final_path;
}

bool Win32SetWorkingDirectory(const std::string& path) {
  return SetCurrentDirectoryA(path.c_str()) != FALSE;
}

std::optional<std::string> Win32WorkingDirectory() {
  std::string directory(kPathWidth, '\0');
  return Fitted(directory.data(),
                GetCurrentDirectoryA(kPathWidth, directory.data()), kPathWidth);
}

bool Win32MakeFolder(const std::string& path) {
  if (CreateDirectoryA(path.c_str(), nullptr) != FALSE) return true;
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::optional<std::uint64_t> Win32FileSize(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  // A folder has a size of 0 here, yet it is no file.
  if (GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data) ==
          FALSE ||
      (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return std::nullopt;
  }
  return (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) |
         data.nFileSizeLow;
}

std::optional<char> Win32LastFileByte(const std::string& path) {
  const HANDLE file =
      CreateFileA(path.c_str(), GENERIC_READ,
                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  std::optional<char> last;
  LARGE_INTEGER size = {};
  LARGE_INTEGER at = {};
  char byte = 0;
  DWORD got = 0;
  if (GetFileSizeEx(file, &size) != FALSE && size.QuadPart > 0) {
    at.QuadPart = size.QuadPart - 1;
    if (SetFilePointerEx(file, at, nullptr, FILE_BEGIN) != FALSE &&
        ReadFile(file, &byte, 1, &got, nullptr) != FALSE && got == 1) {
      last = byte;
    }
  }
  CloseHandle(file);
  return last;
}

bool Win32MoveFileOver(const std::string& from, const std::string& to) {
  return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) !=
         FALSE;
}

bool Win32IsRemoteDrive(const std::string& drive) {
  if (drive.size() != 2 || drive[1] != ':') return false;
  const char letter = drive[0];
  if (!((letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z'))) {
    return false;
  }
  // The drive's root: the letter alone would be its current directory.
  const std::string root = drive + "\\";
  return GetDriveTypeA(root.c_str()) == DRIVE_REMOTE;
}
