#pragma once

// A program's version resource and signer, for the doctor's Win32 table;
// kept in win32_doctor_program.cpp.

#include <optional>
#include <string>

#include "platform/doctor_platform.h"

std::optional<ProgramIdentity> Win32ReadProgramIdentity(
    const std::string& path);
std::optional<std::string> Win32ProgramSigner(const std::string& path);
