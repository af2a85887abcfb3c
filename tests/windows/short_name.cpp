// Tells the short name the file system gives an entry: the runner learns it
// before a scenario that requests the entry by that name, since Wine makes
// its short names from a hash of the long name and no test should guess it.
//
//   short-name.exe <path in hex, in the ANSI code page>
//
// Prints "short <hex>" on one line (GetShortPathNameA of the path, in the
// ANSI code page) and exits 0; exits 1 with "error <text>" when the system
// gives none.

#include <windows.h>

#include <cstdio>
#include <string>

#include "e2e_record.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::printf("error usage: short-name.exe <hex path>\n");
    return 2;
  }
  const std::string path = HexDecode(argv[1]);
  char buffer[MAX_PATH * 4] = {};
  const DWORD length = GetShortPathNameA(path.c_str(), buffer,
                                         static_cast<DWORD>(sizeof buffer));
  if (length == 0 || length >= sizeof buffer) {
    std::printf("error GetShortPathNameA failed (%lu)\n",
                static_cast<unsigned long>(GetLastError()));
    return 1;
  }
  std::printf("short %s\n", HexField(std::string(buffer, length)).c_str());
  std::fflush(stdout);
  return 0;
}
