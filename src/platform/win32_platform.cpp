// The platform operations on Win32, through the ANSI entry points so that
// text stays in the ANSI code page byte for byte.

#include <windows.h>
#include <initguid.h>
#include <knownfolders.h>
#include <shellapi.h>
#include <shlobj.h>

#include <climits>
#include <cstdio>
#include <cstring>

#include "platform/platform.h"

namespace {

constexpr char kShellFoldersKey[] =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
constexpr char kDesktopValueName[] = "Desktop";

// Set by BeginDryRun: reads are recorded here too, effects only here.
std::vector<DryRunEvent>* g_dry_run = nullptr;

void Record(DryRunEventKind kind, std::string first, std::string second = "",
            std::string third = "", bool result = false,
            unsigned milliseconds = 0) {
  if (g_dry_run == nullptr) return;
  g_dry_run->push_back({kind, std::move(first), std::move(second),
                        std::move(third), result, milliseconds});
}

}  // namespace

void InitialiseProcess() {
  // Libraries come from the system folder only: the working directory (the
  // browser's folder, later the Desktop) and the program's own folder could
  // hold a planted library that a later load would pick up.
  SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
  SetDllDirectoryA("");
  const UINT previous = SetErrorMode(0);
  SetErrorMode(previous | SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
}

std::optional<std::string> SystemDrivePrefix() {
  char directory[kWindowsDirectoryWidth] = {};
  const UINT length = GetWindowsDirectoryA(directory, sizeof directory);
  // A result of the buffer's width or more means it did not fit.
  if (length < 2 || length >= sizeof directory) return std::nullopt;
  return std::string(directory, 2);
}

std::optional<std::string> DesktopFolder() {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kShellFoldersKey, 0, KEY_READ, &key) !=
      ERROR_SUCCESS) {
    Record(DryRunEventKind::kDesktop, "", "", "", false);
    return std::nullopt;
  }
  // One byte more than the value's width stays zero, so the text is always
  // terminated even when the stored value is not.
  char value[kDesktopValueWidth + 1] = {};
  DWORD size = kDesktopValueWidth;
  const LONG status = RegQueryValueExA(key, kDesktopValueName, nullptr, nullptr,
                                       reinterpret_cast<BYTE*>(value), &size);
  RegCloseKey(key);
  if (status != ERROR_SUCCESS) {
    Record(DryRunEventKind::kDesktop, "", "", "", false);
    return std::nullopt;
  }
  std::string folder(value);
  // The last character, as the code page steps: under 932 the backslash
  // byte can be the second byte of a double-byte character.
  if (!folder.empty()) {
    const char* end = folder.c_str() + folder.size();
    const char* last = CharPrevA(folder.c_str(), end);
    if (last == end - 1 && *last == '\\') folder.pop_back();
  }
  Record(DryRunEventKind::kDesktop, folder, "", "", true);
  return folder;
}

std::size_t ReadIniString(const std::string& section, const std::string& key,
                          std::size_t width, const std::string& path,
                          std::string& value) {
  value.assign(width, '\0');
  const DWORD count =
      GetPrivateProfileStringA(section.c_str(), key.c_str(), "", value.data(),
                               static_cast<DWORD>(width), path.c_str());
  // A double-byte character that would not fit is left out, yet the count
  // still covers its place: the text ends at the first terminator.
  value.resize(strnlen(value.c_str(), count));
  Record(DryRunEventKind::kIniRead, path, section + "/" + key, value,
         count != 0);
  return count;
}

bool FileExists(const std::string& path) {
  WIN32_FIND_DATAA found;
  const HANDLE search = FindFirstFileA(path.c_str(), &found);
  const bool exists = search != INVALID_HANDLE_VALUE;
  if (exists) FindClose(search);
  Record(DryRunEventKind::kFind, path, "", "", exists);
  return exists;
}

std::optional<std::string> FoundEntryName(const std::string& path) {
  WIN32_FIND_DATAA found;
  const HANDLE search = FindFirstFileA(path.c_str(), &found);
  const bool exists = search != INVALID_HANDLE_VALUE;
  Record(DryRunEventKind::kFind, path, "", "", exists);
  if (!exists) return std::nullopt;
  FindClose(search);
  return std::string(found.cFileName);
}

