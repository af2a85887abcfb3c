// The platform operations that only the doctor uses, on Win32: the scheme's
// registration, a program's version resource, text for a report and the
// report's output. Kept apart from win32_platform.cpp so that the handler
// links none of them. The version library is loaded from the system folder
// at run time, never imported: a program's own folder comes first in the
// search for imported libraries, and a planted one would run there.

#include <windows.h>
#include <initguid.h>
#include <knownfolders.h>
#include <shlobj.h>
#include <shlwapi.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/platform.h"
#include "platform/win32_text.h"

namespace {

constexpr char kSchemeKey[] = "Software\\Classes\\quillarch";
constexpr char kScheme[] = "quillarch";
// Width of the buffer the shell's open command is read into; a longer
// command is not cut but counts as none found.
constexpr DWORD kShellCommandWidth = 4096;

std::optional<std::string> RegistryString(HKEY key, const char* name) {
  DWORD type = 0;
  DWORD size = 0;
  if (RegQueryValueExA(key, name, nullptr, &type, nullptr, &size) !=
          ERROR_SUCCESS ||
      (type != REG_SZ && type != REG_EXPAND_SZ)) {
    return std::nullopt;
  }
  std::string value(size + 1, '\0');
  if (RegQueryValueExA(key, name, nullptr, nullptr,
                       reinterpret_cast<BYTE*>(value.data()),
                       &size) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  value.resize(strnlen(value.c_str(), size));
  return value;
}

using VersionInfoSize = DWORD(WINAPI*)(LPCSTR, LPDWORD);
using VersionInfo = BOOL(WINAPI*)(LPCSTR, DWORD, DWORD, LPVOID);
using VersionQuery = BOOL(WINAPI*)(LPCVOID, LPCSTR, LPVOID*, PUINT);

struct VersionLibrary {
  VersionInfoSize info_size = nullptr;
  VersionInfo info = nullptr;
  VersionQuery query = nullptr;
};

std::optional<VersionLibrary> LoadVersionLibrary() {
  const HMODULE module =
      LoadLibraryExA("version.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (module == nullptr) return std::nullopt;
  VersionLibrary library;
  library.info_size = reinterpret_cast<VersionInfoSize>(reinterpret_cast<void*>(
      GetProcAddress(module, "GetFileVersionInfoSizeA")));
  library.info = reinterpret_cast<VersionInfo>(
      reinterpret_cast<void*>(GetProcAddress(module, "GetFileVersionInfoA")));
  library.query = reinterpret_cast<VersionQuery>(
      reinterpret_cast<void*>(GetProcAddress(module, "VerQueryValueA")));
  if (library.info_size == nullptr || library.info == nullptr ||
      library.query == nullptr) {
    return std::nullopt;
  }
  return library;
}

void AddFourHexDigits(std::string& text, unsigned value) {
  constexpr char kDigits[] = "0123456789abcdef";
  for (int shift = 12; shift >= 0; shift -= 4) {
    text += kDigits[(value >> shift) & 0xF];
  }
}

// The version resource's string `query` names, or "" when it has none.
std::string VersionText(const VersionLibrary& version, const std::string& data,
                        const std::string& query) {
  char* value = nullptr;
  UINT length = 0;
  if (version.query(data.data(), query.c_str(),
                    reinterpret_cast<void**>(&value), &length) == FALSE ||
      value == nullptr) {
    return {};
  }
  return {value};
}

std::optional<SchemeRegistration> Win32ReadSchemeRegistration() {
  SchemeRegistration scheme;
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kSchemeKey, 0, KEY_READ, &key) ==
      ERROR_SUCCESS) {
    scheme.per_user = true;
  } else if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSchemeKey, 0, KEY_READ, &key) !=
             ERROR_SUCCESS) {
    return std::nullopt;
  }
  scheme.default_value = RegistryString(key, "");
  scheme.url_protocol = RegQueryValueExA(key, "URL Protocol", nullptr, nullptr,
                                         nullptr, nullptr) == ERROR_SUCCESS;
  HKEY command = nullptr;
  if (RegOpenKeyExA(key, "shell\\open\\command", 0, KEY_READ, &command) ==
      ERROR_SUCCESS) {
    scheme.open_command = RegistryString(command, "");
    RegCloseKey(command);
  }
  RegCloseKey(key);
  return scheme;
}

std::optional<ProgramIdentity> Win32ReadProgramIdentity(
    const std::string& path) {
  const std::optional<VersionLibrary> version = LoadVersionLibrary();
  if (!version) return std::nullopt;
  DWORD ignored = 0;
  const DWORD size = version->info_size(path.c_str(), &ignored);
  if (size == 0) return std::nullopt;
  std::string data(size, '\0');
  if (version->info(path.c_str(), 0, size, data.data()) == FALSE) {
    return std::nullopt;
  }
  struct Translation {
    WORD language;
    WORD code_page;
  };
  Translation* translation = nullptr;
  UINT length = 0;
  if (version->query(data.data(), "\\VarFileInfo\\Translation",
                     reinterpret_cast<void**>(&translation),
                     &length) == FALSE ||
      length < sizeof(Translation)) {
    return std::nullopt;
  }
  // "\StringFileInfo\041203b5\": language and code page in four hex
  // digits each, formatted here rather than by printf, which would bring the
  // C library's whole formatting code into the program.
  std::string block = "\\StringFileInfo\\";
  AddFourHexDigits(block, translation->language);
  AddFourHexDigits(block, translation->code_page);
  block += '\\';
  ProgramIdentity identity;
  identity.internal_name = VersionText(*version, data, block + "InternalName");
  identity.file_version = VersionText(*version, data, block + "FileVersion");
  return identity;
}

