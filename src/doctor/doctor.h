#pragma once

// The doctor: a console tool for help desks. Without an argument it checks
// the installation (the scheme's registration, the program it opens and how
// it was installed, what the shell opens, the system drive, the Desktop
// folder, the common helper) and shows the handler's last run; with a link
// it runs the handler's own request code on the real system as a dry run,
// reading everything the handler would read and starting, showing and
// waiting for nothing, and prints what the handler would do; with --log it
// shows the request log. Every line is Korean and English side by side, and
// every value in it is escaped and has the user's profile folder masked.

#include <cstddef>

// Exit codes. The installation check: all well, or problems found.
inline constexpr int kDoctorAllWell = 0;
inline constexpr int kDoctorFoundProblems = 1;
// A dry run: the handler would start a helper, or it would start none (the
// link refused, or nothing to start).
inline constexpr int kDoctorHelperWouldStart = 0;
inline constexpr int kDoctorNothingWouldStart = 1;
// --log: the log was shown, or there is none.
inline constexpr int kDoctorLogShown = 0;
inline constexpr int kDoctorLogMissing = 1;
// --help, /? and --version.
inline constexpr int kDoctorHelpShown = 0;
// Three or more arguments, an unknown option, --log with a bad count.
inline constexpr int kDoctorUsageError = 2;

// --log shows this many records when not told, and takes a count of at most
// this many digits (a longer one is a usage error).
inline constexpr std::size_t kDoctorDefaultLogRecords = 10;
inline constexpr std::size_t kDoctorLogCountDigits = 5;
// Of each log file, only its last this many bytes are read: twice the
// bound a log is renamed at, so that every honest log is read whole, and no
// file put in its place (a line of 10 MB) is read into memory.
inline constexpr std::size_t kDoctorLogTailBytes = 524288;  // 512 KB
// A damaged line of the log is shown up to this many bytes.
inline constexpr std::size_t kDoctorEchoBytes = 200;

// The internal name in the version resource of the handler's program.
inline constexpr char kHandlerInternalName[] = "quillarch-url-handler";

// The whole tool. `argc` counts the program's own path: 1 checks the
// installation; 2 takes an option or dry-runs the link; 3 is "--log N".
int RunDoctor(int argc, const char* const* argv);
