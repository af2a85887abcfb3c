#include "doctor/doctor.h"

#include <optional>
#include <vector>

#include "doctor/recording_platform.h"
#include "handler/handle_request.h"
#include "helper/helper_command.h"
#include "messages/doctor_texts.h"
#include "messages/messages.h"
#include "outcomes/outcome_box.h"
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
struct CheckReport {
  bool all_well = true;
};

void Ok(const char* korean, const std::string& english,
        const std::string& detail) {
  Line("[" + Both(kDoctorOk, "OK") + "] " + Both(korean, english) + ": " +
       detail);
}

void Problem(CheckReport& report, const char* korean,
             const std::string& english, const char* what_korean,
             const std::string& what_english, const char* fix_korean,
             const std::string& fix_english) {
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

void CheckScheme(CheckReport& report) {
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

void CheckSystem(CheckReport& report) {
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

void PrintEvent(const PlatformEvent& event) {
  switch (event.kind) {
    case PlatformEventKind::kDesktop:
      Line(Both(kDoctorDesktop, "Desktop folder") + ": " +
           (event.result
                ? Quoted(event.first)
                : Both(kDoctorNoDesktopValue, "no value in the registry")));
      return;
    case PlatformEventKind::kFind:
      Line(Both(kDoctorFind, "find") + ": " + Quoted(event.first) + " " +
           FoundOrNot(event.result));
      return;
    case PlatformEventKind::kIniRead:
      Line(Both(kDoctorRead, "read") + ": [" + Ansi(event.second) + "] " +
           Quoted(event.first) + " = " +
           (event.result ? Quoted(event.third) : FoundOrNot(false)));
      return;
    case PlatformEventKind::kSetDir:
      Line(Both(kDoctorWorkingDir, "working directory") + ": " +
           Quoted(event.first) +
           (event.result ? "" : " " + Both(kDoctorFailed, "failed")));
      return;
    case PlatformEventKind::kLaunch:
      Line(Both(kDoctorStart, "helper start") + ": " + Quoted(event.first));
      Line("    " + Both(kDoctorCommandLine, "command line") + ": " +
           Quoted(event.second));
      Line("    " + Both(kDoctorWorkingDir, "working directory") + ": " +
           (event.working_directory ? Quoted(*event.working_directory)
                                    : std::string("(the folder the browser "
                                                  "starts the handler in)")));
      if (!event.result) {
        Line("    " + Both(kDoctorWouldFail, "would fail: no such file"));
      }
      return;
    case PlatformEventKind::kMessage:
      Line(Both(kDoctorBox, "message box") + ": caption \"" +
           OneLine(Korean(event.second.c_str())) + "\", text \"" +
           OneLine(Korean(event.first.c_str())) + "\"");
      return;
    case PlatformEventKind::kPause:
      Line(Both(kDoctorPause, "pause") + ": " +
           std::to_string(event.milliseconds) + " ms");
      return;
    case PlatformEventKind::kWrite:
      return;
  }
}

// Why the handler stopped or refused, from the outcomes its stages reported.
void PrintReasons(const std::vector<Outcome>& outcomes) {
  bool started = false;
  for (const Outcome& outcome : outcomes) {
    const char* korean = nullptr;
    switch (outcome.reason) {
      case Reason::kRequestRefused:
        korean = kDoctorRefusedUrl;
        break;
      case Reason::kLinkRefused:
        korean = kDoctorRefusedLink;
        break;
      case Reason::kLauncherMissing:
        korean = kDoctorNoLauncher;
        break;
      case Reason::kKeyMissing:
        korean = kDoctorNoKey;
        break;
      case Reason::kLauncherOutdated:
        korean = kDoctorOutdated;
        break;
      case Reason::kRequestIncomplete:
        korean = kDoctorIncomplete;
        break;
      case Reason::kHelperStart:
        started = started || outcome.started;
        if (!outcome.started) korean = kDoctorNotStarted;
        break;
      default:
        break;
    }
    if (korean != nullptr) {
      Line(Both(kDoctorReason, "why") + ": " +
           Both(korean, std::string(ReasonName(outcome.reason)) + " " +
                            RuleName(outcome.rule)));
    }
  }
  if (!started) Line(Both(kDoctorNothingStarted, "no helper would start"));
}

void KeepOutcome(void* context, const Outcome& outcome) {
  Report(BoxSink(), outcome);
  static_cast<std::vector<Outcome>*>(context)->push_back(outcome);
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
  CheckReport report;
  CheckScheme(report);
  CheckSystem(report);
  return report.all_well ? kDoctorAllWell : kDoctorFoundProblems;
}

void DryRunLink(const std::string& link) {
  Line("quillarch-doctor: " +
       Both(kDoctorDryRunTitle, "dry run of a link (nothing is started)"));
  Line(Both(kDoctorLink, "link") + ": " + Quoted(link));
  // The fields once on their own, then the whole request as the handler
  // runs it, from the same start.
  std::vector<PlatformEvent> events;
  std::vector<Outcome> outcomes;
  RequestFields fields;
  StartRecording(events);
  ParseRequestUrl(link, fields, OutcomeSink{KeepOutcome, &outcomes});
  events.clear();
  outcomes.clear();
  HandleRequest(link, OutcomeSink{KeepOutcome, &outcomes});
  StopRecording();
  PrintFields(fields);
  for (const PlatformEvent& event : events) PrintEvent(event);
  PrintReasons(outcomes);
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
