// Where the user's folders lie on Win32: the system drive, the Desktop as
// the shell records it, the profiles folder and the known folders.

#include "platform/win32_folders.h"

#include <windows.h>
#include <initguid.h>
#include <knownfolders.h>
#include <shlobj.h>

#include <optional>
#include <string>

#include "platform/platform.h"
#include "platform/win32_known_folder.h"
#include "platform/win32_system_library.h"
#include "platform/win32_text.h"

namespace {

constexpr char kShellFoldersKey[] =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
constexpr char kDesktopValueName[] = "Desktop";

}  // namespace

std::optional<std::string> Win32SystemDrivePrefix() {
  char directory[kWindowsDirectoryWidth] = {};
  const UINT length = GetWindowsDirectoryA(directory, sizeof directory);
  // A result of the buffer's width or more means it did not fit.
  if (length < 2 || length >= sizeof directory) return std::nullopt;
  return std::string(directory, 2);
}

std::optional<std::string> Win32DesktopFolder() {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kShellFoldersKey, 0, KEY_READ, &key) !=
      ERROR_SUCCESS) {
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
  return folder;
}

std::optional<std::string> Win32ProfilesFolder() {
  // Loaded at run time, never imported (win32_system_library.h).
  using ProfilesDirectory = BOOL(WINAPI*)(LPSTR, LPDWORD);
  const HMODULE module = LoadSystemLibrary("userenv.dll");
  if (module == nullptr) return std::nullopt;
  const auto get =
      SystemProcedure<ProfilesDirectory>(module, "GetProfilesDirectoryA");
  char folder[MAX_PATH * 4] = {};
  DWORD size = sizeof folder;
  const bool found = get != nullptr && get(folder, &size) != FALSE;
  FreeLibrary(module);
  if (!found || folder[0] == '\0') return std::nullopt;
  return std::string(folder);
}

std::optional<std::string> Win32UserFolderPath(UserFolder folder) {
  return Win32KnownFolderPath(folder == UserFolder::kDownloads
                                  ? FOLDERID_Downloads
                                  : FOLDERID_Documents);
}

std::optional<std::string> Win32KnownFolderPath(const KNOWNFOLDERID& id) {
  PWSTR wide = nullptr;
  // The folder's place whether or not it is there now.
  const HRESULT result =
      SHGetKnownFolderPath(id, KF_FLAG_DONT_VERIFY, nullptr, &wide);
  std::optional<std::string> path;
  if (SUCCEEDED(result) && wide != nullptr) path = AnsiPath(wide);
  CoTaskMemFree(wide);
  return path;
}
