#pragma once

// A file's bytes and a digest of bytes, for the doctor's Win32 table; kept
// in win32_doctor_files.cpp.

#include <cstddef>
#include <optional>
#include <string>

#include "platform/doctor_platform.h"

std::optional<std::string> Win32ReadFileStart(const std::string& path,
                                              std::size_t max_bytes);
std::optional<std::string> Win32ReadFileEnd(const std::string& path,
                                            std::size_t max_bytes);
std::optional<Sha256Digest> Win32Sha256(const std::string& bytes);
