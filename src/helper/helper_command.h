#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>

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

// How many ";"-separated fields the payload of `code` has: 5 for
// CREATE_LINK, 6 for REPLACE_LINK, 1 for every other code.
std::size_t PayloadFieldCount(HelperCode code);

// The command line for `code`: the code, one space, then `payload` ("100"
// with every space of the payload turned into a comma). Nothing when it would
// not fit in 1023 characters. For CREATE_LINK and REPLACE_LINK the payload is
// the first token and the others are empty.
std::optional<std::string> FormatHelperCommandLine(HelperCode code,
                                                   const std::string& payload);

// The CREATE_LINK and REPLACE_LINK lines: the code, one space, and exactly
// PayloadFieldCount(code) fields joined by ";", so every separator is always
// there. A token that is not given is sent empty; tokens beyond the count are
// not sent. For the other codes the first token is the payload. Nothing when
// the line would not fit in 1023 characters.
std::optional<std::string> FormatLinkCommandLine(
    HelperCode code, std::span<const std::string> tokens);

// Starts the helper at `helper_path` (the common helper when it is empty) with
// the command line, and never waits for it. A failed start, or a command line
// too long to start, shows the launch-failure box, except for UNINSTALL_GAME.
void SendHelperCommand(HelperCode code, const std::string& payload,
                       const std::string& helper_path);
void SendHelperCommand(HelperCode code, std::span<const std::string> tokens,
                       const std::string& helper_path);
