#pragma once

// The report's text and output, for the doctor's Win32 table; kept in
// win32_doctor_console.cpp.

#include <string>

#include "platform/doctor_platform.h"

std::string Win32ToUtf8(const std::string& text, unsigned code_page);
void Win32WriteOutput(const std::string& utf8);
ConsoleFacts Win32ConsoleFacts();
void Win32WaitForEnter();
