#include "helper/helper_command.h"

#include <span>

#include "platform/platform.h"
#include "text/decimal.h"

namespace {

std::string CodeText(HelperCode code) {
  return DecimalText(static_cast<int>(code));
}

// Every space becomes a comma, stepping character by character so that the
// second byte of a double-byte character is never taken for a space.
std::string SpacesToCommas(const std::string& text) {
  std::string out = text;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const unsigned char byte = static_cast<unsigned char>(out[i]);
    if (IsLeadByte(byte)) {
      ++i;
    } else if (byte == ' ') {
      out[i] = ',';
    }
  }
  return out;
}

std::optional<std::string> Fitting(std::string line) {
  if (line.size() >= kCommandLineWidth) return std::nullopt;
  return line;
}

void StartHelper(HelperCode code, const std::optional<std::string>& line,
                 const std::string& helper_path, const OutcomeSink& sink) {
  Outcome start;
  start.reason = Reason::kHelperStart;
  start.helper_code = static_cast<int>(code);
  start.program = helper_path.empty() ? CommonHelperPath() : helper_path;
  start.line = line.value_or("");
  // An uninstall start is not looked at.
  start.unwatched = code == HelperCode::UNINSTALL_GAME;
  if (!line) {
    start.rule = Rule::kLineTooLong;
  } else if (start.program.empty()) {
    start.rule = Rule::kNoHelperProgram;
  } else {
    start.working_directory = WorkingDirectory();
    start.started = LaunchProgram(start.program, *line);
    if (!start.started) start.rule = Rule::kStartFailed;
  }
  Report(sink, start);
}

// The code, one space, and the fields joined by ";".
std::optional<std::string> FieldLine(HelperCode code,
                                     std::span<const std::string> fields) {
  std::string line = CodeText(code) + " ";
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) line += ';';
    line += fields[i];
  }
  return Fitting(std::move(line));
}

}  // namespace

std::string CommonHelperPath() {
  const std::optional<std::string> drive = SystemDrivePrefix();
  if (!drive) return "";
  return *drive + "\\TORVA\\COMMON\\launchaid_" + kCommonHelperVersionTag +
         ".exe";
}

std::optional<std::string> FormatHelperCommandLine(HelperCode code,
                                                   const std::string& payload) {
  const std::string body =
      code == HelperCode::START_GAME ? SpacesToCommas(payload) : payload;
  return Fitting(CodeText(code) + " " + body);
}

std::optional<std::string> FormatLinkCommandLine(
    const CreateLinkFields& fields) {
  return FieldLine(HelperCode::CREATE_LINK, fields);
}

std::optional<std::string> FormatLinkCommandLine(
    const ReplaceLinkFields& fields) {
  return FieldLine(HelperCode::REPLACE_LINK, fields);
}

void SendHelperCommand(HelperCode code, const std::string& payload,
                       const std::string& helper_path,
                       const OutcomeSink& sink) {
  StartHelper(code, FormatHelperCommandLine(code, payload), helper_path, sink);
}

void SendHelperCommand(const CreateLinkFields& fields,
                       const std::string& helper_path,
                       const OutcomeSink& sink) {
  StartHelper(HelperCode::CREATE_LINK, FormatLinkCommandLine(fields),
              helper_path, sink);
}

void SendHelperCommand(const ReplaceLinkFields& fields,
                       const std::string& helper_path,
                       const OutcomeSink& sink) {
  StartHelper(HelperCode::REPLACE_LINK, FormatLinkCommandLine(fields),
              helper_path, sink);
}
