// Plays the user in front of the handler: it watches for message boxes (the
// top-level dialog windows of class "#32770"), records each one once, in the
// order they appear, with its caption and text (UTF-8), and presses its OK
// button. It runs until the file named by its first argument exists.
//
//   message-box-driver.exe <stop file> [<Desktop value, hex-encoded>]
//
// The Desktop value, when given, is set before anything else: Wine's desktop
// process, which the first window search starts, may copy "User Shell
// Folders" over "Shell Folders" while it comes up, and must find the value
// the runs begin with, not one a previous session left behind.

#include <windows.h>

#include <set>
#include <string>
#include <vector>

#include "e2e_record.h"
#include "e2e_registry.h"

namespace {

constexpr char kDialogClass[] = "#32770";
// The static control that holds a message box's text.
constexpr int kMessageTextItem = 0xFFFF;
constexpr DWORD kPollMs = 10;
// A box that is still there this long after OK was posted gets it again.
constexpr ULONGLONG kRepressMs = 250;

struct Box {
  HWND window;
  ULONGLONG pressed_at;
};

// A box's texts are read as the system holds them, in UTF-16, and recorded
// as UTF-8: what the user sees, whatever code page the handler ran in.
std::string Utf8Of(const std::wstring& wide) {
  if (wide.empty()) return {};
  const int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(),
                                         static_cast<int>(wide.size()), nullptr,
                                         0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                      utf8.data(), length, nullptr, nullptr);
  return utf8;
}

std::string WindowText(HWND window) {
  std::wstring text(65536, L'\0');
  const int length =
      GetWindowTextW(window, text.data(), static_cast<int>(text.size()));
  text.resize(length > 0 ? length : 0);
  return Utf8Of(text);
}

std::string ItemText(HWND dialog, int item) {
  std::wstring text(65536, L'\0');
  const UINT length =
      GetDlgItemTextW(dialog, item, text.data(), static_cast<int>(text.size()));
  text.resize(length);
  return Utf8Of(text);
}

BOOL CALLBACK CollectDialog(HWND window, LPARAM found) {
  char name[64] = {};
  if (GetClassNameA(window, name, sizeof name) > 0 &&
      lstrcmpA(name, kDialogClass) == 0 && IsWindowVisible(window)) {
    reinterpret_cast<std::vector<HWND>*>(found)->push_back(window);
  }
  return TRUE;
}

void PressOk(HWND box) {
  HWND ok = GetDlgItem(box, IDOK);
  const int button = ok != nullptr ? IDOK : IDCANCEL;
  if (ok == nullptr) ok = GetDlgItem(box, IDCANCEL);
  PostMessageA(box, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
               reinterpret_cast<LPARAM>(ok));
}

// The system clock in 100 ns units since 1601: the clock that process
// creation times come from, so a box can be placed among the helper starts.
std::uint64_t SystemTimeNow() {
  FILETIME now;
  GetSystemTimePreciseAsFileTime(&now);
  return (static_cast<std::uint64_t>(now.dwHighDateTime) << 32) |
         now.dwLowDateTime;
}

bool FileThere(const std::string& path) {
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string log = LogPath();
  if (argc < 2 || argc > 3 || log.empty()) return 2;
  const std::string stop_file = argv[1];
  if (argc == 3) SetDesktop(true, HexDecode(argv[2]));
  // Brings up Wine's desktop before the first run.
  GetDesktopWindow();

  std::vector<Box> open_boxes;  // recorded and pressed, not yet gone
  std::set<HWND> recorded;      // every box recorded, each only once
  // With the ANSI code page, so that the runner can tell a machine without
  // the Korean locale from a handler fault.
  AppendRecord(log,
               "ready " + FormatMs(MonotonicMs()) + " " + FormatU64(GetACP()));
  bool stopping = false;
  for (;;) {
    // Seen once more after the stop file appears, so that a box that came up
    // at the last moment is still answered.
    const bool last_round = stopping;
    std::vector<Box> still_open;
    for (const Box& box : open_boxes) {
      if (IsWindow(box.window) && IsWindowVisible(box.window)) {
        still_open.push_back(box);
      } else {
        AppendRecord(log, "closed " + FormatMs(MonotonicMs()));
      }
    }
    open_boxes.swap(still_open);

    // Looked for only after the closed boxes are gone from the list: a box
    // that closes in between is not found again as a new one, whose text
    // would already be gone.
    std::vector<HWND> found;
    EnumWindows(CollectDialog, reinterpret_cast<LPARAM>(&found));

    const ULONGLONG now = GetTickCount64();
    for (HWND window : found) {
      Box* known = nullptr;
      for (Box& box : open_boxes) {
        if (box.window == window) known = &box;
      }
      if (known == nullptr && recorded.count(window) != 0) continue;
      if (known != nullptr) {
        if (now - known->pressed_at >= kRepressMs) {
          PressOk(window);
          known->pressed_at = now;
        }
        continue;
      }
      DWORD owner = 0;
      GetWindowThreadProcessId(window, &owner);
      // Recorded before it is pressed: the handler cannot go on, let alone
      // end, before its box is in the log.
      AppendRecord(log, "box " + FormatMs(MonotonicMs()) + " " +
                            FormatU64(owner) + " " +
                            HexField(WindowText(window)) + " " +
                            HexField(ItemText(window, kMessageTextItem)) + " " +
                            FormatU64(SystemTimeNow()));
      PressOk(window);
      open_boxes.push_back({window, now});
      recorded.insert(window);
    }

    if (last_round) break;
    if (FileThere(stop_file)) stopping = true;
    Sleep(kPollMs);
  }
  AppendRecord(log, "stopped " + FormatMs(MonotonicMs()));
  return 0;
}
