// The doctor's report on Win32: its text in UTF-8, its output to a console
// or a file, and what the console is.

#include "platform/win32_doctor_console.h"

#include <windows.h>

#include <string>
#include <string_view>

#include "platform/doctor_platform.h"
#include "platform/win32_text.h"

namespace {

bool IsConsole(DWORD which) {
  const HANDLE handle = GetStdHandle(which);
  DWORD mode = 0;
  return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
         GetConsoleMode(handle, &mode) != FALSE;
}

}  // namespace

std::string Win32ToUtf8(const std::string& text, unsigned code_page) {
  const std::wstring wide = Win32Widened(
      text, code_page == 0 ? CP_ACP : static_cast<UINT>(code_page));
  if (wide.empty()) return {};
  const int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(),
                                         static_cast<int>(wide.size()), nullptr,
                                         0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                      utf8.data(), length, nullptr, nullptr);
  return utf8;
}

void Win32WriteOutput(const std::string& utf8) {
  const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  if (out == nullptr || out == INVALID_HANDLE_VALUE) return;
  DWORD mode = 0;
  if (GetConsoleMode(out, &mode) != FALSE) {
    // The console shows UTF-16 whatever its code page.
    const std::wstring wide = Win32Widened(utf8, CP_UTF8);
    DWORD written = 0;
    WriteConsoleW(out, wide.data(), static_cast<DWORD>(wide.size()), &written,
                  nullptr);
    return;
  }
  // A file or a pipe: UTF-8, marked as such once at its start.
  static bool marked = false;
  DWORD written = 0;
  if (!marked) {
    WriteFile(out, "\xEF\xBB\xBF", 3, &written, nullptr);
    marked = true;
  }
  WriteFile(out, utf8.data(), static_cast<DWORD>(utf8.size()), &written,
            nullptr);
}

ConsoleFacts Win32ConsoleFacts() {
  ConsoleFacts facts;
  facts.input_is_console = IsConsole(STD_INPUT_HANDLE);
  facts.output_is_console = IsConsole(STD_OUTPUT_HANDLE);
  // Room for two is enough to tell "the doctor's alone" from "shared".
  DWORD processes[2] = {};
  facts.attached_processes = GetConsoleProcessList(processes, 2);
  return facts;
}

void Win32WaitForEnter() {
  const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  // Keys pressed while the report was written do not close the window.
  FlushConsoleInputBuffer(in);
  wchar_t typed[64];
  DWORD read = 0;
  while (ReadConsoleW(in, typed, 64, &read, nullptr) != FALSE && read > 0) {
    if (std::wstring_view(typed, read).find(L'\n') != std::wstring_view::npos) {
      return;
    }
  }
}
