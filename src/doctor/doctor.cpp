#include "doctor/doctor.h"

#include <optional>
#include <vector>

#include "handler/handle_request.h"
#include "helper/helper_command.h"
#include "messages/doctor_texts.h"
#include "messages/messages.h"
#include "platform/platform.h"
#include "request/request_url.h"

namespace {

constexpr char kSchemeDefaultValue[] = "URL:quillarch";
constexpr char kUsersFolder[] = "\\users\\";

// The program's texts are code page 949; the system's (paths, fields) are
// in the ANSI code page.
std::string Korean(const char* cp949) { return ToUtf8(cp949, 949); }
std::string Ansi(const std::string& text) { return ToUtf8(text, 0); }

// "한국어 / English".
std::string Both(const char* korean, const std::string& english) {
  return Korean(korean) + " / " + english;
}

void Line(const std::string& text) { WriteOutput(text + "\n"); }

// Whether every check so far passed.
struct Report {
  bool all_well = true;
};

void Ok(const char* korean, const std::string& english,
        const std::string& detail) {
  Line("[" + Both(kDoctorOk, "OK") + "] " + Both(korean, english) + ": " +
       detail);
}

void Problem(Report& report, const char* korean, const std::string& english,
             const char* what_korean, const std::string& what_english,
             const char* fix_korean, const std::string& fix_english) {
  report.all_well = false;
  Line("[" + Both(kDoctorProblem, "PROBLEM") + "] " + Both(korean, english) +
       ": " + Both(what_korean, what_english));
  if (fix_korean != nullptr) {
    Line("    " + Both(kDoctorFix, "fix") + ": " +
         Both(fix_korean, fix_english));
  }
}

// `"<program>" "%1"`: the program's path, or nothing when the command is not
// written that way (an unquoted path breaks at the first blank, an unquoted
// %1 at the link's).
std::optional<std::string> QuotedProgram(const std::string& command) {
  if (command.size() < 2 || command[0] != '"') return std::nullopt;
  const std::size_t close = command.find('"', 1);
  if (close == std::string::npos || close == 1) return std::nullopt;
  std::size_t rest = close + 1;
  while (rest < command.size() && command[rest] == ' ') ++rest;
  if (command.substr(rest) != "\"%1\"" || rest == close + 1) {
    return std::nullopt;
  }
  return command.substr(1, close - 1);
}

void CheckScheme(Report& report) {
  const std::optional<SchemeRegistration> scheme = ReadSchemeRegistration();
  if (!scheme) {
    Problem(report, kDoctorScheme, "quillarch: link registration",
            kDoctorNotRegistered, "not registered", kDoctorRunInstaller,
            "run the installer again");
    return;
  }
  Ok(kDoctorScheme, "quillarch: link registration",
     scheme->per_user ? Both(kDoctorSchemeUser, "the current user")
                      : Both(kDoctorSchemeMachine, "the machine"));
  if (scheme->default_value == std::string(kSchemeDefaultValue)) {
    Ok(kDoctorDefaultValue, "default value",
       std::string("\"") + kSchemeDefaultValue + "\"");
  } else {
    Problem(report, kDoctorDefaultValue, "default value",
            scheme->default_value ? kDoctorWrongValue : kDoctorMissingValue,
            scheme->default_value ? "not \"URL:quillarch\"" : "missing",
            kDoctorRunInstaller, "run the installer again");
  }
  if (scheme->url_protocol) {
    Ok(kDoctorUrlProtocol, "URL Protocol value", "\"\"");
  } else {
    Problem(report, kDoctorUrlProtocol, "URL Protocol value",
            kDoctorMissingValue, "missing", kDoctorRunInstaller,
            "run the installer again");
  }
  if (!scheme->open_command) {
    Problem(report, kDoctorOpenCommand, "open command", kDoctorMissingValue,
            "missing", kDoctorRunInstaller, "run the installer again");
    return;
  }
  const std::optional<std::string> program =
      QuotedProgram(*scheme->open_command);
  if (!program) {
    Problem(report, kDoctorOpenCommand, "open command", kDoctorUnquoted,
            "the program path and %1 are not each in quotes: " +
                Ansi(WithoutUserName(*scheme->open_command)),
            kDoctorRunInstaller, "run the installer again");
    return;
  }
  Ok(kDoctorOpenCommand, "open command",
     Ansi(WithoutUserName(*scheme->open_command)));
  if (!FileExists(*program)) {
    Problem(report, kDoctorProgram, "program", kDoctorFileMissing,
            "the file is missing", kDoctorRunInstaller,
            "run the installer again");
    return;
  }
  const std::optional<ProgramIdentity> identity = ReadProgramIdentity(*program);
  if (!identity || identity->internal_name != kHandlerInternalName) {
    Problem(report, kDoctorProgram, "program", kDoctorNotThisHandler,
            "not this link handler", kDoctorRunInstaller,
            "run the installer again");
    return;
  }
  Ok(kDoctorProgram, "program",
     identity->internal_name + " " + identity->file_version);
}

void CheckSystem(Report& report) {
  const std::optional<std::string> drive = SystemDrivePrefix();
  if (drive) {
    Ok(kDoctorSystemDrive, "system drive", Ansi(*drive));
  } else {
    Problem(report, kDoctorSystemDrive, "system drive", kDoctorNotKnown,
            "not known", nullptr, "");
  }
  const std::optional<std::string> desktop = DesktopFolder();
  if (!desktop) {
    Problem(report, kDoctorDesktop, "Desktop folder", kDoctorNoDesktopValue,
            "no value in the registry", kDoctorFixDesktop,
            "check where the Desktop folder is");
    // The handler's own test of the folder: whether it can be its working
    // directory (a file of that name cannot).
  } else if (desktop->empty() || !SetWorkingDirectory(*desktop)) {
    Problem(report, kDoctorDesktop, "Desktop folder", kDoctorNoFolder,
            "the folder does not exist: " + Ansi(WithoutUserName(*desktop)),
            kDoctorFixDesktop, "check where the Desktop folder is");
  } else {
    Ok(kDoctorDesktop, "Desktop folder", Ansi(WithoutUserName(*desktop)));
  }
  const std::string helper = CommonHelperPath();
  // A file, not a folder: a folder holds at least its "." entry.
  if (!helper.empty() && FileExists(helper) && !FileExists(helper + "\\*")) {
    Ok(kDoctorCommonHelper, "common helper", Ansi(helper));
  } else {
    Problem(report, kDoctorCommonHelper, "common helper", kDoctorFileMissing,
            "the file is missing: " + Ansi(helper), kDoctorReinstallLauncher,
            "reinstall the Quillarch launcher");
  }
}

std::string Quoted(const std::string& text) {
  return "\"" + Ansi(WithoutUserName(text)) + "\"";
}

void PrintFields(const RequestFields& fields) {
  Line(Both(kDoctorFields, "request fields") + ":");
  const std::pair<const char*, const std::string*> named[] = {
      {"launcher_dir", &fields.launcher_dir},
      {"required_version", &fields.required_version},
      {"info_file", &fields.info_file},
      {"reserved", &fields.reserved},
      {"command", &fields.command},
      {"argument", &fields.argument},
      {"link_spec_1", &fields.link_spec_1},
      {"link_spec_2", &fields.link_spec_2},
  };
  for (const auto& [name, value] : named) {
    Line(std::string("    ") + name + " = " + Quoted(*value));
  }
}

// A box's line break shown as "\n", so that each event stays on its line.
std::string OneLine(std::string text) {
  for (std::size_t at = text.find('\n'); at != std::string::npos;
       at = text.find('\n', at + 2)) {
    text.replace(at, 1, "\\n");
  }
  return text;
}

std::string FoundOrNot(bool found) {
  return found ? Both(kDoctorFound, "found") : Both(kDoctorNotFound, "none");
}

void PrintEvent(const DryRunEvent& event) {
  switch (event.kind) {
    case DryRunEventKind::kDesktop:
      Line(Both(kDoctorDesktop, "Desktop folder") + ": " +
           (event.result
                ? Quoted(event.first)
                : Both(kDoctorNoDesktopValue, "no value in the registry")));
      return;
    case DryRunEventKind::kFind:
      Line(Both(kDoctorFind, "find") + ": " + Quoted(event.first) + " " +
           FoundOrNot(event.result));
      return;
    case DryRunEventKind::kIniRead:
      Line(Both(kDoctorRead, "read") + ": [" + Ansi(event.second) + "] " +
           Quoted(event.first) + " = " +
           (event.result ? Quoted(event.third) : FoundOrNot(false)));
      return;
    case DryRunEventKind::kSetDir:
      Line(Both(kDoctorWorkingDir, "working directory") + ": " +
           Quoted(event.first) +
           (event.result ? "" : " " + Both(kDoctorFailed, "failed")));
      return;
    case DryRunEventKind::kLaunch:
      Line(Both(kDoctorStart, "helper start") + ": " + Quoted(event.first));
      Line("    " + Both(kDoctorCommandLine, "command line") + ": " +
           Quoted(event.second));
      Line("    " + Both(kDoctorWorkingDir, "working directory") + ": " +
           Quoted(event.third));
      if (!event.result) {
        Line("    " + Both(kDoctorWouldFail, "would fail: no such file"));
      }
      return;
    case DryRunEventKind::kMessage:
      Line(Both(kDoctorBox, "message box") + ": caption \"" +
           OneLine(Korean(event.second.c_str())) + "\", text \"" +
           OneLine(Korean(event.first.c_str())) + "\"");
      return;
    case DryRunEventKind::kPause:
      Line(Both(kDoctorPause, "pause") + ": " +
           std::to_string(event.milliseconds) + " ms");
      return;
  }
}

// Why the handler stopped or refused, told from the boxes it would show.
void PrintReasons(bool complete, const std::vector<DryRunEvent>& events) {
  const struct {
    std::string text;
    std::string caption;
    const char* korean;
    const char* english;
  } reasons[] = {
      {kRefusedUrlText, kRefusedUrlCaption, kDoctorRefusedUrl,
       "the request URL is refused: a wrong prefix, 5000 bytes or more, a cut "
       "or overlong %xx, a byte no link carries (a control byte, a quote) or "
       "text the code page does not hold"},
      {kWrongAccessText, kWrongAccessCaption, kDoctorRefusedLink,
       "a Desktop link is refused: a folder part, a wildcard, a ';', a device "
       "name, a dot or blank at the end, a name that is no .url, or another "
       "file's short name"},
      {MessageWithNumber(kLauncherMissingFormat, kLauncherMissingNumber),
       kLauncherMissingCaption, kDoctorNoLauncher,
       "no launcher info file, the launcher folder or the info file name is "
       "not a plain one, or the launcher folder lies where downloads are saved "
       "(a profile, Downloads, Documents, the Desktop)"},
      {MessageWithNumber(kVersionMissingFormat, kKeyMissingNumber),
       kKeyMissingCaption, kDoctorNoKey,
       "the info file has no Version or PatchExec, or PatchExec is no .exe "
       "inside the launcher folder"},
      {MessageWithNumber(kPatchExecMissingFormat, kKeyMissingNumber),
       kKeyMissingCaption, kDoctorNoKey,
       "the info file has no Version or PatchExec, or PatchExec is no .exe "
       "inside the launcher folder"},
      {kLauncherOutdatedText, kLauncherOutdatedCaption, kDoctorOutdated,
       "the installed launcher is older than the link requires"},
      {kLaunchFailedText, kLaunchFailedCaption, kDoctorNotStarted,
       "a helper program is missing or a folder, so it would not start"},
  };
  bool started = false;
  for (const DryRunEvent& event : events) {
    started =
        started || (event.kind == DryRunEventKind::kLaunch && event.result);
    if (event.kind != DryRunEventKind::kMessage) continue;
    for (const auto& reason : reasons) {
      if (event.first == reason.text && event.second == reason.caption) {
        Line(Both(kDoctorReason, "why") + ": " +
             Both(reason.korean, reason.english));
        break;
      }
    }
  }
  if (!complete && events.empty()) {
    Line(Both(kDoctorReason, "why") + ": " +
         Both(kDoctorIncomplete,
              "fewer than six fields: the handler ends without a word"));
  }
  if (!started) Line(Both(kDoctorNothingStarted, "no helper would start"));
}

}  // namespace

