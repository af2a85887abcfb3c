// Stands in for a launcher helper or the common helper. It records how it
// was started (its own path, its parameter string, its working directory,
// when it was started, and its arguments as the system splits them) as one
// "start" record, and exits.
//
// Record: "start <created> <ms> <module> <params> <dir> <pid> <command line>
// <argument count> <argument>...", byte strings hex-encoded; the arguments
// are those after the program's own, each as its UTF-16 code units
// (little-endian), so that nothing the split made of them is lost.

#include <windows.h>
#include <shellapi.h>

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

// The arguments after the program's own, as CommandLineToArgvW splits the
// command line: what a helper reading its argv is given.
std::string ArgumentFields(const wchar_t* command_line) {
  int count = 0;
  wchar_t** arguments = CommandLineToArgvW(command_line, &count);
  if (arguments == nullptr) return "?";
  std::string fields = FormatU64(count > 0 ? count - 1 : 0);
  for (int i = 1; i < count; ++i) {
    std::string units;
    for (const wchar_t* c = arguments[i]; *c != L'\0'; ++c) {
      units.push_back(static_cast<char>(*c & 0xFF));
      units.push_back(static_cast<char>((*c >> 8) & 0xFF));
    }
    fields += " " + HexField(units);
  }
  LocalFree(arguments);
  return fields;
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
      FormatU64(GetCurrentProcessId()) + " " + HexField(GetCommandLineA()) +
      " " + ArgumentFields(GetCommandLineW());
  return AppendRecord(LogPath(), line) ? 0 : 3;
}
