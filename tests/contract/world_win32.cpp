// The contract world on Windows: real files and folders under a temporary
// folder, and the real per-user Shell Folders key, put back as it was after
// every case.

#include <windows.h>
#include <tlhelp32.h>
#include <winioctl.h>

#include <algorithm>
#include <optional>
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
HANDLE g_held_file = INVALID_HANDLE_VALUE;
std::vector<SavedValue> g_saved_values;
// The links the case made, removed before the tree so that no removal
// reaches through one.
std::vector<std::string> g_links;
std::vector<DWORD> g_watched_children;
// The environment variables the case changed, with the values they had.
struct SavedVariable {
  std::string name;
  std::optional<std::string> value;
};
std::vector<SavedVariable> g_saved_variables;
// The keys under HKEY_CURRENT_USER the case wrote to.
std::vector<std::string> g_user_keys;

std::string TempFolder() {
  char buffer[MAX_PATH + 1] = {};
  const DWORD length = GetTempPathA(sizeof buffer, buffer);
  // In its long form, as the file system spells it, so that the paths the
  // cases expect are the ones the system gives back.
  char long_form[MAX_PATH + 1] = {};
  const DWORD long_length =
      GetLongPathNameA(buffer, long_form, sizeof long_form);
  std::string folder = long_length > 0 && long_length < sizeof long_form
                           ? std::string(long_form, long_length)
                           : std::string(buffer, length);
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
      if (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
        RemoveDirectoryA(path.c_str());  // the link, not what it leads to
      } else if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveTree(path);
      } else {
        DeleteFileA(path.c_str());
      }
    } while (FindNextFileA(search, &found));
    FindClose(search);
  }
  RemoveDirectoryA(folder.c_str());
}

// Wine's own call for the Unix name of a path; there only under Wine, whose
// file system keeps links as Unix symbolic links.
using UnixFileName = char*(CDECL*)(LPCWSTR);

