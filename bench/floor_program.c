/* The floor for the handler's whole-process time: the system calls of an
 * "uninstgame" request whose helper program is missing, in the handler's
 * order, with nothing around them. The launcher's paths are those of the
 * benchmark's Wine prefix; the user's folders are the ones the system
 * gives, as the handler takes them. Left out are the C run time's own start
 * and the per-byte IsDBCSLeadByte questions of the name rules, which are
 * look-ups in the code page's table. */
#include <windows.h>
#include <initguid.h>
#include <knownfolders.h>
#include <shellapi.h>
#include <shlobj.h>
#include <string.h>

#define LAUNCHER_DIR "C:\\Games\\Launcher"
#define INFO_FILE LAUNCHER_DIR "\\info.ini"
#define HELPER LAUNCHER_DIR "\\missing-helper.exe"

#define DECODED_REQUEST "\\Games\\Launcher,205,info.ini,,uninstgame,x,,"

#define PATH_WIDTH 32768

static char full[PATH_WIDTH];
static char expanded[PATH_WIDTH];
static char final_path[PATH_WIDTH];

/* A user folder's place, converted to the ANSI code page as the handler
 * does: its length first, then the text. */
static void UserFolder(REFKNOWNFOLDERID id, char* out, int width) {
  PWSTR wide = NULL;
  if (SUCCEEDED(SHGetKnownFolderPath(id, KF_FLAG_DONT_VERIFY, NULL, &wide)) &&
      wide != NULL) {
    const int length =
        WideCharToMultiByte(CP_ACP, 0, wide, -1, NULL, 0, NULL, NULL);
    if (length > 0 && length <= width) {
      WideCharToMultiByte(CP_ACP, 0, wide, -1, out, length, NULL, NULL);
    }
  }
  CoTaskMemFree(wide);
}

/* The two spellings of a folder that the launcher gate compares: the full
 * path with short names expanded, and where it finally lies. */
static void Spellings(const char* path) {
  if (GetFullPathNameA(path, PATH_WIDTH, full, NULL) != 0) {
    GetLongPathNameA(full, expanded, PATH_WIDTH);
  }
  HANDLE entry = CreateFileA(
      path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL,
      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, NULL);
  if (entry == INVALID_HANDLE_VALUE) return;
  GetFinalPathNameByHandleA(entry, final_path, PATH_WIDTH,
                            FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  CloseHandle(entry);
}

int main(void) {
  /* The process set-up: libraries from the system folder only, no system
   * error boxes. */
  SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
  SetDllDirectoryA("");
  SetErrorMode(SetErrorMode(0) | SEM_FAILCRITICALERRORS |
               SEM_NOOPENFILEERRORBOX);

  /* The decoded request is asked whether the code page takes it. */
  MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, DECODED_REQUEST,
                      (int)(sizeof DECODED_REQUEST - 1), NULL, 0);
  char windows[1024];
  GetWindowsDirectoryA(windows, sizeof windows);

  /* The folders a download can land in: the profiles folder, Downloads,
   * Documents and the Desktop. */
  char profiles[MAX_PATH * 4] = "";
  HMODULE userenv =
      LoadLibraryExA("userenv.dll", NULL, LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (userenv != NULL) {
    typedef BOOL(WINAPI * ProfilesDirectory)(LPSTR, LPDWORD);
    ProfilesDirectory get = (ProfilesDirectory)(void*)GetProcAddress(
        userenv, "GetProfilesDirectoryA");
    DWORD size = sizeof profiles;
    if (get != NULL) get(profiles, &size);
    FreeLibrary(userenv);
  }
  char downloads[MAX_PATH * 4] = "";
  char documents[MAX_PATH * 4] = "";
  UserFolder(&FOLDERID_Downloads, downloads, sizeof downloads);
  UserFolder(&FOLDERID_Documents, documents, sizeof documents);

  char desktop[MAX_PATH * 4 + 1] = "";
  HKEY key;
  if (RegOpenKeyExA(HKEY_CURRENT_USER,
                    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\"
                    "Shell Folders",
                    0, KEY_READ, &key) == ERROR_SUCCESS) {
    DWORD size = sizeof desktop - 1;
    RegQueryValueExA(key, "Desktop", NULL, NULL, (LPBYTE)desktop, &size);
    RegCloseKey(key);
    /* Whether the value ends in a backslash of its own. */
    CharPrevA(desktop, desktop + strlen(desktop));
  }

  Spellings(profiles);
  Spellings(downloads);
  Spellings(documents);
  Spellings(desktop);
  Spellings(LAUNCHER_DIR);

  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA(INFO_FILE, &found);
  if (search != INVALID_HANDLE_VALUE) FindClose(search);
  char value[260];
  GetPrivateProfileStringA("INFO", "Version", "", value, sizeof value,
                           INFO_FILE);
  GetPrivateProfileStringA("INFO", "PatchExec", "", value, sizeof value,
                           INFO_FILE);
  /* PatchExec is asked whether the code page takes it. */
  MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, value, (int)strlen(value),
                      NULL, 0);
  /* The helper's start names the folder it starts in. */
  GetCurrentDirectoryA(PATH_WIDTH, full);
  /* A folder is never handed to the shell. */
  GetFileAttributesA(HELPER);
  ShellExecuteA(NULL, "open", HELPER, "14 x", NULL, SW_SHOWNORMAL);
  return 1;
}
