#pragma once

// The request log: one line per run of the handler, appended to
// %LOCALAPPDATA%\quillarch-url-handler\requests.log, so that a help desk can
// see what the handler did without the user copying the link. A record is
// tab-separated key=value fields, every value escaped so that it holds no
// control byte and no tab ("\t", "\n", "\r", "\\", "\xNN"):
//
//   time=2026-12-19 09:30:05.250  link=quillarch:/?...
//   reason=launcher-missing  rule=no-info-file  box=Error1  text=...
//   exit=1
//
// "reason" begins each outcome, in order; the fields after it until the next
// "reason" belong to it.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "outcomes/outcome.h"
#include "platform/platform.h"

inline constexpr char kLogFolderName[] = "quillarch-url-handler";
inline constexpr char kLogFileName[] = "requests.log";
inline constexpr char kOldLogFileName[] = "requests.1.log";
// A log past this many bytes is renamed to requests.1.log (replacing the
// old one) before the next record is written.
inline constexpr std::uint64_t kLogBoundBytes = 262144;  // 256 KB
// No log file grows past the bound by more than this: a record that would
// take it further is dropped. A record of the longest kind (4 KB) fits, so
// the writer whose turn it is at the bound always writes its own.
inline constexpr std::uint64_t kLogMarginBytes = 4096;
// Writers take turns at the bound under this lock.
inline constexpr char kLogLockName[] = "Local\\quillarch-url-handler-log";
// All the waits of one run's record together (the lock, the file's turn, a
// file that another program holds) end this long after the first began:
// past it the record is dropped and the run goes on.
inline constexpr unsigned kLogWaitBudgetMs = 1000;
// A DWORD "Log" of 0 under HKEY_CURRENT_USER\<this key> turns the log off:
// only a proper one, four bytes of the type REG_DWORD; any other value, or
// none, leaves it on.
inline constexpr char kSettingsKey[] = "Software\\quillarch-url-handler";
inline constexpr char kLogSettingName[] = "Log";

// What one run did: when it began, the link it got (nothing: not exactly
// one argument), its outcomes in order and its exit code.
struct RunAccount {
  std::optional<LocalTime> time;
  std::optional<std::string> link;
  std::vector<Outcome> outcomes;
  int exit_code = 0;
};

// The record of `account`: one line, its newline included.
std::string FormatLogRecord(const RunAccount& account);

// A record read back. `time` is the text as written; outcomes keep the box
// texts they were shown with.
struct LogEntry {
  std::string time;
  RunAccount account;
  std::vector<std::optional<std::string>> box_texts;  // by outcome
};
// Nothing for a line that is no whole record.
std::optional<LogEntry> ParseLogRecord(const std::string& line);

// The folder the log is kept in, or nothing without LOCALAPPDATA. Inline,
// as are the two paths below, so that the doctor, which only reads the log,
// links none of the writing: the Windows programs keep every function of an
// object they link (its unwind entry holds it).
inline std::optional<std::string> LogFolder() {
  const std::optional<std::string> local = EnvironmentValue("LOCALAPPDATA");
  if (!local || local->empty()) return std::nullopt;
  return *local + "\\" + kLogFolderName;
}
// The log's file and the older one it is renamed to, in `folder`.
inline std::string LogPath(const std::string& folder) {
  return folder + "\\" + kLogFileName;
}
inline std::string OldLogPath(const std::string& folder) {
  return folder + "\\" + kOldLogFileName;
}

// Appends the record of `account` to the log unless it is turned off. A log
// that cannot be written, or not within the budget, changes nothing and
// says nothing.
void WriteRequestLog(const RunAccount& account);

// `bytes` escaped as the log writes every value, and back.
std::string EscapeLogValue(const std::string& bytes);
std::string UnescapeLogValue(const std::string& text);
