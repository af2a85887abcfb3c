// The library search of the real platform: a library planted in the working
// directory or beside the program loads by its bare name before
// InitialiseProcess and no longer after it. Run under Wine; exits with 0
// only when every check passed.

#include <windows.h>

#include <cstdio>
#include <string>

#include "platform/platform.h"

namespace {

int g_passed = 0;
int g_failed = 0;

void Check(bool condition, const char* what) {
  std::printf("[ %s ] %s\n", condition ? " OK " : "FAIL", what);
  (condition ? g_passed : g_failed) += 1;
}

std::string Folder(const std::string& path) {
  return path.substr(0, path.find_last_of('\\'));
}

// Loads `name` by its bare name, and unloads it again so that the next
// load searches afresh. True when it loaded.
bool LoadsByBareName(const char* name) {
  HMODULE module = LoadLibraryA(name);
  if (module == nullptr) return false;
  FreeLibrary(module);
  return GetModuleHandleA(name) == nullptr;
}

}  // namespace

int main() {
  UsePlatform(SystemPlatform());
  char own_path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, own_path, sizeof own_path);
  const std::string own_folder = Folder(own_path);
  // The build puts the library in a folder of its own below this program's.
  const std::string library =
      own_folder + "\\planted\\quillarch_planted_library.dll";

  char temp[MAX_PATH] = {};
  GetTempPathA(sizeof temp, temp);
  const std::string work = std::string(temp) + "quillarch-library-search-" +
                           std::to_string(GetCurrentProcessId());
  CreateDirectoryA(work.c_str(), nullptr);
  const std::string in_work = work + "\\quillarch_planted_cwd.dll";
  const std::string beside = own_folder + "\\quillarch_planted_app.dll";
  const bool planted =
      CopyFileA(library.c_str(), in_work.c_str(), FALSE) != FALSE &&
      CopyFileA(library.c_str(), beside.c_str(), FALSE) != FALSE;
  Check(planted, "the library is planted");
  Check(SetCurrentDirectoryA(work.c_str()) != FALSE,
        "the working directory is the planted folder");

  Check(LoadsByBareName("quillarch_planted_cwd.dll"),
        "before: the library in the working directory loads");
  Check(LoadsByBareName("quillarch_planted_app.dll"),
        "before: the library beside the program loads");

  InitialiseProcess();

  Check(!LoadsByBareName("quillarch_planted_cwd.dll"),
        "after: the library in the working directory does not load");
  Check(!LoadsByBareName("quillarch_planted_app.dll"),
        "after: the library beside the program does not load");
  // A system library still loads by its bare name.
  Check(LoadLibraryA("version.dll") != nullptr,
        "after: a system library loads");

  SetCurrentDirectoryA(own_folder.c_str());
  DeleteFileA(in_work.c_str());
  DeleteFileA(beside.c_str());
  RemoveDirectoryA(work.c_str());
  std::printf("%d passed, %d failed\n", g_passed, g_failed);
  return g_failed == 0 && g_passed > 0 ? 0 : 1;
}
