/* The floor for the handler's whole-process time: the system calls of an
 * "uninstgame" request whose helper program is missing, in the handler's
 * order, with nothing around them. The paths are those of the benchmark's
 * Wine prefix. */
#include <windows.h>
#include <shellapi.h>

#define INFO_FILE "C:\\Games\\Launcher\\info.ini"

#define DECODED_REQUEST "\\Games\\Launcher,205,info.ini,,uninstgame,x,,"

int main(void) {
  /* The decoded request is asked whether the code page takes it. */
  MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, DECODED_REQUEST,
                      (int)(sizeof DECODED_REQUEST - 1), NULL, 0);
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA(INFO_FILE, &found);
  if (search != INVALID_HANDLE_VALUE) FindClose(search);
  char value[260];
  GetPrivateProfileStringA("INFO", "Version", "", value, sizeof value,
                           INFO_FILE);
  GetPrivateProfileStringA("INFO", "PatchExec", "", value, sizeof value,
                           INFO_FILE);
  ShellExecuteA(NULL, "open", "C:\\Games\\Launcher\\missing-helper.exe", "14 x",
                NULL, SW_SHOWNORMAL);
  return 1;
}
