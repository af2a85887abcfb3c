#pragma once

// The request log: one line per run of the handler, appended to
// %LOCALAPPDATA%\quillarch-url-handler\requests.log, so that a help desk can
// see what the handler did without the user copying the link. A record is
// tab-separated key=value fields, every value escaped so that it holds no
// control byte and no tab ("\t", "\n", "\r", "\\", "\xNN"):
//
//   time=2026-12-19 09:30:05.250  redacted=yes
//   link=quillarch:/?%5CGames%5CSample,205,info.ini,,startgame,<7 bytes>,,
//   reason=pause  ms=500
//   reason=helper-start  code=100  program=...  line=100 <7 bytes>  ...
//   exit=1  check=311
//
// "reason" begins each outcome, in order; the fields after it until the next
// "reason" belong to it. The last field, "check", is the number of bytes
// before it ("<tab>check=" excluded): a record cut short (a full disk) or
// glued to the start of another one does not add up, and is no record.
// "redacted=yes": the values hold only what log/log_redaction.h keeps, every
// other part as "<n bytes>"; "no": whole values (Log = 2). A value cut to its
// first kLogValueBytes is followed by "cut=<its whole length>"; outcomes that
// no longer fit in kLogRecordBytes are counted by "more=<how many>" before
// "exit".

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "outcomes/outcome.h"
#include "platform/platform.h"

inline constexpr char kLogFolderName[] = "quillarch-url-handler";
inline constexpr char kLogFileName[] = "requests.log";
inline constexpr char kOldLogFileName[] = "requests.1.log";
// A log past this many bytes is renamed to requests.1.log (replacing the
// old one) before the next record is written.
inline constexpr std::uint64_t kLogBoundBytes = 262144;  // 256 KB
// No record is longer than this, its newline included, so that a flood of
// long links pushes no more than a small share of the log out.
inline constexpr std::size_t kLogRecordBytes = 4096;
// No log file grows past the bound by more than this: a record that would
// take it further is dropped. A record of the longest kind fits, so the
// writer whose turn it is at the bound always writes its own.
inline constexpr std::uint64_t kLogMarginBytes = kLogRecordBytes;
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
// The values of "Log": 0 turns the log off, 2 writes whole values for a
// while (a help desk's choice); any other value, or none, writes records
// redacted.
inline constexpr std::uint32_t kLogOffValue = 0;
inline constexpr std::uint32_t kLogWholeValue = 2;
// A value's escaped text is kept up to this many bytes.
inline constexpr std::size_t kLogValueBytes = 400;

// What one run did: when it began, the link it got (nothing: not exactly
// one argument), its outcomes in order and its exit code.
struct RunAccount {
  std::optional<LocalTime> time;
  std::optional<std::string> link;
  std::vector<Outcome> outcomes;
  int exit_code = 0;
};

enum class LogValues { kRedacted, kWhole };

// The record of `account`: one line, its newline included, at most
// kLogRecordBytes long.
std::string FormatLogRecord(const RunAccount& account, LogValues values);

// A record read back. `time` is the text as written; outcomes keep the box
// texts they were shown with.
// A value the record keeps only the beginning of: its key and its whole
// length in bytes.
struct CutValue {
  std::string key;
  std::size_t bytes = 0;
};
struct LogEntry {
  std::string time;
  bool redacted = false;  // "<n bytes>" in a value stands for a hidden part
  RunAccount account;
  std::optional<std::size_t> link_bytes;  // the link was cut: its length
  std::vector<std::optional<std::string>> box_texts;  // by outcome
  std::vector<std::vector<CutValue>> cuts;            // by outcome
  std::size_t outcomes_left_out = 0;  // outcomes that did not fit
};
// Nothing for a line that is no whole record: one whose check does not add
// up, and one that does not read whole up to its exit code (a record of
// the earlier format, which had no check, is read when it does). Fields
// this reader does not know are read over only in a record with a check.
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

// `bytes` escaped as the log writes every value, and back: nothing for a
// text the writer never makes (a control byte, a backslash before anything
// but "\\", "t", "n", "r" or "x" and two hex digits).
std::string EscapeLogValue(const std::string& bytes);
std::optional<std::string> UnescapeLogValue(std::string_view text);
