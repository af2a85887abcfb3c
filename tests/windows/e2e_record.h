#pragma once

// Shared by the end-to-end test tools: one text line per record, appended to
// the log file named by QUILLARCH_E2E_LOG. Fields are separated by single
// spaces; byte strings are hex-encoded ("-" for an empty one) so that the
// runner reads them back byte for byte, whatever code page they are in.

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <string>

inline constexpr char kLogVariable[] = "QUILLARCH_E2E_LOG";

inline std::string HexField(const std::string& bytes) {
  if (bytes.empty()) return "-";
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(bytes.size() * 2);
  for (unsigned char byte : bytes) {
    hex.push_back(kDigits[byte >> 4]);
    hex.push_back(kDigits[byte & 0x0F]);
  }
  return hex;
}

inline std::string HexDecode(const std::string& hex) {
  std::string bytes;
  auto nibble = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  if (hex == "-") return bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    const int high = nibble(hex[i]);
    const int low = nibble(hex[i + 1]);
    if (high < 0 || low < 0) break;
    bytes.push_back(static_cast<char>(high * 16 + low));
  }
  return bytes;
}

// Milliseconds of the system's monotonic counter, with a fraction.
inline double MonotonicMs() {
  LARGE_INTEGER frequency;
  LARGE_INTEGER counter;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&counter);
  return static_cast<double>(counter.QuadPart) * 1000.0 /
         static_cast<double>(frequency.QuadPart);
}

// Creation time of a process in 100 ns units since 1601, as the system
// recorded it when the process was created (for a helper: the moment its
// starter called the shell, not the later moment its code began to run).
inline std::uint64_t CreationTime(HANDLE process) {
  FILETIME created, exited, kernel, user;
  if (!GetProcessTimes(process, &created, &exited, &kernel, &user)) return 0;
  return (static_cast<std::uint64_t>(created.dwHighDateTime) << 32) |
         created.dwLowDateTime;
}

inline std::string FormatMs(double ms) {
  char text[64];
  std::snprintf(text, sizeof text, "%.3f", ms);
  return text;
}

inline std::string FormatU64(std::uint64_t value) {
  char text[32];
  std::snprintf(text, sizeof text, "%llu",
                static_cast<unsigned long long>(value));
  return text;
}

inline std::string LogPath() {
  char path[MAX_PATH * 4] = {};
  const DWORD length = GetEnvironmentVariableA(kLogVariable, path, sizeof path);
  if (length == 0 || length >= sizeof path) return {};
  return std::string(path, length);
}

// Appends one line in a single write under a whole-file lock, so that
// records of processes running at the same time never interleave.
inline bool AppendRecord(const std::string& log_path, std::string line) {
  if (log_path.empty()) return false;
  line.push_back('\n');
  HANDLE file = INVALID_HANDLE_VALUE;
  // Another writer may hold the file for a moment; retry briefly.
  for (int attempt = 0; attempt < 200 && file == INVALID_HANDLE_VALUE;
       ++attempt) {
    file = CreateFileA(log_path.c_str(), FILE_APPEND_DATA,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                       nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) Sleep(10);
  }
  if (file == INVALID_HANDLE_VALUE) return false;
  OVERLAPPED whole = {};
  const bool locked =
      LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole);
  SetFilePointer(file, 0, nullptr, FILE_END);
  DWORD written = 0;
  const BOOL ok = WriteFile(file, line.data(), static_cast<DWORD>(line.size()),
                            &written, nullptr);
  if (locked) {
    OVERLAPPED again = {};
    UnlockFileEx(file, 0, MAXDWORD, MAXDWORD, &again);
  }
  CloseHandle(file);
  return ok && written == line.size();
}