namespace {

// Text that a system call wrote into `buffer`, when it fitted: the call
// gives the length without the terminator, or the width it needs.
std::optional<std::string> Fitted(const char* buffer, DWORD length,
                                  DWORD width) {
  if (length == 0 || length >= width) return std::nullopt;
  return std::string(buffer, length);
}

// Wide paths, as the system's newer calls give them, in the ANSI code page
// the way its ANSI calls convert them, so that the two compare alike.
std::optional<std::string> AnsiPath(const wchar_t* wide) {
  const int length =
      WideCharToMultiByte(CP_ACP, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  if (length <= 1) return std::nullopt;
  std::string text(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_ACP, 0, wide, -1, text.data(), length, nullptr,
                      nullptr);
  text.resize(static_cast<std::size_t>(length) - 1);
  return text;
}

constexpr DWORD kPathWidth = 32768;

}  // namespace

std::optional<std::string> LongPathName(const std::string& path) {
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

std::optional<std::string> FinalPathName(const std::string& path) {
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

std::optional<std::string> ProfilesFolder() {
  // Loaded from the system folder at run time, never imported: a planted
  // copy beside the program (in a Downloads folder, say) would run.
  using ProfilesDirectory = BOOL(WINAPI*)(LPSTR, LPDWORD);
  const HMODULE module =
      LoadLibraryExA("userenv.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (module == nullptr) return std::nullopt;
  const auto get = reinterpret_cast<ProfilesDirectory>(
      reinterpret_cast<void*>(GetProcAddress(module, "GetProfilesDirectoryA")));
  char folder[MAX_PATH * 4] = {};
  DWORD size = sizeof folder;
  const bool found = get != nullptr && get(folder, &size) != FALSE;
  FreeLibrary(module);
  if (!found || folder[0] == '\0') return std::nullopt;
  return std::string(folder);
}

std::optional<std::string> UserFolderPath(UserFolder folder) {
  const KNOWNFOLDERID& id = folder == UserFolder::kDownloads
                                ? FOLDERID_Downloads
                                : FOLDERID_Documents;
  PWSTR wide = nullptr;
  // The folder's place whether or not it is there now.
  const HRESULT result =
      SHGetKnownFolderPath(id, KF_FLAG_DONT_VERIFY, nullptr, &wide);
  std::optional<std::string> path;
  if (SUCCEEDED(result) && wide != nullptr) path = AnsiPath(wide);
  CoTaskMemFree(wide);
  return path;
}

bool SetWorkingDirectory(const std::string& path) {
  const bool made = SetCurrentDirectoryA(path.c_str()) != FALSE;
  Record(DryRunEventKind::kSetDir, path, "", "", made);
  return made;
}

bool LaunchProgram(const std::string& program, const std::string& parameters) {
  if (g_dry_run != nullptr) {
    char directory[MAX_PATH * 4] = {};
    const DWORD length = GetCurrentDirectoryA(sizeof directory, directory);
    const DWORD attributes = GetFileAttributesA(program.c_str());
    const bool is_file = attributes != INVALID_FILE_ATTRIBUTES &&
                         (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
    Record(DryRunEventKind::kLaunch, program, parameters,
           std::string(directory, length < sizeof directory ? length : 0),
           is_file);
    return is_file;
  }
  const DWORD attributes = GetFileAttributesA(program.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES &&
      (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return false;
  }
  const HINSTANCE result =
      ShellExecuteA(nullptr, "open", program.c_str(), parameters.c_str(),
                    nullptr, SW_SHOWNORMAL);
  return reinterpret_cast<INT_PTR>(result) > 32;
}

void ShowMessage(const std::string& text, const std::string& caption) {
  if (g_dry_run != nullptr) {
    Record(DryRunEventKind::kMessage, text, caption);
    return;
  }
  MessageBoxA(nullptr, text.c_str(), caption.c_str(), MB_OK);
}

void PauseMs(unsigned milliseconds) {
  if (g_dry_run != nullptr) {
    Record(DryRunEventKind::kPause, "", "", "", false, milliseconds);
    return;
  }
  Sleep(milliseconds);
}

bool IsLeadByte(unsigned char byte) { return IsDBCSLeadByte(byte) != FALSE; }

bool IsValidAnsiText(const std::string& text) {
  if (text.empty()) return true;
  if (text.size() > static_cast<std::size_t>(INT_MAX)) return false;
  return MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, text.data(),
                             static_cast<int>(text.size()), nullptr, 0) > 0;
}

void BeginDryRun(std::vector<DryRunEvent>* sink) { g_dry_run = sink; }
