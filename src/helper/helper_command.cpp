#include "helper/helper_command.h"

#include "app/messages.h"
#include "platform/platform.h"

namespace {

std::string CodeText(HelperCode code) {
  return std::to_string(static_cast<int>(code));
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
                 const std::string& helper_path) {
  const std::string program =
      helper_path.empty() ? CommonHelperPath() : helper_path;
  const bool started =
      line.has_value() && !program.empty() && LaunchProgram(program, *line);
  // An uninstall start is not looked at.
  if (!started && code != HelperCode::UNINSTALL_GAME) {
    ShowMessage(kLaunchFailedText, kLaunchFailedCaption);
  }
}

}  // namespace

std::string CommonHelperPath() {
  const std::optional<std::string> drive = SystemDrivePrefix();
  if (!drive) return "";
  return *drive + "\\TORVA\\COMMON\\launchaid_" + kCommonHelperVersionTag +
         ".exe";
}

std::size_t PayloadFieldCount(HelperCode code) {
  switch (code) {
    case HelperCode::CREATE_LINK:
      return 5;
    case HelperCode::REPLACE_LINK:
      return 6;
    default:
      return 1;
  }
}

namespace {

// A line with the payload as one text.
std::optional<std::string> TextLine(HelperCode code,
                                    const std::string& payload) {
  const std::string body =
      code == HelperCode::START_GAME ? SpacesToCommas(payload) : payload;
  return Fitting(CodeText(code) + " " + body);
}

// A line with exactly PayloadFieldCount(code) fields joined by ";".
std::optional<std::string> FieldLine(HelperCode code,
                                     std::span<const std::string> tokens) {
  const std::size_t fields = PayloadFieldCount(code);
  std::string line = CodeText(code) + " ";
  for (std::size_t i = 0; i < fields; ++i) {
    if (i > 0) line += ';';
    if (i < tokens.size()) line += tokens[i];
  }
  return Fitting(std::move(line));
}

}  // namespace

std::optional<std::string> FormatHelperCommandLine(HelperCode code,
                                                   const std::string& payload) {
  if (PayloadFieldCount(code) > 1) {
    return FieldLine(code, std::span<const std::string>(&payload, 1));
  }
  return TextLine(code, payload);
}

std::optional<std::string> FormatLinkCommandLine(
    HelperCode code, std::span<const std::string> tokens) {
  if (PayloadFieldCount(code) == 1) {
    return TextLine(code, tokens.empty() ? std::string() : tokens.front());
  }
  return FieldLine(code, tokens);
}

void SendHelperCommand(HelperCode code, const std::string& payload,
                       const std::string& helper_path) {
  StartHelper(code, FormatHelperCommandLine(code, payload), helper_path);
}

void SendHelperCommand(HelperCode code, std::span<const std::string> tokens,
                       const std::string& helper_path) {
  StartHelper(code, FormatLinkCommandLine(code, tokens), helper_path);
}
