/* The floor of the click benchmark: started by the browser tier's route in
 * the handler's place, with the handler's command line, it does the least
 * the handler must do for the demo's link before its first helper start:
 * the process set-up, the helper's working directory, the folder check and
 * the shell's start of the common helper with the handler's parameter
 * string. The paths are those the browser tier lays out for the demo's
 * link; bench.py checks the start against the tier's own case, so a change
 * there stops the benchmark instead of timing another start.
 *
 * Where the handler's request log gives the time its code began (after the
 * process set-up), this program takes the system time at the same point and
 * writes it, once the helper is started, to TIME_FILE beside itself: 16 hex
 * digits of 100 ns units since 1601. */
#include <windows.h>
#include <shellapi.h>

#define HELPER "C:\\TORVA\\COMMON\\launchaid_v3019.exe"
#define PARAMETERS "11 alpha;bravo;charlie;delta;Example.url"
#define DESKTOP "C:\\Users\\demo\\Desktop"
#define TIME_FILE "C:\\Program Files\\Quillarch\\click-floor-time.txt"

static void WriteTime(const FILETIME* when) {
  static const char kDigits[] = "0123456789abcdef";
  const unsigned long long ticks =
      ((unsigned long long)when->dwHighDateTime << 32) | when->dwLowDateTime;
  char text[16];
  for (int i = 0; i < 16; ++i) {
    text[i] = kDigits[(ticks >> (60 - 4 * i)) & 0xF];
  }
  HANDLE file = CreateFileA(TIME_FILE, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, NULL);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(file, text, sizeof text, &written, NULL);
  CloseHandle(file);
}

int main(void) {
  /* The process set-up: libraries from the system folder only, no system
   * error boxes (the shell's start loads libraries under these rules). */
  SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
  SetDllDirectoryA("");
  SetErrorMode(SetErrorMode(0) | SEM_FAILCRITICALERRORS |
               SEM_NOOPENFILEERRORBOX);
  FILETIME began;
  GetSystemTimePreciseAsFileTime(&began);
  /* The helper starts in the Desktop folder, as the handler starts it. */
  SetCurrentDirectoryA(DESKTOP);
  /* A folder is never handed to the shell. */
  GetFileAttributesA(HELPER);
  ShellExecuteA(NULL, "open", HELPER, PARAMETERS, NULL, SW_SHOWNORMAL);
  WriteTime(&began);
  return 1;
}
