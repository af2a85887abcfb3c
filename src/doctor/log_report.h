#pragma once

// The request log as the doctor shows it.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "doctor/shown_values.h"
#include "log/request_log.h"

// One line of a log file, and the record it holds: nothing for a damaged
// line (cut short, glued to another, or no record at all), which is never
// shown as a run.
struct LogLine {
  const char* file;
  std::size_t number;  // from 1, in the part of the file read
  std::string text;
  std::optional<LogEntry> entry;
};

// A log file read from its end.
struct LogFile {
  std::string path;
  std::uint64_t unread = 0;  // bytes before the part read
};

struct LogLines {
  std::vector<LogFile> files_read;  // oldest first; none: there is no log
  std::vector<LogLine> lines;       // oldest first
};

// The lines of the log from its last `count` records on (damaged lines
// among them too), from requests.1.log before requests.log when
// requests.log alone holds fewer records.
LogLines LastLogLines(const std::string& folder, std::size_t count);

// "N damaged lines skipped", when there are any.
void ShowDamagedCount(const char* indent, std::size_t damaged);

// One record, each line after `indent`: its time, link, outcomes and exit
// code; a damaged line is named with its place and shown in part, as no
// run.
void ShowRecord(const View& view, const LogLine& line, const char* indent);

// The log's folder. Says first, after `indent`, when the log is turned
// off, and says instead when its place is not known.
std::optional<std::string> FolderOfLog(const char* indent);

// --log: the last `count` records.
int ShowLog(const View& view, std::size_t count);
