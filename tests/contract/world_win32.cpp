// The contract world on Windows: real files and folders under a temporary
// folder, and the real per-user Shell Folders key, put back as it was after
// every case.

#include <windows.h>

#include <string>
#include <vector>

#include "contract_check.h"
#include "contract_world.h"

namespace {

constexpr char kShellFoldersKey[] =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

struct SavedValue {
  std::string name;
  DWORD type;
  std::string data;
};

std::string g_root;
std::string g_start_dir;
int g_case_number = 0;
bool g_desktop_touched = false;
bool g_key_existed = false;
std::vector<SavedValue> g_saved_values;

std::string TempFolder() {
  char buffer[MAX_PATH + 1] = {};
  const DWORD length = GetTempPathA(sizeof buffer, buffer);
  std::string folder(buffer, length);
  if (!folder.empty() && folder.back() == '\\') folder.pop_back();
  return folder;
}

std::string CurrentDirectory() {
  char buffer[MAX_PATH + 1] = {};
  const DWORD length = GetCurrentDirectoryA(sizeof buffer, buffer);
  return std::string(buffer, length);
}

void Fail(const std::string& message) { ContractFailure(__FILE__, 0, message); }

void MakeFolders(const std::string& path) {
  // Every prefix that ends before a backslash, from the first folder below
  // the drive on.
  for (std::size_t at = path.find('\\', 3); at != std::string::npos;
       at = path.find('\\', at + 1)) {
    CreateDirectoryA(path.substr(0, at).c_str(), nullptr);
  }
  if (!CreateDirectoryA(path.c_str(), nullptr) &&
      GetLastError() != ERROR_ALREADY_EXISTS) {
    Fail("cannot make folder " + ContractShow(path));
  }
}

std::string ParentOf(const std::string& path) {
  return path.substr(0, path.find_last_of('\\'));
}

void RemoveTree(const std::string& folder) {
  WIN32_FIND_DATAA found;
  const HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::string name = found.cFileName;
      if (name == "." || name == "..") continue;
      const std::string path = folder + "\\" + name;
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveTree(path);
      } else {
        DeleteFileA(path.c_str());
      }
    } while (FindNextFileA(search, &found));
    FindClose(search);
  }
  RemoveDirectoryA(folder.c_str());
}

void SaveShellFolders() {
  g_saved_values.clear();
  HKEY key = nullptr;
  g_key_existed = RegOpenKeyExA(HKEY_CURRENT_USER, kShellFoldersKey, 0,
                                KEY_READ, &key) == ERROR_SUCCESS;
  if (!g_key_existed) return;
  for (DWORD index = 0;; ++index) {
    char name[16384];
    DWORD name_size = sizeof name;
    BYTE data[4096];
    DWORD data_size = sizeof data;
    DWORD type = 0;
    if (RegEnumValueA(key, index, name, &name_size, nullptr, &type, data,
                      &data_size) != ERROR_SUCCESS) {
      break;
    }
    g_saved_values.push_back(
        {std::string(name, name_size), type,
         std::string(reinterpret_cast<const char*>(data), data_size)});
  }
  RegCloseKey(key);
}

void RestoreShellFolders() {
  RegDeleteTreeA(HKEY_CURRENT_USER, kShellFoldersKey);
  if (!g_key_existed) return;
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, kShellFoldersKey, 0, nullptr, 0,
                      KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS) {
    Fail("cannot restore the Shell Folders key");
    return;
  }
  for (const SavedValue& value : g_saved_values) {
    RegSetValueExA(key, value.name.c_str(), 0, value.type,
                   reinterpret_cast<const BYTE*>(value.data.data()),
                   static_cast<DWORD>(value.data.size()));
  }
  RegCloseKey(key);
}

}  // namespace

void WorldBegin() {
  g_start_dir = CurrentDirectory();
  const std::string temp = TempFolder();
  // A folder of its own for every case, so that a program a case started
  // and that still runs keeps no later case from making its files.
  g_root = temp + "\\quillarch-contract-" +
           std::to_string(GetCurrentProcessId()) + "-" +
           std::to_string(++g_case_number);
  RemoveTree(g_root);
  MakeFolders(g_root);
  SetCurrentDirectoryA(temp.c_str());
  g_desktop_touched = false;
}

void WorldEnd() {
  SetCurrentDirectoryA(g_start_dir.c_str());
  if (g_desktop_touched) RestoreShellFolders();
  for (int attempt = 0; attempt < 50; ++attempt) {
    RemoveTree(g_root);
    if (GetFileAttributesA(g_root.c_str()) == INVALID_FILE_ATTRIBUTES) return;
    Sleep(100);
  }
  Fail("cannot remove " + ContractShow(g_root));
}

std::string WorldRoot() { return g_root; }

void WorldAddFile(const std::string& path, const std::string& bytes) {
  MakeFolders(ParentOf(path));
  const HANDLE file =
      CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    Fail("cannot make file " + ContractShow(path));
    return;
  }
  DWORD written = 0;
  WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written,
            nullptr);
  CloseHandle(file);
  if (written != bytes.size()) Fail("cannot write " + ContractShow(path));
}

void WorldAddFolder(const std::string& path) { MakeFolders(path); }

void WorldAddProgram(const std::string& path) {
  // The program that exits at once is built next to this one.
  char self[MAX_PATH + 1] = {};
  GetModuleFileNameA(nullptr, self, sizeof self);
  const std::string source =
      ParentOf(self) + "\\quillarch_contract_quick_exit.exe";
  MakeFolders(ParentOf(path));
  if (!CopyFileA(source.c_str(), path.c_str(), FALSE)) {
    Fail("cannot copy " + ContractShow(source) + " to " + ContractShow(path));
  }
}

void WorldSetDesktop(DesktopEntry entry, const std::string& value) {
  if (!g_desktop_touched) {
    SaveShellFolders();
    g_desktop_touched = true;
  }
  if (entry == DesktopEntry::kKeyMissing) {
    const LONG status = RegDeleteTreeA(HKEY_CURRENT_USER, kShellFoldersKey);
    if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND) {
      Fail("cannot delete the Shell Folders key");
    }
    return;
  }
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, kShellFoldersKey, 0, nullptr, 0,
                      KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS) {
    Fail("cannot open the Shell Folders key for writing");
    return;
  }
  LONG status = ERROR_SUCCESS;
  if (entry == DesktopEntry::kValueMissing) {
    status = RegDeleteValueA(key, "Desktop");
    if (status == ERROR_FILE_NOT_FOUND) status = ERROR_SUCCESS;
  } else {
    const DWORD type =
        entry == DesktopEntry::kExpandString ? REG_EXPAND_SZ : REG_SZ;
    // The stored value includes its terminator, as the system writes it.
    status = RegSetValueExA(key, "Desktop", 0, type,
                            reinterpret_cast<const BYTE*>(value.c_str()),
                            static_cast<DWORD>(value.size() + 1));
  }
  RegCloseKey(key);
  if (status != ERROR_SUCCESS) Fail("cannot write the Desktop value");
}

void WorldUseKoreanCodePage() {
  if (GetACP() != 949) {
    Fail("the ANSI code page is " + std::to_string(GetACP()) +
         ", not 949 (run with LC_ALL=ko_KR.UTF-8)");
  }
}

void WorldUseJapaneseCodePage() {
  if (GetACP() != 932) {
    Fail("the ANSI code page is " + std::to_string(GetACP()) +
         ", not 932 (run with LC_ALL=ja_JP.UTF-8)");
  }
}
