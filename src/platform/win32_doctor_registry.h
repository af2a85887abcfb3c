#pragma once

// The registry as the doctor reads it, for its Win32 table; kept in
// win32_doctor_registry.cpp.

#include <optional>
#include <string>

#include "platform/doctor_platform.h"

std::optional<SchemeRegistration> Win32ReadSchemeRegistration();
std::optional<std::string> Win32ShellOpenCommand();
std::optional<std::string> Win32RegistryString(bool machine,
                                               const std::string& key,
                                               const std::string& name);
