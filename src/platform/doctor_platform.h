#pragma once

// The doctor's own seam to the operating system: the installation's facts
// and its report. The handler calls none of these: they are a table of their
// own beside the handler's (platform/platform.h), which the handler's
// program does not link. The Win32 file fills one, the unit tests' fake
// another; the free functions below call through the table in use.

#include <array>
#include <cstddef>
#include <optional>
#include <string>

#include "platform/platform_operation.h"

// The quillarch: scheme as the registry holds it, from the user's classes
// or, failing them, the machine's.
struct SchemeRegistration {
  bool per_user = false;  // from HKEY_CURRENT_USER\Software\Classes
  std::optional<std::string> default_value;
  bool url_protocol = false;                // the "URL Protocol" value is there
  std::optional<std::string> open_command;  // shell\open\command default
};

// The version resource of a program: its internal name and file version.
struct ProgramIdentity {
  std::string internal_name;
  std::string file_version;
};

using Sha256Digest = std::array<unsigned char, 32>;

// The console the doctor's standard input and output are, as the system
// tells it.
struct ConsoleFacts {
  bool input_is_console = false;   // not a pipe, a file or nothing
  bool output_is_console = false;  // the same for standard output
  // Processes attached to the console: 1 when it is the doctor's alone
  // (the system opened it for the doctor: a double-click, the Start menu),
  // more when a shell shares it; 0 with no console at all.
  unsigned attached_processes = 0;
};

struct DoctorPlatformOps {
  Operation<std::optional<SchemeRegistration>()> read_scheme_registration;

  // The command the shell runs to open a quillarch: link (its association
  // query for the scheme's "open" verb), or nothing when it finds none.
  Operation<std::optional<std::string>()> shell_open_command;

  // The string value `name` of the key `key` under HKEY_CURRENT_USER (or,
  // with `machine`, HKEY_LOCAL_MACHINE), or nothing when it is missing or no
  // string.
  Operation<std::optional<std::string>(bool machine, const std::string& key,
                                       const std::string& name)>
      registry_string;

  Operation<std::optional<ProgramIdentity>(const std::string& path)>
      read_program_identity;

  // The first `max_bytes` bytes of the file at `path` (all of it when it is
  // shorter), or nothing when it cannot be read (missing, a folder, no
  // access). No more than `max_bytes` bytes are read.
  Operation<std::optional<std::string>(const std::string& path,
                                       std::size_t max_bytes)>
      read_file_start;

  // The SHA-256 digest of `bytes`, from the system's cryptography; nothing
  // when the system cannot take it.
  Operation<std::optional<Sha256Digest>(const std::string& bytes)> sha256;

  // Who signed the program at `path`: the simple display name of the signer
  // of its embedded signature, as the system reads it (ANSI code page);
  // nothing when the file holds no signature the system can read, or the
  // system names no signer. The signature's trust is not checked.
  Operation<std::optional<std::string>(const std::string& path)> program_signer;

  // The current user's profile folder, as the system reports it.
  Operation<std::optional<std::string>()> user_profile_folder;

  // The last `max_bytes` bytes of the file at `path` (all of it when it is
  // shorter), or nothing when it cannot be read (missing, a folder). No
  // more than `max_bytes` bytes are read, however long the file.
  Operation<std::optional<std::string>(const std::string& path,
                                       std::size_t max_bytes)>
      read_file_end;

  // `text` in code page `code_page` (0: the ANSI code page) as UTF-8; a byte
  // the code page does not map comes out as U+FFFD.
  Operation<std::string(const std::string& text, unsigned code_page)> to_utf8;

  // Writes UTF-8 text to standard output so that it reads right in a
  // console of any code page (as UTF-16 through the console) and in a file
  // that a redirect makes (as UTF-8, a byte order mark first).
  Operation<void(const std::string& utf8)> write_output;

  Operation<ConsoleFacts()> console_facts;

  // Waits until a line (Enter) is read from the console's input, or the
  // input ends.
  Operation<void()> wait_for_enter;
};

void UseDoctorPlatform(const DoctorPlatformOps& ops);
extern const DoctorPlatformOps* g_doctor_platform_in_use;
inline const DoctorPlatformOps& DoctorPlatform() {
  return *g_doctor_platform_in_use;
}
// The Win32 table (only in the doctor's Windows program).
const DoctorPlatformOps& SystemDoctorPlatform();

inline std::optional<SchemeRegistration> ReadSchemeRegistration() {
  return DoctorPlatform().read_scheme_registration();
}
inline std::optional<std::string> ShellOpenCommand() {
  return DoctorPlatform().shell_open_command();
}
inline std::optional<std::string> RegistryString(bool machine,
                                                 const std::string& key,
                                                 const std::string& name) {
  return DoctorPlatform().registry_string(machine, key, name);
}
inline std::optional<ProgramIdentity> ReadProgramIdentity(
    const std::string& path) {
  return DoctorPlatform().read_program_identity(path);
}
inline std::optional<std::string> ReadFileStart(const std::string& path,
                                                std::size_t max_bytes) {
  return DoctorPlatform().read_file_start(path, max_bytes);
}
inline std::optional<Sha256Digest> Sha256(const std::string& bytes) {
  return DoctorPlatform().sha256(bytes);
}
inline std::optional<std::string> ProgramSigner(const std::string& path) {
  return DoctorPlatform().program_signer(path);
}
inline std::optional<std::string> UserProfileFolder() {
  return DoctorPlatform().user_profile_folder();
}
inline std::optional<std::string> ReadFileEnd(const std::string& path,
                                              std::size_t max_bytes) {
  return DoctorPlatform().read_file_end(path, max_bytes);
}
inline std::string ToUtf8(const std::string& text, unsigned code_page) {
  return DoctorPlatform().to_utf8(text, code_page);
}
inline void WriteOutput(const std::string& utf8) {
  DoctorPlatform().write_output(utf8);
}
inline ConsoleFacts ReadConsoleFacts() {
  return DoctorPlatform().console_facts();
}
inline void WaitForEnter() { DoctorPlatform().wait_for_enter(); }
