#include "launcher/launcher_gate.h"

#include <limits>
#include <string_view>

#include "helper/helper_command.h"
#include "names/file_names.h"
#include "places/user_places.h"
#include "platform/platform.h"

namespace {

// The launcher helper path (drive, launcher_dir, "\", PatchExec) always fits
// the helper path buffer.
static_assert(2 + (kFieldWidth - 1) + 1 + (kInfoValueWidth - 1) <
              kHelperPathWidth);

bool IsWhiteSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' ||
         c == '\r';
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

GateResult EndRun() { return GateResult{false, ""}; }

GateResult EndRun(const OutcomeSink& sink, Reason reason, Rule rule) {
  Report(sink, reason, rule);
  return EndRun();
}

// "<drive><launcher_dir>\<name>", the shape of the info file path and of
// the launcher helper path. No separator after the drive: launcher_dir
// brings its own backslash.
std::string InLauncherDir(const std::string& drive_prefix,
                          const std::string& launcher_dir,
                          const std::string& name) {
  return drive_prefix.substr(0, 2) + launcher_dir + "\\" + name;
}

// Reads one INFO key that must have a value; when it has none, reports the
// key missing by `rule`.
bool ReadRequiredInfoValue(const char* key, Rule missing,
                           const std::string& info_path, std::string& value,
                           const OutcomeSink& sink) {
  if (ReadIniString(kInfoSection, key, kInfoValueWidth, info_path, value) !=
      0) {
    return true;
  }
  Report(sink, Reason::kKeyMissing, missing);
  return false;
}

// PatchExec names the program the launcher's helper runs as: a program file
// inside the launcher's folder, which the shell starts rather than opens.
bool IsLauncherProgram(const std::string& patch_exec) {
  return IsValidAnsiText(patch_exec) &&
         IsPlainRelativePathWithLead(patch_exec) && HasExeExtension(patch_exec);
}

// SetupUrl is handed to the helper that fetches and runs setups, so it must
// be one web address and nothing more: "http://" or "https://", then at
// least one byte, none of them a blank (nor any byte a request may not
// carry: a control byte or a quote would give the helper more arguments),
// all text of the code page.
bool IsWebAddress(const std::string& setup_url) {
  std::size_t scheme = 0;
  if (StartsWithTextOf(setup_url, "http://")) {
    scheme = 7;
  } else if (StartsWithTextOf(setup_url, "https://")) {
    scheme = 8;
  } else {
    return false;
  }
  return setup_url.size() > scheme &&
         setup_url.find_first_of(std::string_view(" \0", 2)) ==
             std::string::npos &&
         IsHonestRequestText(setup_url);
}

GateResult LauncherMissing(const OutcomeSink& sink, Rule rule) {
  return EndRun(sink, Reason::kLauncherMissing, rule);
}

}  // namespace

std::int32_t ConvertDecimal(const std::string& text) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
  constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
  std::size_t i = 0;
  while (i < text.size() && IsWhiteSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  // The magnitude stops growing once it is past the range, so it never
  // overflows however many digits follow.
  std::int64_t magnitude = 0;
  for (; i < text.size() && IsDigit(text[i]); ++i) {
    if (magnitude <= kMax + 1) magnitude = magnitude * 10 + (text[i] - '0');
  }
  const std::int64_t value = negative ? -magnitude : magnitude;
  if (value > kMax) return static_cast<std::int32_t>(kMax);
  if (value < kMin) return static_cast<std::int32_t>(kMin);
  return static_cast<std::int32_t>(value);
}

std::optional<std::string> InfoFilePath(const std::string& drive_prefix,
                                        const std::string& launcher_dir,
                                        const std::string& info_file) {
  std::string path = InLauncherDir(drive_prefix, launcher_dir, info_file);
  if (path.size() > kInfoFilePathWidth - 1) return std::nullopt;
  return path;
}

GateResult RunLauncherGate(const RequestFields& fields,
                           const OutcomeSink& sink) {
  const std::int32_t required = ConvertDecimal(fields.required_version);

  // Without the system drive, or with a path too long for its buffer, there
  // is no info file to look for: the launcher counts as not installed.
  const std::optional<std::string> drive = SystemDrivePrefix();
  if (!drive) return LauncherMissing(sink, Rule::kNoSystemDrive);
  // The request chooses the folder and the file: only a folder below the
  // drive's root and one file name in it, never a path relative to wherever
  // the browser was started.
  if (!IsPlainFolderPath(fields.launcher_dir)) {
    return LauncherMissing(sink, Rule::kLauncherDirNotPlain);
  }
  if (!IsPlainName(fields.info_file)) {
    return LauncherMissing(sink, Rule::kInfoFileNotPlain);
  }
  const std::optional<std::string> info_path =
      InfoFilePath(*drive, fields.launcher_dir, fields.info_file);
  if (!info_path) return LauncherMissing(sink, Rule::kInfoPathTooLong);
  // A launcher is installed where no download lands: an info file and a
  // program that a web page had saved into a profile would otherwise steer
  // the trusted helpers.
  if (LiesWhereDownloadsGo(drive->substr(0, 2) + fields.launcher_dir)) {
    return LauncherMissing(sink, Rule::kWhereDownloadsGo);
  }

  if (!FileExists(*info_path)) return LauncherMissing(sink, Rule::kNoInfoFile);

  std::string version;
  std::string patch_exec;
  if (!ReadRequiredInfoValue(kVersionKey, Rule::kNoVersion, *info_path, version,
                             sink) ||
      !ReadRequiredInfoValue(kPatchExecKey, Rule::kNoPatchExec, *info_path,
                             patch_exec, sink)) {
    return EndRun();
  }
  if (ConvertDecimal(version) >= required) {
    // The launcher helper is started only from here on; any other PatchExec
    // counts as missing. An outdated launcher never starts it, so its
    // reinstallation goes on whatever PatchExec says.
    if (!IsLauncherProgram(patch_exec)) {
      return EndRun(sink, Reason::kKeyMissing, Rule::kPatchExecNotProgram);
    }
    return GateResult{true,
                      InLauncherDir(*drive, fields.launcher_dir, patch_exec)};
  }

  // Outdated: the command is never run; the common helper may reinstall.
  Report(sink, Reason::kLauncherOutdated);
  const std::string common_helper = CommonHelperPath();
  std::string setup_url;
  if (ReadIniString(kInfoSection, kSetupUrlKey, kInfoValueWidth, *info_path,
                    setup_url) == 0) {
    return EndRun(sink, Reason::kSetupUrlUnusable, Rule::kNoSetupUrl);
  }
  // Anything but one web address counts as no address.
  if (!IsWebAddress(setup_url)) {
    return EndRun(sink, Reason::kSetupUrlUnusable,
                  Rule::kSetupUrlNotWebAddress);
  }
  SendHelperCommand(HelperCode::UPDATE_LAUNCHER, setup_url, common_helper,
                    sink);
  return EndRun();
}