std::string Win32ToUtf8(const std::string& text, unsigned code_page) {
  const std::wstring wide = Win32Widened(
      text, code_page == 0 ? CP_ACP : static_cast<UINT>(code_page));
  if (wide.empty()) return {};
  const int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(),
                                         static_cast<int>(wide.size()), nullptr,
                                         0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                      utf8.data(), length, nullptr, nullptr);
  return utf8;
}

void Win32WriteOutput(const std::string& utf8) {
  const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  if (out == nullptr || out == INVALID_HANDLE_VALUE) return;
  DWORD mode = 0;
  if (GetConsoleMode(out, &mode) != FALSE) {
    // The console shows UTF-16 whatever its code page.
    const std::wstring wide = Win32Widened(utf8, CP_UTF8);
    DWORD written = 0;
    WriteConsoleW(out, wide.data(), static_cast<DWORD>(wide.size()), &written,
                  nullptr);
    return;
  }
  // A file or a pipe: UTF-8, marked as such once at its start.
  static bool marked = false;
  DWORD written = 0;
  if (!marked) {
    WriteFile(out, "\xEF\xBB\xBF", 3, &written, nullptr);
    marked = true;
  }
  WriteFile(out, utf8.data(), static_cast<DWORD>(utf8.size()), &written,
            nullptr);
}

std::optional<std::string> Win32ShellOpenCommand() {
  // Loaded from the system folder, as the version library is.
  using AssocQuery =
      HRESULT(WINAPI*)(ASSOCF, ASSOCSTR, LPCSTR, LPCSTR, LPSTR, DWORD*);
  const HMODULE module =
      LoadLibraryExA("shlwapi.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (module == nullptr) return std::nullopt;
  const auto query = reinterpret_cast<AssocQuery>(
      reinterpret_cast<void*>(GetProcAddress(module, "AssocQueryStringA")));
  std::optional<std::string> command;
  char text[kShellCommandWidth] = {};
  DWORD size = kShellCommandWidth;
  // Without IGNOREUNKNOWN, Windows answers for a scheme it does not know
  // with the "Unknown" class's command (the open-with dialog); without
  // NOTRUNCATE a command too long for the buffer would come back cut.
  if (query != nullptr &&
      SUCCEEDED(query(ASSOCF_INIT_IGNOREUNKNOWN | ASSOCF_NOTRUNCATE,
                      ASSOCSTR_COMMAND, kScheme, "open", text, &size)) &&
      text[0] != '\0') {
    command = std::string(text);
  }
  FreeLibrary(module);
  return command;
}

std::optional<std::string> Win32RegistryString(bool machine,
                                               const std::string& key,
                                               const std::string& name) {
  HKEY opened = nullptr;
  if (RegOpenKeyExA(machine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER,
                    key.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  std::optional<std::string> value = RegistryString(opened, name.c_str());
  RegCloseKey(opened);
  return value;
}

std::optional<std::string> Win32UserProfileFolder() {
  return Win32KnownFolderPath(FOLDERID_Profile);
}

std::optional<std::string> Win32ReadFileEnd(const std::string& path,
                                            std::size_t max_bytes) {
  const HANDLE file =
      CreateFileA(path.c_str(), GENERIC_READ,
                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  LARGE_INTEGER size = {};
  LARGE_INTEGER from = {};
  bool ok = GetFileSizeEx(file, &size) != FALSE;
  if (ok && static_cast<std::uint64_t>(size.QuadPart) > max_bytes) {
    from.QuadPart = size.QuadPart - static_cast<LONGLONG>(max_bytes);
    ok = SetFilePointerEx(file, from, nullptr, FILE_BEGIN) != FALSE;
  }
  std::string content;
  char buffer[65536];
  DWORD got = 0;
  while (ok && content.size() < max_bytes) {
    const std::size_t wanted =
        std::min(sizeof buffer, max_bytes - content.size());
    ok = ReadFile(file, buffer, static_cast<DWORD>(wanted), &got, nullptr) !=
         FALSE;
    if (!ok || got == 0) break;
    content.append(buffer, got);
  }
  CloseHandle(file);
  if (!ok) return std::nullopt;
  return content;
}

constexpr DoctorPlatformOps kSystemDoctorPlatform = {
    Win32ReadSchemeRegistration,
    Win32ShellOpenCommand,
    Win32RegistryString,
    Win32ReadProgramIdentity,
    Win32UserProfileFolder,
    Win32ReadFileEnd,
    Win32ToUtf8,
    Win32WriteOutput,
};

}  // namespace

const DoctorPlatformOps& SystemDoctorPlatform() {
  return kSystemDoctorPlatform;
}
