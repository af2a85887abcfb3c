#pragma once

// Appending to a shared file and the named lock, for the handler's Win32
// table; kept in win32_appending.cpp.

#include <cstdint>
#include <string>

bool Win32AppendToFile(const std::string& path, const std::string& bytes,
                       std::uint64_t limit_bytes, std::uint64_t deadline_ms);
std::uintptr_t Win32AcquireLock(const std::string& name,
                                std::uint64_t deadline_ms);
void Win32ReleaseLock(std::uintptr_t token);
