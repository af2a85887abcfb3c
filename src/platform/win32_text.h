#pragma once

// Text conversion for both Win32 tables, kept in win32_platform.cpp.

#include <windows.h>

#include <string>

// `text` read in `code_page`, as UTF-16; empty when it does not convert.
std::wstring Win32Widened(const std::string& text, UINT code_page);
