// The platform operations on Win32, through the ANSI entry points so that
// text stays in the ANSI code page byte for byte; only the boxes, whose
// texts are the program's own, are shown through the UTF-16 one. The table
// gathers them from their files (win32_files.cpp, win32_folders.cpp,
// win32_appending.cpp, win32_text.cpp); here are the process's set-up,
// launching, boxes, the environment and the user's settings.

#include <windows.h>
#include <shellapi.h>

#include <cstdint>
#include <string>

#include "platform/platform.h"
#include "platform/win32_appending.h"
#include "platform/win32_files.h"
#include "platform/win32_folders.h"
#include "platform/win32_text.h"

namespace {

void Win32InitialiseProcess() {
  // Libraries come from the system folder only: the working directory (the
  // browser's folder, later the Desktop) and the program's own folder could
  // hold a planted library that a later load would pick up.
  SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
  SetDllDirectoryA("");
  const UINT previous = SetErrorMode(0);
  SetErrorMode(previous | SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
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

std::optional<LocalTime> Win32LocalTime() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  return LocalTime{now.wYear,   now.wMonth,  now.wDay,         now.wHour,
                   now.wMinute, now.wSecond, now.wMilliseconds};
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
    .pause_ms = [](unsigned milliseconds) { Sleep(milliseconds); },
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
    .clock_ms = []() -> std::uint64_t { return GetTickCount64(); },
    .is_remote_drive = Win32IsRemoteDrive,
};

}  // namespace

const PlatformOps& SystemPlatform() { return kSystemPlatform; }
