// The doctor's look at the registry on Win32: the scheme's registration as
// it stands, the command the shell would open a link with, and single
// values.

#include "platform/win32_doctor_registry.h"

#include <windows.h>
#include <shlwapi.h>

#include <cstring>
#include <optional>
#include <string>

#include "platform/doctor_platform.h"
#include "platform/win32_system_library.h"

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

}  // namespace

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

std::optional<std::string> Win32ShellOpenCommand() {
  using AssocQuery =
      HRESULT(WINAPI*)(ASSOCF, ASSOCSTR, LPCSTR, LPCSTR, LPSTR, DWORD*);
  const HMODULE module = LoadSystemLibrary("shlwapi.dll");
  if (module == nullptr) return std::nullopt;
  const auto query = SystemProcedure<AssocQuery>(module, "AssocQueryStringA");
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
