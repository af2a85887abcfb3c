#include "doctor/doctor.h"

#include <cstddef>
#include <optional>
#include <string>

#include "doctor/dry_run.h"
#include "doctor/installation_check.h"
#include "doctor/log_report.h"
#include "doctor/path_text.h"
#include "doctor/report_lines.h"
#include "doctor/shown_values.h"
#include "messages/doctor_texts.h"
#include "platform/doctor_platform.h"
#include "platform/platform.h"
#include "text/decimal.h"

#ifndef QUILLARCH_VERSION
#error "QUILLARCH_VERSION must be the project's version (see CMakeLists.txt)"
#endif

namespace {

constexpr char kVersion[] = QUILLARCH_VERSION;

// The usage's lines: the arguments, padded to one column, and what they do.
struct UsageLine {
  const char* arguments;
  Piece what;
};

constexpr UsageLine kUsageLines[] = {
    {"                  ", Both(kDoctorCheckTitle, "check the installation")},
    {"\"<link>\"          ",
     Both(kDoctorDryRunTitle,
          "dry-run a quillarch: link (nothing is started)")},
    {"--log [N]         ",
     Both(kDoctorUsageLog,
          "the last N records of the request log (10 if not given)")},
    {"--help | -h | /?  ", Both(kDoctorUsageHelp, "this help")},
    {"--version         ", Both(kDoctorUsageVersion, "the version")},
};

struct ExitLine {
  int code;
  Piece what;
};

constexpr ExitLine kExitLines[] = {
    {kDoctorAllWell,
     Both(kDoctorExitWell,
          "the installation is well, a helper would start, the log was "
          "shown")},
    {kDoctorFoundProblems,
     Both(kDoctorExitProblems,
          "problems found, no helper would start, there is no log")},
    {kDoctorUsageError, Both(kDoctorExitUsage, "a usage error")},
};

int ShowUsage(int exit_code) {
  Say({Both(kDoctorUsageText, "usage"), ":"});
  for (const UsageLine& line : kUsageLines) {
    Say({"    quillarch-doctor ", line.arguments, line.what});
  }
  Say({Both(kDoctorExitCode, "exit codes"), ":"});
  for (const ExitLine& line : kExitLines) {
    Say({"    ", DecimalText(line.code), "  ", line.what});
  }
  return exit_code;
}

// The count of "--log N": 1 or more, in at most kDoctorLogCountDigits
// decimal digits; nothing for anything else.
std::optional<std::size_t> LogCount(const std::string& text) {
  if (text.empty() || text.size() > kDoctorLogCountDigits) return std::nullopt;
  std::size_t count = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    count = count * 10 + static_cast<std::size_t>(c - '0');
  }
  if (count == 0) return std::nullopt;
  return count;
}

View ThisView() {
  return View{WithoutTrailingSeparator(UserProfileFolder().value_or(""))};
}

// The doctor's report, by its arguments.
int Report(int argc, const char* const* argv) {
  if (argc <= 1) return CheckInstallation(ThisView());
  const std::string first = argv[1];
  if (first == "--log" && argc <= 3) {
    const std::optional<std::size_t> count =
        argc == 3 ? LogCount(argv[2])
                  : std::optional<std::size_t>(kDoctorDefaultLogRecords);
    if (!count) {
      const View view = ThisView();
      Say({Both(kDoctorBadLogCount,
                "--log takes a whole number from 1 to 99999"),
           ": ", Quoted(view, argv[2])});
      return ShowUsage(kDoctorUsageError);
    }
    return ShowLog(ThisView(), *count);
  }
  if (argc != 2) return ShowUsage(kDoctorUsageError);
  if (first == "--help" || first == "-h" || first == "/?") {
    return ShowUsage(kDoctorHelpShown);
  }
  if (first == "--version") {
    Say({"quillarch-doctor ", kVersion});
    return kDoctorHelpShown;
  }
  // No link begins with "--": an option this doctor does not know.
  if (first.compare(0, 2, "--") == 0) return ShowUsage(kDoctorUsageError);
  return DryRunLink(ThisView(), first);
}

// Whether the doctor waits for Enter before it ends: only in a console of
// its own, which closes with it (started by a double-click or from the
// Start menu), so that its report can be read. A console a shell shares
// stays open, and a pipe or a file has no one to wait for.
bool WaitsForEnter(const ConsoleFacts& console) {
  return console.input_is_console && console.output_is_console &&
         console.attached_processes == 1;
}

}  // namespace

int RunDoctor(int argc, const char* const* argv) {
  // As the handler: no system error boxes, libraries from the system folder.
  InitialiseProcess();
  const int exit_code = Report(argc, argv);
  if (WaitsForEnter(ReadConsoleFacts())) {
    Say({Both(kDoctorPressEnter, "press Enter to close this window")});
    WaitForEnter();
  }
  return exit_code;
}
