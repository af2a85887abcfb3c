#pragma once

// Registry work shared by the end-to-end test tools: the Desktop value that
// the handler reads, set and read back for a scenario.

#include <windows.h>

#include <string>

inline constexpr char kShellFolders[] =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
inline constexpr char kUserShellFolders[] =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell "
    "Folders";
inline constexpr char kDesktopValue[] = "Desktop";

inline bool SetString(HKEY root, const char* key_name, const char* value_name,
                      DWORD type, const std::string& value) {
  HKEY key = nullptr;
  if (RegCreateKeyExA(root, key_name, 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                      &key, nullptr) != ERROR_SUCCESS) {
    return false;
  }
  const LONG status = RegSetValueExA(
      key, value_name, 0, type, reinterpret_cast<const BYTE*>(value.c_str()),
      static_cast<DWORD>(value.size() + 1));
  RegCloseKey(key);
  return status == ERROR_SUCCESS;
}

inline void DeleteValue(HKEY root, const char* key_name,
                        const char* value_name) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(root, key_name, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS)
    return;
  RegDeleteValueA(key, value_name);
  RegCloseKey(key);
}

// "Shell Folders" is what the handler reads. Wine derives it from "User Shell
// Folders" whenever a program asks the shell for the Desktop, so both get the
// scenario's value, or both lose it.
inline bool SetDesktop(bool present, const std::string& folder) {
  if (!present) {
    DeleteValue(HKEY_CURRENT_USER, kShellFolders, kDesktopValue);
    DeleteValue(HKEY_CURRENT_USER, kUserShellFolders, kDesktopValue);
    return true;
  }
  return SetString(HKEY_CURRENT_USER, kUserShellFolders, kDesktopValue,
                   REG_EXPAND_SZ, folder) &&
         SetString(HKEY_CURRENT_USER, kShellFolders, kDesktopValue, REG_SZ,
                   folder);
}

inline std::string DesktopRecord() {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kShellFolders, 0, KEY_READ, &key) !=
      ERROR_SUCCESS) {
    return "desktop !";
  }
  std::string value(4096, '\0');
  DWORD size = static_cast<DWORD>(value.size());
  const LONG status =
      RegQueryValueExA(key, kDesktopValue, nullptr, nullptr,
                       reinterpret_cast<BYTE*>(value.data()), &size);
  RegCloseKey(key);
  if (status != ERROR_SUCCESS) return "desktop !";
  value.resize(size);
  while (!value.empty() && value.back() == '\0') value.pop_back();
  return "desktop " + HexField(value);
}
