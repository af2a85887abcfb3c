// The platform operations on Win32, through the ANSI entry points so that
// text stays in the ANSI code page byte for byte; only the boxes, whose
// texts are the program's own, are shown through the UTF-16 one.

#include <windows.h>
#include <initguid.h>
#include <knownfolders.h>
#include <shellapi.h>
#include <shlobj.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/platform.h"
#include "platform/win32_known_folder.h"
#include "platform/win32_system_library.h"
#include "platform/win32_text.h"

namespace {

constexpr char kShellFoldersKey[] =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
constexpr char kDesktopValueName[] = "Desktop";

void Win32InitialiseProcess() {
  // Libraries come from the system folder only: the working directory (the
  // browser's folder, later the Desktop) and the program's own folder could
  // hold a planted library that a later load would pick up.
  SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
  SetDllDirectoryA("");
  const UINT previous = SetErrorMode(0);
  SetErrorMode(previous | SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
}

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

bool Win32SetWorkingDirectory(const std::string& path) {
  return SetCurrentDirectoryA(path.c_str()) != FALSE;
}

std::optional<std::string> Win32WorkingDirectory() {
  std::string directory(kPathWidth, '\0');
  return Fitted(directory.data(),
                GetCurrentDirectoryA(kPathWidth, directory.data()), kPathWidth);
}

bool Win32LaunchProgram(const std::string& program,
                        const std::string& parameters) {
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

// The boxes' texts are code page 949 bytes whatever the system's code page:
// shown through MessageBoxA they would be read in the system's ANSI code
// page (mojibake outside Korean Windows), so they are turned into UTF-16
// here. A system that cannot convert them gets them as they are.
constexpr UINT kMessageCodePage = 949;

void Win32ShowMessage(const std::string& text, const std::string& caption) {
  const std::wstring wide_text = Win32Widened(text, kMessageCodePage);
  const std::wstring wide_caption = Win32Widened(caption, kMessageCodePage);
  if (wide_text.empty() != text.empty() ||
      wide_caption.empty() != caption.empty()) {
    MessageBoxA(nullptr, text.c_str(), caption.c_str(), MB_OK);
    return;
  }
  MessageBoxW(nullptr, wide_text.c_str(), wide_caption.c_str(), MB_OK);
}

void Win32PauseMs(unsigned milliseconds) { Sleep(milliseconds); }

bool Win32IsLeadByte(unsigned char byte) {
  return IsDBCSLeadByte(byte) != FALSE;
}

bool Win32IsValidAnsiText(const std::string& text) {
  if (text.empty()) return true;
  if (text.size() > static_cast<std::size_t>(INT_MAX)) return false;
  return MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, text.data(),
                             static_cast<int>(text.size()), nullptr, 0) > 0;
}

std::optional<std::string> Win32EnvironmentValue(const std::string& name) {
  // Asked for in UTF-16 and turned into the ANSI code page here, as the
  // ANSI call does: Wine's ANSI call cuts a value one byte short for every
  // double-byte character in it.
  const int name_length =
      MultiByteToWideChar(CP_ACP, 0, name.c_str(), -1, nullptr, 0);
  if (name_length <= 0) return std::nullopt;
  std::wstring wide_name(static_cast<std::size_t>(name_length), L'\0');
  MultiByteToWideChar(CP_ACP, 0, name.c_str(), -1, wide_name.data(),
                      name_length);
  std::wstring value(kPathWidth, L'\0');
  SetLastError(ERROR_SUCCESS);
  const DWORD length =
      GetEnvironmentVariableW(wide_name.c_str(), value.data(), kPathWidth);
  // A variable set to nothing has the length 0 too: only the error tells.
  if (length == 0) {
    if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
    return std::string();
  }
  if (length >= kPathWidth) return std::nullopt;
  return AnsiPath(value.c_str());
}

std::optional<std::uint32_t> Win32UserSetting(const std::string& key,
                                              const std::string& name) {
  // Any type asked for, so that the type and the length are both looked
  // at: a DWORD value may hold fewer bytes than four (or none), and what it
  // holds is then no number.
  DWORD type = REG_NONE;
  std::uint32_t value = 0;
  DWORD size = sizeof value;
  if (RegGetValueA(HKEY_CURRENT_USER, key.c_str(), name.c_str(),
                   RRF_RT_ANY | RRF_NOEXPAND, &type, &value,
                   &size) != ERROR_SUCCESS ||
      type != REG_DWORD || size != sizeof value) {
    return std::nullopt;
  }
  return value;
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

std::uint64_t Win32ClockMs() { return GetTickCount64(); }

// Milliseconds from now until `deadline_ms`, none once it has passed.
DWORD Win32MsUntil(std::uint64_t deadline_ms) {
  const std::uint64_t now = GetTickCount64();
  return now >= deadline_ms ? 0 : static_cast<DWORD>(deadline_ms - now);
}

// Writers of a file take turns on this byte, far past any end a file
// reaches, so that the lock keeps no one from the bytes themselves.
constexpr DWORD kTurnOffsetHigh = 0x40000000;  // 2^62
// Pauses between tries: a turn is held for one short write, a file that
// another program holds (a backup, a virus scanner) for longer.
constexpr DWORD kTurnRetryMs = 1;
constexpr DWORD kHeldFileRetryMs = 10;

bool Win32AppendToFile(const std::string& path, const std::string& bytes,
                       std::uint64_t limit_bytes, std::uint64_t deadline_ms) {
  if (bytes.size() > MAXDWORD) return false;
  // Append access (no write access): every write lands at the end of the
  // file as it is then, whoever else is writing, so that one write is one
  // whole record. Read access too, which a byte-range lock needs.
  HANDLE file = INVALID_HANDLE_VALUE;
  for (;;) {
    file = CreateFileA(path.c_str(), FILE_APPEND_DATA | FILE_READ_DATA,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                       nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) break;
    // Another program opened it sharing nothing: it may soon let go.
    if (GetLastError() != ERROR_SHARING_VIOLATION ||
        Win32MsUntil(deadline_ms) == 0) {
      return false;
    }
    Sleep(kHeldFileRetryMs);
  }
  // Wine finds the end and then writes there, so two writers at once can
  // write at the same place and one record is lost: each waits its turn,
  // trying without waiting in the system, so that the wait ends by the
  // deadline. Without locks (a file system that has none) the write goes
  // ahead.
  OVERLAPPED turn = {};
  turn.OffsetHigh = kTurnOffsetHigh;
  bool locked = false;
  for (;;) {
    locked =
        LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0,
                   1, 0, &turn) != FALSE;
    if (locked || GetLastError() != ERROR_LOCK_VIOLATION) break;
    if (Win32MsUntil(deadline_ms) == 0) {
      CloseHandle(file);
      return false;
    }
    Sleep(kTurnRetryMs);
  }
  LARGE_INTEGER size = {};
  DWORD written = 0;
  const bool whole =
      GetFileSizeEx(file, &size) != FALSE &&
      static_cast<std::uint64_t>(size.QuadPart) + bytes.size() <= limit_bytes &&
      WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written,
                nullptr) != FALSE &&
      written == bytes.size();
  if (locked) UnlockFileEx(file, 0, 1, 0, &turn);
  CloseHandle(file);
  return whole;
}

std::optional<LocalTime> Win32LocalTime() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  return LocalTime{now.wYear,   now.wMonth,  now.wDay,         now.wHour,
                   now.wMinute, now.wSecond, now.wMilliseconds};
}

