#include "doctor/installation_check.h"

#include <cstddef>
#include <optional>
#include <string>

#include "doctor/check_findings.h"
#include "doctor/doctor.h"
#include "doctor/handler_check.h"
#include "doctor/log_report.h"
#include "doctor/outcome_lines.h"
#include "doctor/recording_platform.h"
#include "doctor/report_lines.h"
#include "helper/helper_command.h"
#include "log/request_log.h"
#include "messages/doctor_texts.h"
#include "messages/messages.h"
#include "places/user_places.h"
#include "platform/doctor_platform.h"
#include "platform/platform.h"
#include "text/decimal.h"

namespace {

void CheckDesktop(const View& view, CheckReport& report) {
  static constexpr Piece kFix =
      Both(kDoctorFixDesktop,
           "set the value Desktop of the key "
           "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\"
           "Explorer\\Shell Folders to the Desktop folder's full path (e.g. "
           "C:\\Users\\<name>\\Desktop); Windows writes it again at the next "
           "sign-in");
  // The handler's own rules: a folder given in full that it can make its
  // working directory (a file of that name cannot be).
  const DesktopPlace place = FindUsableDesktop();
  if (place.unusable == Rule::kNoDesktopValue) {
    Problem(report, kDesktop, kNoDesktopValue, kFix);
  } else if (!place.folder) {
    Problem(report, kDesktop,
            Both(kDoctorNotFullPath,
                 "not a full path (a drive, \":\" and \"\\\", or "
                 "\\\\server\\share)"),
            Plain(view, DesktopFolder().value_or("")), kFix);
  } else if (!SetWorkingDirectory(*place.folder)) {
    Problem(report, kDesktop,
            Both(kDoctorNoFolder, "the folder does not exist"),
            Plain(view, *place.folder), kFix);
  } else {
    Ok(kDesktop, Plain(view, *place.folder));
  }
}

void CheckSystem(const View& view, CheckReport& report) {
  static constexpr Piece kDriveFix =
      Both(kDoctorFixSystemDrive,
           "restart the computer; if the Windows folder is still not known, "
           "have Windows repaired");
  static constexpr Piece kDrive = Both(kDoctorSystemDrive, "system drive");
  const std::optional<std::string> drive = SystemDrivePrefix();
  if (drive) {
    Ok(kDrive, Plain(view, *drive));
  } else {
    Problem(report, kDrive, kNotKnown, kDriveFix);
  }
  CheckDesktop(view, report);
  static constexpr Piece kHelper = Both(kDoctorCommonHelper, "common helper");
  const std::string helper = CommonHelperPath();
  // A file, not a folder.
  if (helper.empty()) {
    Problem(report, kHelper, kNotKnown, kDriveFix);
  } else if (IsFileAt(helper, FileExists)) {
    Ok(kHelper, Plain(view, helper));
  } else {
    Problem(report, kHelper, kFileMissing, Plain(view, helper),
            Both(kDoctorReinstallLauncher, "reinstall the Quillarch launcher"));
  }
}

// The handler's last run, as the request log tells it.
void ShowLastRun(const View& view) {
  Say({Both(kDoctorLastRun, "last run"), ":"});
  const std::optional<std::string> folder = FolderOfLog("    ");
  if (!folder) return;
  // The last record, and how many damaged lines came after it; no line of
  // the log is shown but a record, which is bounded.
  const LogLines read = LastLogLines(*folder, 1);
  std::size_t damaged = 0;
  const LogLine* last = nullptr;
  for (const LogLine& line : read.lines) {
    if (line.entry) {
      last = &line;
      damaged = 0;
    } else {
      ++damaged;
    }
  }
  ShowDamagedCount("    ", damaged);
  if (last == nullptr) {
    Say({"    ", Both(kDoctorNoRun, "none in the request log")});
    return;
  }
  ShowRecord(view, *last, "    ");
}
}  // namespace

int CheckInstallation(const View& view) {
  Say({"quillarch-doctor: ", Both(kDoctorCheckTitle, "installation check")});
  CheckReport report;
  const std::optional<SchemeRegistration> scheme = ReadSchemeRegistration();
  const std::optional<std::string> program =
      scheme && scheme->open_command ? QuotedProgram(*scheme->open_command)
                                     : std::nullopt;
  const Copy copy = FindCopy(program);
  CheckScheme(view, report, scheme, copy);
  CheckShell(view, report, scheme, FixFor(view, copy));
  CheckSystem(view, report);
  // Whole links for a while, a help desk's choice: no problem, but said.
  if (UserSetting(kSettingsKey, kLogSettingName) == kLogWholeValue) {
    Info(Both(kDoctorRequestLog, "request log"),
         Both(kDoctorWholeLinks,
              "whole links are being logged (Log = 2); to go back"),
         "reg add HKCU\\Software\\quillarch-url-handler /v Log /t REG_DWORD "
         "/d 1 /f");
  }
  ShowLastRun(view);
  const auto problems = static_cast<int>(report.problems);
  if (problems == 0) {
    Summary(Both(kDoctorNoProblems, "no problems found"));
    return kDoctorAllWell;
  }
  Summary(Joined({Korean(MessageWithNumber(kDoctorProblemCount, problems)),
                  " / ", DecimalText(problems),
                  problems == 1 ? " problem found" : " problems found"}));
  return kDoctorFoundProblems;
}
