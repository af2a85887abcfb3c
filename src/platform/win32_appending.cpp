// Appending to a file that other runs write at the same time, and the
// named lock that runs take turns by, on Win32.

#include "platform/win32_appending.h"

#include <windows.h>

#include <cstdint>
#include <string>

namespace {

// Milliseconds from now until `deadline_ms`, none once it has passed.
DWORD Win32MsUntil(std::uint64_t deadline_ms) {
  const std::uint64_t now = GetTickCount64();
  return now >= deadline_ms ? 0 : static_cast<DWORD>(deadline_ms - now);
}

// Writers of a file take turns on this byte, far past any end a file
// reaches, so that the lock keeps no one from the bytes themselves.
constexpr DWORD kTurnOffsetHigh = 0x40000000;  // 2^62
// Pauses between tries: a turn is held for one short write, a file that
// another program holds (a backup, a virus scanner) for longer.
constexpr DWORD kTurnRetryMs = 1;
constexpr DWORD kHeldFileRetryMs = 10;

}  // namespace

bool Win32AppendToFile(const std::string& path, const std::string& bytes,
                       std::uint64_t limit_bytes, std::uint64_t deadline_ms) {
  if (bytes.size() > MAXDWORD) return false;
  // Append access (no write access): every write lands at the end of the
  // file as it is then, whoever else is writing, so that one write is one
  // whole record. Read access too, which a byte-range lock needs.
  HANDLE file = INVALID_HANDLE_VALUE;
  for (;;) {
    file = CreateFileA(path.c_str(), FILE_APPEND_DATA | FILE_READ_DATA,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                       nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) break;
    // Another program opened it sharing nothing: it may soon let go.
    if (GetLastError() != ERROR_SHARING_VIOLATION ||
        Win32MsUntil(deadline_ms) == 0) {
      return false;
    }
    Sleep(kHeldFileRetryMs);
  }
  // Wine finds the end and then writes there, so two writers at once can
  // write at the same place and one record is lost: each waits its turn,
  // trying without waiting in the system, so that the wait ends by the
  // deadline. Without locks (a file system that has none) the write goes
  // ahead.
  OVERLAPPED turn = {};
  turn.OffsetHigh = kTurnOffsetHigh;
  bool locked = false;
  for (;;) {
    locked =
        LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0,
                   1, 0, &turn) != FALSE;
    if (locked || GetLastError() != ERROR_LOCK_VIOLATION) break;
    if (Win32MsUntil(deadline_ms) == 0) {
      CloseHandle(file);
      return false;
    }
    Sleep(kTurnRetryMs);
  }
  LARGE_INTEGER size = {};
  DWORD written = 0;
  const bool whole =
      GetFileSizeEx(file, &size) != FALSE &&
      static_cast<std::uint64_t>(size.QuadPart) + bytes.size() <= limit_bytes &&
      WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written,
                nullptr) != FALSE &&
      written == bytes.size();
  if (locked) UnlockFileEx(file, 0, 1, 0, &turn);
  CloseHandle(file);
  return whole;
}

std::uintptr_t Win32AcquireLock(const std::string& name,
                                std::uint64_t deadline_ms) {
  const HANDLE mutex = CreateMutexA(nullptr, FALSE, name.c_str());
  if (mutex == nullptr) return 0;
  const DWORD waited = WaitForSingleObject(mutex, Win32MsUntil(deadline_ms));
  // A holder that ended without letting go leaves the lock to the next.
  if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
    CloseHandle(mutex);
    return 0;
  }
  return reinterpret_cast<std::uintptr_t>(mutex);
}

void Win32ReleaseLock(std::uintptr_t token) {
  if (token == 0) return;
  // The token is the mutex's handle, handed back.
  auto* const mutex =
      reinterpret_cast<HANDLE>(token);  // NOLINT(performance-no-int-to-ptr)
  ReleaseMutex(mutex);
  CloseHandle(mutex);
}
