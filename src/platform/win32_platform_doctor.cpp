// The platform operations that only the doctor uses, on Win32: the scheme's
// registration, a program's version resource, its bytes, digest and signer,
// text for a report and the report's output, gathered from the
// win32_doctor_*.cpp files into the doctor's table. Kept apart from the
// handler's table (win32_platform.cpp) so that the handler links none of
// them. The version, shell, cryptography and certificate libraries are
// loaded from the system folder at run time, never imported
// (win32_system_library.h).

#include <windows.h>
#include <initguid.h>
#include <knownfolders.h>
#include <shlobj.h>

#include <optional>
#include <string>

#include "platform/doctor_platform.h"
#include "platform/win32_doctor_console.h"
#include "platform/win32_doctor_files.h"
#include "platform/win32_doctor_program.h"
#include "platform/win32_doctor_registry.h"
#include "platform/win32_known_folder.h"

const DoctorPlatformOps& SystemDoctorPlatform() {
  static constexpr DoctorPlatformOps kSystemDoctorPlatform = {
      .read_scheme_registration = Win32ReadSchemeRegistration,
      .shell_open_command = Win32ShellOpenCommand,
      .registry_string = Win32RegistryString,
      .read_program_identity = Win32ReadProgramIdentity,
      .read_file_start = Win32ReadFileStart,
      .sha256 = Win32Sha256,
      .program_signer = Win32ProgramSigner,
      .user_profile_folder =
          [] { return Win32KnownFolderPath(FOLDERID_Profile); },
      .read_file_end = Win32ReadFileEnd,
      .to_utf8 = Win32ToUtf8,
      .write_output = Win32WriteOutput,
      .console_facts = Win32ConsoleFacts,
      .wait_for_enter = Win32WaitForEnter,
  };
  return kSystemDoctorPlatform;
}
