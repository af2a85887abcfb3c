#include "doctor/handler_check.h"

#include <optional>
#include <string>
#include <string_view>

#include "doctor/check_findings.h"
#include "doctor/doctor.h"
#include "doctor/path_text.h"
#include "doctor/program_image.h"
#include "doctor/release_handler.h"
#include "doctor/report_lines.h"
#include "messages/doctor_texts.h"
#include "platform/doctor_platform.h"
#include "platform/platform.h"

namespace {

constexpr char kSchemeDefaultValue[] = "URL:quillarch";
// What the installer writes (packaging/installer.nsi) and the script a ZIP
// copy is registered with (packaging/register.cmd).
constexpr char kUninstallKey[] =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\"
    "quillarch-url-handler";
constexpr char kInstallLocationValue[] = "InstallLocation";
constexpr char kRegisterScript[] = "register.cmd";

void ShowCopy(const View& view, const Copy& copy) {
  static constexpr Piece kSubject = Both(kDoctorInstallation, "installation");
  const std::string folder = Plain(view, copy.folder);
  switch (copy.kind) {
    case CopyKind::kInstaller:
      Ok(kSubject,
         Both(kDoctorByInstaller,
              "by the installer (its uninstall entry names this folder)"),
         folder);
      return;
    case CopyKind::kInstallerAllUsers:
      Ok(kSubject,
         Both(kDoctorByInstallerAllUsers,
              "by the installer, for all users (its uninstall entry under "
              "HKEY_LOCAL_MACHINE names this folder)"),
         folder);
      return;
    case CopyKind::kZip:
      Ok(kSubject,
         Both(kDoctorZipCopy,
              "a copy unpacked from the ZIP package (register.cmd beside the "
              "program)"),
         folder);
      return;
    case CopyKind::kMovedZip:
    case CopyKind::kUnknown:
      break;
  }
  Info(kSubject,
       Both(kDoctorKindUnknown,
            "not known: no uninstall entry names this folder, and no "
            "register.cmd lies beside the program"),
       folder);
}

// A program's image as the doctor reads it.
struct ProgramImage {
  // Read and, where it is a program image, hashed; false when the file could
  // not be read or the system took no digest.
  bool read = false;
  ImageLayout layout;                  // its fault: no digest can be taken
  std::optional<Sha256Digest> digest;  // for a layout without a fault
};

ProgramImage ReadProgramImage(const std::string& program) {
  ProgramImage image;
  // One byte past the bound tells a file that is too large.
  const std::optional<std::string> file =
      ReadFileStart(program, kProgramImageMaxBytes + 1);
  if (!file) return image;
  image.layout = FindImageLayout(*file);
  if (image.layout.fault != ImageFault::kNone) {
    image.read = true;
    return image;
  }
  image.digest = Sha256(DigestedBytes(*file, image.layout));
  image.read = image.digest.has_value();
  return image;
}

// Who signed a program whose image holds a signature, as far as the system
// tells.
void ShowSignature(const View& view, const std::string& program) {
  static constexpr Piece kSubject = Both(kDoctorSignature, "signature");
  const std::optional<std::string> signer = ProgramSigner(program);
  if (signer) {
    Info(kSubject,
         Both(kDoctorSignedBy, "signed by (its trust is not checked)"),
         Quoted(view, *signer));
  } else {
    Info(kSubject, Both(kDoctorSignerUnknown,
                        "signed, but the system does not name the signer"));
  }
}

// The program that carries the handler's version resource, told by its
// image: the version text alone is anyone's to copy. A handler of this
// release's version must have this release's image digest; one of another
// version cannot be checked so, and is no problem. True when all is well.
bool CheckHandlerImage(const View& view, CheckReport& report,
                       const std::string& program,
                       const ProgramIdentity& identity,
                       const std::string& fix) {
  static constexpr Piece kProgram = Both(kDoctorProgram, "program");
  const std::string named =
      Plain(view, identity.internal_name + " " + identity.file_version);
  const ProgramImage image = ReadProgramImage(program);
  bool well = true;
  if (identity.file_version != kReleaseHandler.file_version) {
    Info(kProgram,
         Both(kDoctorOtherVersion,
              "a handler of another version, which this doctor cannot check"),
         named);
  } else if (!image.read) {
    Problem(report, kProgram,
            Both(kDoctorImageUnreadable,
                 "the file cannot be read, so whether it is this release's "
                 "handler is not known"),
            named, fix);
    well = false;
  } else if (image.digest == kReleaseHandler.image_digest) {
    Ok(kProgram, Both(kDoctorThisRelease, "this release's handler"), named);
  } else {
    Problem(report, kProgram,
            Both(kDoctorNotThisRelease,
                 "the version text is this release's, but the file is not "
                 "this release's handler (its image differs)"),
            named, fix);
    well = false;
  }
  if (image.layout.fault == ImageFault::kNone &&
      image.layout.has_certificate_table) {
    ShowSignature(view, program);
  }
  return well;
}
}  // namespace

std::optional<std::string> QuotedProgram(const std::string& command) {
  if (command.size() < 2 || command[0] != '"') return std::nullopt;
  const std::size_t close = command.find('"', 1);
  if (close == std::string::npos || close == 1) return std::nullopt;
  std::size_t rest = close + 1;
  while (rest < command.size() && command[rest] == ' ') ++rest;
  if (std::string_view(command).substr(rest) != "\"%1\"" || rest == close + 1) {
    return std::nullopt;
  }
  return command.substr(1, close - 1);
}

