#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>

#include "outcomes/outcome.h"

// The commands a helper program understands. A helper command line is the
// code in decimal, one space, and the payload.
enum class HelperCode : int {
  START_GAME = 100,
  UPDATE_LAUNCHER = 110,
  CREATE_LINK = 11,
  DELETE_LINK = 12,
  REPLACE_LINK = 13,
  UNINSTALL_GAME = 14,
};

// Helper program paths and helper command lines are held in 1024 characters,
// terminator included: a command line of more than 1023 is never started.
inline constexpr std::size_t kHelperPathWidth = 1024;
inline constexpr std::size_t kCommandLineWidth = 1024;

// The common helper lives at a fixed place on the system drive.
inline constexpr char kCommonHelperVersionTag[] = "v3019";

// "<drive>\TORVA\COMMON\launchaid_v3019.exe", or "" when the system drive is
// not known.
std::string CommonHelperPath();

// The payloads of the two link lines, field by field: CREATE_LINK has five
// fields, REPLACE_LINK six.
using CreateLinkFields = std::array<std::string, 5>;
using ReplaceLinkFields = std::array<std::string, 6>;

// The line of a code whose payload is one text (100, 110, 12 and 14): the
// code, one space, then `payload` ("100" with every space of the payload
// turned into a comma). Nothing when it would not fit in 1023 characters.
std::optional<std::string> FormatHelperCommandLine(HelperCode code,
                                                   const std::string& payload);

// "11 " and the five CREATE_LINK fields, or "13 " and the six REPLACE_LINK
// fields, joined by ";": every separator is always there, an empty field is
// sent empty. Nothing when the line would not fit in 1023 characters.
std::optional<std::string> FormatLinkCommandLine(
    const CreateLinkFields& fields);
std::optional<std::string> FormatLinkCommandLine(
    const ReplaceLinkFields& fields);

// Starts the helper at `helper_path` (the common helper when it is empty) with
// the command line, and never waits for it; reports the start to `sink`,
// with whether it started. A command line too long to start is not sent and
// counts as a failed start. UNINSTALL_GAME's start is unwatched.
void SendHelperCommand(HelperCode code, const std::string& payload,
                       const std::string& helper_path, const OutcomeSink& sink);
void SendHelperCommand(const CreateLinkFields& fields,
                       const std::string& helper_path, const OutcomeSink& sink);
void SendHelperCommand(const ReplaceLinkFields& fields,
                       const std::string& helper_path, const OutcomeSink& sink);
