// Holds what the request log's writers wait for, the way another process
// would, for a while, so that the end-to-end tests can see a handler's run
// while it is held:
//
//   log-holder.exe --hold lock|turn|file [--path HEX] --ms N
//     lock   the writers' named lock
//     turn   the turn that the log file's writers take (a byte-range lock
//            at 2^62, taken as a writer takes it) on the file at --path
//     file   the file at --path, open sharing nothing, as a backup program
//            or a virus scanner opens it
//
// The file is made when missing. Records (QUILLARCH_E2E_LOG): "held <what>
// <ms>" once it holds, "released <what> <ms>" when it has let go, on the
// monotonic clock the request starter records on; "error <hex>". Exit code
// 0, or 120 and above for its own failures.

#include <windows.h>

#include <cstdlib>
#include <string>

#include "e2e_record.h"

namespace {

constexpr char kLockName[] = "Local\\quillarch-url-handler-log";
constexpr DWORD kTurnOffsetHigh = 0x40000000;

constexpr int kExitUsage = 120;
constexpr int kExitHold = 121;

std::string g_log;

int Fail(const std::string& what, int code) {
  AppendRecord(g_log, "error " + HexField(what));
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  g_log = LogPath();
  std::string what, path;
  DWORD hold_ms = 0;
  bool have_ms = false;
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    const bool has_value = i + 1 < argc;
    if (option == "--hold" && has_value) {
      what = argv[++i];
    } else if (option == "--path" && has_value) {
      path = HexDecode(argv[++i]);
    } else if (option == "--ms" && has_value) {
      hold_ms = static_cast<DWORD>(strtoul(argv[++i], nullptr, 10));
      have_ms = true;
    } else {
      return Fail("unknown option " + option, kExitUsage);
    }
  }
  if (g_log.empty() || !have_ms ||
      (what != "lock" && what != "turn" && what != "file") ||
      (what != "lock" && path.empty())) {
    return Fail("needs --hold lock|turn|file, --path and --ms", kExitUsage);
  }

  HANDLE held = nullptr;
  OVERLAPPED turn = {};
  turn.OffsetHigh = kTurnOffsetHigh;
  if (what == "lock") {
    held = CreateMutexA(nullptr, FALSE, kLockName);
    if (held == nullptr || WaitForSingleObject(held, 5000) != WAIT_OBJECT_0) {
      return Fail("cannot take the lock", kExitHold);
    }
  } else {
    const bool sharing_nothing = what == "file";
    held = CreateFileA(path.c_str(),
                       sharing_nothing ? GENERIC_READ | GENERIC_WRITE
                                       : FILE_APPEND_DATA | FILE_READ_DATA,
                       sharing_nothing ? 0
                                       : FILE_SHARE_READ | FILE_SHARE_WRITE |
                                             FILE_SHARE_DELETE,
                       nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (held == INVALID_HANDLE_VALUE) {
      return Fail("cannot open the file, error " + FormatU64(GetLastError()),
                  kExitHold);
    }
    if (!sharing_nothing &&
        !LockFileEx(held, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &turn)) {
      return Fail("cannot take the turn", kExitHold);
    }
  }
  AppendRecord(g_log, "held " + what + " " + FormatMs(MonotonicMs()));
  Sleep(hold_ms);
  if (what == "lock") {
    ReleaseMutex(held);
  } else if (what == "turn") {
    UnlockFileEx(held, 0, 1, 0, &turn);
  }
  CloseHandle(held);
  AppendRecord(g_log, "released " + what + " " + FormatMs(MonotonicMs()));
  return 0;
}
