#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "outcomes/outcome.h"
#include "request/request_url.h"

// The launcher info file path is held in 200 characters, terminator
// included: a path of more than 199 is never looked for.
inline constexpr std::size_t kInfoFilePathWidth = 200;
// Every INFO value is read into 260 characters, so at most 259 are used.
inline constexpr std::size_t kInfoValueWidth = 260;

inline constexpr char kInfoSection[] = "INFO";
inline constexpr char kVersionKey[] = "Version";
inline constexpr char kPatchExecKey[] = "PatchExec";
inline constexpr char kSetupUrlKey[] = "SetupUrl";

// What the gate tells the request handler: whether the command is dispatched,
// and to which helper program (the launcher helper).
struct GateResult {
  bool proceed = false;
  std::string helper_path;
};

// The leading integer of `text`: white space skipped, one optional sign, the
// decimal digits up to the first other character. 0 without digits; clamped
// to the signed 32-bit range.
std::int32_t ConvertDecimal(const std::string& text);

// "<drive><launcher_dir>\<info_file>", or nothing when that would exceed 199
// characters.
std::optional<std::string> InfoFilePath(const std::string& drive_prefix,
                                        const std::string& launcher_dir,
                                        const std::string& info_file);

// Finds the launcher's info file, makes sure it names a version and a helper,
// and stops an outdated launcher (offering its reinstallation). Every refusal
// has been reported to `sink` by the time it returns with `proceed` false.
// A launcher_dir that is no plain folder below the drive's root or that lies
// where downloads go (a profile, Downloads, Documents, the Desktop), or an
// info_file that is no plain file name, counts as a launcher not installed;
// a PatchExec that is no ".exe" inside the launcher's folder counts as
// missing once the version passes (an outdated launcher never starts it),
// and a SetupUrl that is no single web address as no SetupUrl.
GateResult RunLauncherGate(const RequestFields& fields,
                           const OutcomeSink& sink);