Copy FindCopy(const std::optional<std::string>& program) {
  const std::string folder = program ? FolderOf(*program) : std::string();
  // The user's installation first, as the user's classes come first.
  for (const bool machine : {false, true}) {
    const std::optional<std::string> location =
        RegistryString(machine, kUninstallKey, kInstallLocationValue);
    if (location && (!program || SameFolder(*location, folder))) {
      return Copy{machine ? CopyKind::kInstallerAllUsers : CopyKind::kInstaller,
                  program ? folder : *location};
    }
  }
  if (!program) return Copy{};
  if (!FileExists(*program)) return Copy{CopyKind::kMovedZip, folder};
  if (FileExists(folder + "\\" + kRegisterScript)) {
    return Copy{CopyKind::kZip, folder};
  }
  return Copy{CopyKind::kUnknown, folder};
}

std::string FixFor(const View& view, const Copy& copy) {
  switch (copy.kind) {
    case CopyKind::kInstaller:
      return Joined({Both(kDoctorRunInstaller, "run the installer again")});
    case CopyKind::kInstallerAllUsers:
      return Joined({Both(kDoctorRunInstallerAllUsers,
                          "run the installer again with /AllUsers, as an "
                          "administrator")});
    case CopyKind::kZip:
      return Joined(
          {Both(kDoctorRunRegister, "run register.cmd in this folder"), ": ",
           Plain(view, copy.folder)});
    case CopyKind::kMovedZip:
      return Joined(
          {Both(kDoctorRunRegisterMoved,
                "run register.cmd from the folder the handler now lies in")});
    case CopyKind::kUnknown:
      break;
  }
  return Joined({Both(kDoctorRunEither,
                      "run the installer, or register.cmd from the folder "
                      "the handler lies in")});
}

void CheckScheme(const View& view, CheckReport& report,
                 const std::optional<SchemeRegistration>& scheme,
                 const Copy& copy) {
  const std::string fix = FixFor(view, copy);
  static constexpr Piece kSubject =
      Both(kDoctorScheme, "quillarch: link registration");
  if (!scheme) {
    Problem(report, kSubject, Both(kDoctorNotRegistered, "not registered"),
            fix);
    return;
  }
  Ok(kSubject, scheme->per_user ? Both(kDoctorSchemeUser, "the current user")
                                : Both(kDoctorSchemeMachine, "the machine"));
  static constexpr Piece kDefaultValue =
      Both(kDoctorDefaultValue, "default value");
  if (scheme->default_value == kSchemeDefaultValue) {
    Ok(kDefaultValue, Joined({"\"", kSchemeDefaultValue, "\""}));
  } else if (scheme->default_value) {
    Problem(report, kDefaultValue,
            Both(kDoctorWrongValue, "not \"URL:quillarch\""),
            Quoted(view, *scheme->default_value), fix);
  } else {
    Problem(report, kDefaultValue, kMissingValue, fix);
  }
  static constexpr Piece kUrlProtocol =
      Both(kDoctorUrlProtocol, "URL Protocol value");
  if (scheme->url_protocol) {
    Ok(kUrlProtocol, "\"\"");
  } else {
    Problem(report, kUrlProtocol, kMissingValue, fix);
  }
  static constexpr Piece kOpenCommand =
      Both(kDoctorOpenCommand, "open command");
  if (!scheme->open_command) {
    Problem(report, kOpenCommand, kMissingValue, fix);
    return;
  }
  const std::string command = Plain(view, *scheme->open_command);
  const std::optional<std::string> program =
      QuotedProgram(*scheme->open_command);
  if (!program) {
    Problem(report, kOpenCommand,
            Both(kDoctorUnquoted,
                 "the program path and %1 are not each in quotes with a "
                 "blank between them"),
            command, fix);
    return;
  }
  Ok(kOpenCommand, command);
  static constexpr Piece kProgram = Both(kDoctorProgram, "program");
  if (!FileExists(*program)) {
    Problem(report, kProgram, kFileMissing, fix);
    return;
  }
  const std::optional<ProgramIdentity> identity = ReadProgramIdentity(*program);
  if (!identity || identity->internal_name != kHandlerInternalName) {
    Problem(report, kProgram,
            Both(kDoctorNotThisHandler, "not this link handler"), fix);
    return;
  }
  if (CheckHandlerImage(view, report, *program, *identity, fix)) {
    ShowCopy(view, copy);
  }
}

void CheckShell(const View& view, CheckReport& report,
                const std::optional<SchemeRegistration>& scheme,
                const std::string& fix) {
  const std::optional<std::string> shell = ShellOpenCommand();
  const std::string* registry =
      scheme && scheme->open_command ? &*scheme->open_command : nullptr;
  static constexpr Piece kSubject =
      Both(kDoctorShellCommand, "the shell's open command");
  if (shell && registry) {
    if (SameText(*shell, *registry)) {
      Ok(kSubject, Plain(view, *shell));
    } else {
      Problem(report, kSubject,
              Both(kDoctorShellDiffers, "not the registry's open command"),
              Plain(view, *shell), fix);
    }
  } else if (shell) {
    Problem(report, kSubject,
            Both(kDoctorShellNoRegistry,
                 "the registry holds no open command, yet the shell finds "
                 "one"),
            Plain(view, *shell), fix);
  } else if (registry && scheme->per_user) {
    Problem(report, kSubject,
            Both(kDoctorShellUserOnly,
                 "the shell finds none: it does not read a registration for "
                 "the current user alone (as Wine does not)"),
            Both(kDoctorFixMachineCopy,
                 "copy the key HKEY_CURRENT_USER\\Software\\Classes\\quillarch "
                 "to HKEY_LOCAL_MACHINE\\Software\\Classes\\quillarch "
                 "(administrator rights needed)"));
  } else if (registry) {
    Problem(report, kSubject,
            Both(kDoctorShellFindsNone, "the shell finds none"), fix);
  }
}