UnixFileName WineUnixFileName() {
  return reinterpret_cast<UnixFileName>(reinterpret_cast<void*>(GetProcAddress(
      GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
}

std::wstring Wide(const std::string& text) {
  const int length =
      MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, wide.data(), length);
  wide.resize(static_cast<std::size_t>(length) - 1);
  return wide;
}

std::string UnixName(UnixFileName unix_file_name, const std::string& path) {
  char* name = unix_file_name(Wide(path).c_str());
  if (name == nullptr) return "";
  std::string out = name;
  HeapFree(GetProcessHeap(), 0, name);
  return out;
}

// Starts a Unix program (under Wine a process can start one). Wine gives no
// handle that tells when it ended: the caller waits for its effect.
void RunUnixProgram(std::string command_line) {
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessA(nullptr, command_line.data(), nullptr, nullptr, FALSE, 0,
                      nullptr, nullptr, &startup, &process)) {
    return;
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
}

bool IsLink(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

// Waits up to five seconds for `path` to be a link (or to be no link).
bool AwaitLink(const std::string& path, bool link) {
  for (int attempt = 0; attempt < 500; ++attempt) {
    if (IsLink(path) == link) return true;
    Sleep(10);
  }
  return false;
}

// A junction: an empty folder given a mount-point reparse point. Needs no
// privilege on Windows; Wine 8 does not support it.
bool MakeJunction(const std::string& link, const std::string& target) {
  if (!CreateDirectoryA(link.c_str(), nullptr)) return false;
  const HANDLE folder = CreateFileA(
      link.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
      FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  bool made = false;
  if (folder != INVALID_HANDLE_VALUE) {
    const std::wstring substitute = L"\\??\\" + Wide(target);
    const std::wstring print = Wide(target);
    // The mount-point layout: tag, data length, reserved, then the offsets
    // and lengths of the two names, then both names, each terminated.
    struct MountPoint {
      DWORD tag;
      WORD data_length;
      WORD reserved;
      WORD substitute_offset, substitute_length, print_offset, print_length;
      WCHAR names[MAX_PATH * 2 + 8];
    } point = {};
    const WORD substitute_bytes =
        static_cast<WORD>(substitute.size() * sizeof(WCHAR));
    const WORD print_bytes = static_cast<WORD>(print.size() * sizeof(WCHAR));
    point.tag = IO_REPARSE_TAG_MOUNT_POINT;
    point.substitute_length = substitute_bytes;
    point.print_offset = static_cast<WORD>(substitute_bytes + sizeof(WCHAR));
    point.print_length = print_bytes;
    std::copy(substitute.begin(), substitute.end(), point.names);
    std::copy(print.begin(), print.end(), point.names + substitute.size() + 1);
    point.data_length = static_cast<WORD>(8 + substitute_bytes + print_bytes +
                                          2 * sizeof(WCHAR));
    DWORD returned = 0;
    made = DeviceIoControl(folder, FSCTL_SET_REPARSE_POINT, &point,
                           point.data_length + 8, nullptr, 0, &returned,
                           nullptr) != FALSE;
    CloseHandle(folder);
  }
  if (!made) {
    RemoveDirectoryA(link.c_str());
    // Wine takes the folder away a moment after saying it did.
    for (int attempt = 0; attempt < 100; ++attempt) {
      if (GetFileAttributesA(link.c_str()) == INVALID_FILE_ATTRIBUTES) break;
      Sleep(10);
    }
  }
  return made;
}

void RemoveLinks() {
  const UnixFileName unix_file_name = WineUnixFileName();
  for (const std::string& link : g_links) {
    // Wine removes a Unix link neither as a folder nor as a file.
    if (unix_file_name != nullptr) {
      RunUnixProgram("Z:\\bin\\rm -f \"" + UnixName(unix_file_name, link) +
                     "\"");
    } else {
      RemoveDirectoryA(link.c_str());
    }
    if (!AwaitLink(link, false)) {
      Fail("cannot remove the link " + ContractShow(link));
    }
  }
  g_links.clear();
}

std::vector<DWORD> ChildProcesses() {
  std::vector<DWORD> children;
  const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return children;
  PROCESSENTRY32 entry = {};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32First(snapshot, &entry); more;
       more = Process32Next(snapshot, &entry)) {
    if (entry.th32ParentProcessID == GetCurrentProcessId()) {
      children.push_back(entry.th32ProcessID);
    }
  }
  CloseHandle(snapshot);
  return children;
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

std::optional<std::string> Variable(const std::string& name) {
  std::string value(32768, '\0');
  SetLastError(ERROR_SUCCESS);
  const DWORD length = GetEnvironmentVariableA(
      name.c_str(), value.data(), static_cast<DWORD>(value.size()));
  if (length == 0 && GetLastError() == ERROR_ENVVAR_NOT_FOUND) {
    return std::nullopt;
  }
  value.resize(length);
  return value;
}

void SetVariable(const std::string& name,
                 const std::optional<std::string>& value) {
  if (!SetEnvironmentVariableA(name.c_str(),
                               value ? value->c_str() : nullptr) &&
      value) {
    Fail("cannot set the environment variable " + name);
  }
}

void RestoreVariables() {
  for (auto saved = g_saved_variables.rbegin();
       saved != g_saved_variables.rend(); ++saved) {
    SetVariable(saved->name, saved->value);
  }
  g_saved_variables.clear();
}

HKEY UserKeyForWriting(const std::string& key) {
  if (std::find(g_user_keys.begin(), g_user_keys.end(), key) ==
      g_user_keys.end()) {
    g_user_keys.push_back(key);
    RegDeleteTreeA(HKEY_CURRENT_USER, key.c_str());
  }
  HKEY handle = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_WRITE,
                      nullptr, &handle, nullptr) != ERROR_SUCCESS) {
    Fail("cannot make the key " + ContractShow(key));
    return nullptr;
  }
  return handle;
}

void SetUserValue(const std::string& key, const std::string& name, DWORD type,
                  const void* data, DWORD size) {
  const HKEY handle = UserKeyForWriting(key);
  if (handle == nullptr) return;
  if (RegSetValueExA(handle, name.c_str(), 0, type,
                     static_cast<const BYTE*>(data), size) != ERROR_SUCCESS) {
    Fail("cannot write " + ContractShow(key + "\\" + name));
  }
  RegCloseKey(handle);
}

void RemoveUserKeys() {
  for (const std::string& key : g_user_keys) {
    const LONG status = RegDeleteTreeA(HKEY_CURRENT_USER, key.c_str());
    if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND) {
      Fail("cannot remove the key " + ContractShow(key));
    }
  }
  g_user_keys.clear();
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
  WorldLetGo();
  SetCurrentDirectoryA(g_start_dir.c_str());
  if (g_desktop_touched) RestoreShellFolders();
  RestoreVariables();
  RemoveUserKeys();
  RemoveLinks();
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

std::optional<std::string> WorldFileBytes(const std::string& path) {
  if (WorldIsFolder(path)) return std::nullopt;
  const HANDLE file =
      CreateFileA(path.c_str(), GENERIC_READ,
                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  std::string bytes;
  char buffer[65536];
  DWORD read = 0;
  while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0) {
    bytes.append(buffer, read);
  }
  CloseHandle(file);
  return bytes;
}

bool WorldIsFolder(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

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

std::string WorldShortName(const std::string& path) {
  char buffer[MAX_PATH * 4] = {};
  const DWORD length = GetShortPathNameA(path.c_str(), buffer, sizeof buffer);
  if (length == 0 || length >= sizeof buffer) {
    Fail("no short name for " + ContractShow(path));
    return "";
  }
  const std::string short_path(buffer, length);
  const std::string short_name =
      short_path.substr(short_path.find_last_of('\\') + 1);
  if (short_name == path.substr(path.find_last_of('\\') + 1)) {
    Fail("the file system gives " + ContractShow(path) + " no short name");
  }
  return short_name;
}

void WorldAddFolderLink(const std::string& link, const std::string& target) {
  MakeFolders(ParentOf(link));
  g_links.push_back(link);
  // Judged by effect: Wine 8's CreateSymbolicLinkA reports success and makes
  // nothing, and it has no junctions; there a Unix link is what it shows as
  // one (the profile's Downloads folder is such a link).
  if (MakeJunction(link, target)) return;
  const UnixFileName unix_file_name = WineUnixFileName();
  if (unix_file_name != nullptr) {
    RunUnixProgram("Z:\\bin\\ln -s \"" + UnixName(unix_file_name, target) +
                   "\" \"" + UnixName(unix_file_name, link) + "\"");
  }
  if (!AwaitLink(link, true)) {
    Fail("cannot make a link at " + ContractShow(link));
  }
}

std::string WorldRemoteDrive() { return "R:"; }

std::string WorldMissingDrive() {
  const DWORD drives = GetLogicalDrives();
  for (char letter = 'Y'; letter >= 'B'; --letter) {
    if ((drives & (1u << (letter - 'A'))) == 0) return {letter, ':'};
  }
  Fail("every drive letter is in use");
  return "";
}

void WorldWatchStarts() { g_watched_children = ChildProcesses(); }

std::size_t WorldNewStarts() {
  std::size_t count = 0;
  for (const DWORD child : ChildProcesses()) {
    if (std::find(g_watched_children.begin(), g_watched_children.end(),
                  child) == g_watched_children.end()) {
      ++count;
    }
  }
  return count;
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

void WorldSetEnvironment(const std::string& name,
                         const std::optional<std::string>& value) {
  const bool saved = std::any_of(
      g_saved_variables.begin(), g_saved_variables.end(),
      [&](const SavedVariable& variable) { return variable.name == name; });
  if (!saved) g_saved_variables.push_back({name, Variable(name)});
  SetVariable(name, value);
}

void WorldSetUserDword(const std::string& key, const std::string& name,
                       std::uint32_t value) {
  const DWORD data = value;
  SetUserValue(key, name, REG_DWORD, &data, sizeof data);
}

void WorldSetUserString(const std::string& key, const std::string& name,
                        const std::string& value) {
  // The stored value includes its terminator, as the system writes it.
  SetUserValue(key, name, REG_SZ, value.c_str(),
               static_cast<DWORD>(value.size() + 1));
}

void WorldSetUserDwordBytes(const std::string& key, const std::string& name,
                            const std::string& bytes) {
  SetUserValue(key, name, REG_DWORD, bytes.data(),
               static_cast<DWORD>(bytes.size()));
}

void WorldHoldFile(const std::string& path, bool sharing_nothing) {
  WorldLetGo();
  if (sharing_nothing) {
    g_held_file = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  } else {
    // The writers' turn: the byte at 2^62, taken as a writer takes it.
    g_held_file =
        CreateFileA(path.c_str(), FILE_APPEND_DATA | FILE_READ_DATA,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    OVERLAPPED turn = {};
    turn.OffsetHigh = 0x40000000;
    if (g_held_file != INVALID_HANDLE_VALUE &&
        LockFileEx(g_held_file, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &turn) ==
            FALSE) {
      Fail("cannot take the turn of " + ContractShow(path));
    }
  }
  if (g_held_file == INVALID_HANDLE_VALUE) {
    Fail("cannot hold " + ContractShow(path));
  }
}

void WorldLetGo() {
  // Closing the handle gives back its lock too.
  if (g_held_file != INVALID_HANDLE_VALUE) CloseHandle(g_held_file);
  g_held_file = INVALID_HANDLE_VALUE;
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