std::uintptr_t Win32AcquireLock(const std::string& name,
                                std::uint64_t deadline_ms) {
  const HANDLE mutex = CreateMutexA(nullptr, FALSE, name.c_str());
  if (mutex == nullptr) return 0;
  const DWORD waited = WaitForSingleObject(mutex, Win32MsUntil(deadline_ms));
  // A holder that ended without letting go leaves the lock to the next.
  if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
    CloseHandle(mutex);
    return 0;
  }
  return reinterpret_cast<std::uintptr_t>(mutex);
}

void Win32ReleaseLock(std::uintptr_t token) {
  if (token == 0) return;
  // The token is the mutex's handle, handed back.
  auto* const mutex =
      reinterpret_cast<HANDLE>(token);  // NOLINT(performance-no-int-to-ptr)
  ReleaseMutex(mutex);
  CloseHandle(mutex);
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

constexpr PlatformOps kSystemPlatform = {
    .initialise_process = Win32InitialiseProcess,
    .system_drive_prefix = Win32SystemDrivePrefix,
    .desktop_folder = Win32DesktopFolder,
    .read_ini_string = Win32ReadIniString,
    .file_exists = Win32FileExists,
    .found_entry_name = Win32FoundEntryName,
    .long_path_name = Win32LongPathName,
    .final_path_name = Win32FinalPathName,
    .profiles_folder = Win32ProfilesFolder,
    .user_folder_path = Win32UserFolderPath,
    .set_working_directory = Win32SetWorkingDirectory,
    .working_directory = Win32WorkingDirectory,
    .launch_program = Win32LaunchProgram,
    .show_message = Win32ShowMessage,
    .pause_ms = Win32PauseMs,
    .is_lead_byte = Win32IsLeadByte,
    .is_valid_ansi_text = Win32IsValidAnsiText,
    .environment_value = Win32EnvironmentValue,
    .user_setting = Win32UserSetting,
    .make_folder = Win32MakeFolder,
    .file_size = Win32FileSize,
    .last_file_byte = Win32LastFileByte,
    .move_file_over = Win32MoveFileOver,
    .append_to_file = Win32AppendToFile,
    .local_time = Win32LocalTime,
    .acquire_lock = Win32AcquireLock,
    .release_lock = Win32ReleaseLock,
    .clock_ms = Win32ClockMs,
    .is_remote_drive = Win32IsRemoteDrive,
};

}  // namespace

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

std::wstring Win32Widened(const std::string& text, UINT code_page) {
  if (text.empty() || text.size() > static_cast<std::size_t>(INT_MAX)) {
    return {};
  }
  const int size = static_cast<int>(text.size());
  const int length =
      MultiByteToWideChar(code_page, 0, text.data(), size, nullptr, 0);
  if (length <= 0) return {};
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(code_page, 0, text.data(), size, wide.data(), length);
  return wide;
}

const PlatformOps& SystemPlatform() { return kSystemPlatform; }
