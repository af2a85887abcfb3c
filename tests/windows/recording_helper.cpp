// Stands in for a launcher helper or the common helper. It records how it
// was started (its own path, its parameter string, its working directory and
// when it was started) as one "start" record, and exits.

#include <windows.h>

#include <string>

#include "e2e_record.h"

namespace {

// The parameter string as a helper would read it: the command line after the
// program token (quoted up to the closing quote, else up to the first blank)
// and the blanks that follow it, the way WinMain's command line is cut.
std::string ParameterString(const char* command_line) {
  const char* p = command_line;
  if (*p == '"') {
    ++p;
    while (*p != '\0' && *p != '"') ++p;
    if (*p == '"') ++p;
  } else {
    while (*p != '\0' && *p != ' ' && *p != '\t') ++p;
  }
  while (*p == ' ' || *p == '\t') ++p;
  return p;
}

}  // namespace

int main() {
  const double now_ms = MonotonicMs();
  const std::uint64_t created = CreationTime(GetCurrentProcess());

  char module[MAX_PATH * 4] = {};
  const DWORD module_length =
      GetModuleFileNameA(nullptr, module, sizeof module);
  char directory[MAX_PATH * 4] = {};
  const DWORD directory_length =
      GetCurrentDirectoryA(sizeof directory, directory);

  const std::string line =
      "start " + FormatU64(created) + " " + FormatMs(now_ms) + " " +
      HexField(std::string(module, module_length)) + " " +
      HexField(ParameterString(GetCommandLineA())) + " " +
      HexField(std::string(directory, directory_length)) + " " +
      FormatU64(GetCurrentProcessId()) + " " + HexField(GetCommandLineA());
  return AppendRecord(LogPath(), line) ? 0 : 3;
}
