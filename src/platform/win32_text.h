#pragma once

// Text conversion for both Win32 tables, kept in win32_text.cpp.

#include <windows.h>

#include <optional>
#include <string>

// `text` read in `code_page`, as UTF-16; empty when it does not convert.
std::wstring Win32Widened(const std::string& text, UINT code_page);

// Wide paths, as the system's newer calls give them, in the ANSI code page
// the way its ANSI calls convert them, so that the two compare alike.
std::optional<std::string> AnsiPath(const wchar_t* wide);

bool Win32IsLeadByte(unsigned char byte);
bool Win32IsValidAnsiText(const std::string& text);