std::string WithoutUserName(const std::string& path) {
  std::string lower = path;
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  const std::size_t users = lower.find(kUsersFolder);
  if (users == std::string::npos) return path;
  const std::size_t name = users + sizeof kUsersFolder - 1;
  std::size_t end = name;
  while (end < path.size() && path[end] != '\\' && path[end] != '/') ++end;
  if (end == name) return path;
  return path.substr(0, name) + "<user>" + path.substr(end);
}

int CheckInstallation() {
  Line("quillarch-doctor: " + Both(kDoctorCheckTitle, "installation check"));
  Report report;
  CheckScheme(report);
  CheckSystem(report);
  return report.all_well ? kDoctorAllWell : kDoctorFoundProblems;
}

void DryRunLink(const std::string& link) {
  Line("quillarch-doctor: " +
       Both(kDoctorDryRunTitle, "dry run of a link (nothing is started)"));
  std::vector<DryRunEvent> events;
  BeginDryRun(&events);
  // The fields once on their own, then the whole request as the handler
  // runs it, from the same start.
  Line(Both(kDoctorLink, "link") + ": " + Quoted(link));
  RequestFields fields;
  const bool complete = ParseRequestUrl(link, fields);
  PrintFields(fields);
  events.clear();
  HandleRequest(link);
  // Filled through the pointer BeginDryRun was given.
  // cppcheck-suppress knownEmptyContainer
  for (const DryRunEvent& event : events) PrintEvent(event);
  PrintReasons(complete, events);
}

int RunDoctor(int argc, const char* const* argv) {
  // As the handler: no system error boxes, libraries from the system folder.
  InitialiseProcess();
  if (argc == 1) return CheckInstallation();
  if (argc == 2) {
    DryRunLink(argv[1]);
    return kDoctorAllWell;
  }
  Line(Both(kDoctorUsageText, "usage") +
       ": quillarch-doctor [\"<quillarch: link>\"]");
  return kDoctorUsage;
}
