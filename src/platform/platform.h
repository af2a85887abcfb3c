#pragma once

// The seam between the handler and the operating system. Everything the
// handler asks of the system goes through these free functions; there is one
// Win32 implementation (win32_platform.cpp) and one fake for the unit tests.
// All text is 8-bit ANSI bytes, passed through unconverted.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// Width of the buffer the Windows directory is read into.
inline constexpr std::size_t kWindowsDirectoryWidth = 1024;
// Width of the buffer the registry's Desktop value is read into.
inline constexpr std::size_t kDesktopValueWidth = 260;

// Takes the working directory and the program's folder out of the library
// search, so that libraries load from the system folder only; and marks the
// process so that the system shows no critical-error or open-file-error
// boxes (a file probe on an empty drive then simply fails), the flags that
// were already set staying set.
void InitialiseProcess();

// The first two characters of the Windows directory ("C:"), or nothing when
// the directory cannot be obtained.
std::optional<std::string> SystemDrivePrefix();

// The user's Desktop folder from the registry's Shell Folders key, with one
// trailing backslash removed (a backslash character of its own, never the
// second byte of a double-byte character), or nothing when the key or value
// can't be read.
std::optional<std::string> DesktopFolder();

// Reads `section` / `key` of the INI file at `path` into `value`, with the
// default "", cut to `width` less one characters. Returns the number of
// characters copied: a missing file, section or key and an empty value all
// give 0.
std::size_t ReadIniString(const std::string& section, const std::string& key,
                          std::size_t width, const std::string& path,
                          std::string& value);

// True when anything matches `path`: a file, a folder, or any entry that a
// wildcard pattern matches. A relative path is taken from the working
// directory.
bool FileExists(const std::string& path);

// The name of the entry that `path` finds, as the folder lists it: its own
// (long) name, which differs from the name asked for when that was another
// name of the entry (a short name such as "QUILLA~1.URL"); nothing when
// nothing matches. A relative path is taken from the working directory.
std::optional<std::string> FoundEntryName(const std::string& path);

// The full path of `path` (from the working directory, "." and ".." and "/"
// resolved) with every short name in it expanded to its long name; when the
// path does not lead to an entry, the full path as written.
std::optional<std::string> LongPathName(const std::string& path);

// The path at which the entry that `path` names finally lies, links and
// junctions followed, in the "C:\a\b" or "\\server\share\a" form;
// nothing when the entry cannot be opened.
std::optional<std::string> FinalPathName(const std::string& path);

// The folder that holds every user's profile, the public one too
// ("C:\Users"), or nothing when the system does not say.
std::optional<std::string> ProfilesFolder();

// The current user's folders into which a web page can have files saved,
// wherever they were moved to.
enum class UserFolder {
  kDownloads,
  kDocuments,
};
std::optional<std::string> UserFolderPath(UserFolder folder);

// Makes `path` the working directory. False when it could not (a missing
// folder, a file): the working directory then stays as it was.
bool SetWorkingDirectory(const std::string& path);

// Starts `program` with the "open" verb and `parameters` as its parameter
// string, in the current working directory, without waiting for it. True when
// the shell reports a successful start (a result above 32). A program that is
// a folder is never handed to the shell, which would open a file-manager
// window on it and report success: that is a failed start.
bool LaunchProgram(const std::string& program, const std::string& parameters);

// A modal box with one OK button and no owner window; returns once closed.
void ShowMessage(const std::string& text, const std::string& caption);

// Waits `milliseconds`.
void PauseMs(unsigned milliseconds);

// True when `byte` is a lead byte of a double-byte character in the ANSI
// code page, so that the byte after it belongs to the same character.
bool IsLeadByte(unsigned char byte);

// True when the system takes `text` as valid text of the ANSI code page:
// every byte a character of its own, or a lead byte whose next byte is a
// trail byte that the code page maps with it. False for a lead byte at the
// end, a lead byte before a byte that is no trail byte of it, and a byte or
// pair that the code page leaves unmapped; the system would turn any of these
// into a default character ("?"), which is not what the text said.
bool IsValidAnsiText(const std::string& text);

// --- For the doctor: dry runs and the installation's own facts -------------
//
// The handler calls none of these; the doctor (a console tool for help
// desks) uses them to run the handler's very code without its effects.

enum class DryRunEventKind {
  kDesktop,  // DesktopFolder: first = the folder, result = a value was there
  kFind,     // FileExists: first = path, result = found
  kIniRead,  // ReadIniString: first = path, second = section/key, third =
             // the value read
  kSetDir,   // SetWorkingDirectory: first = folder, result = made
  kLaunch,   // LaunchProgram: first = program, second = parameters, third =
             // working directory, result = the program is a file
  kMessage,  // ShowMessage: first = text, second = caption
  kPause,    // PauseMs: milliseconds
};

struct DryRunEvent {
  DryRunEventKind kind;
  std::string first;
  std::string second;
  std::string third;
  bool result = false;
  unsigned milliseconds = 0;
};

// From now on every read (Desktop value, file search, INI value) and every
// effect is also recorded into `sink`, and of the effects only the working
// directory changes, since later look-ups depend on it: no program is
// started (a launch reports success when its program is a file), no box is
// shown, no pause is made. Once begun, a dry run lasts for the process.
void BeginDryRun(std::vector<DryRunEvent>* sink);

// The quillarch: scheme as the shell finds it, from the user's classes or,
// failing them, the machine's.
struct SchemeRegistration {
  bool per_user = false;  // from HKEY_CURRENT_USER\Software\Classes
  std::optional<std::string> default_value;
  bool url_protocol = false;                // the "URL Protocol" value is there
  std::optional<std::string> open_command;  // shell\open\command default
};
std::optional<SchemeRegistration> ReadSchemeRegistration();

// The version resource of a program: its internal name and file version.
struct ProgramIdentity {
  std::string internal_name;
  std::string file_version;
};
std::optional<ProgramIdentity> ReadProgramIdentity(const std::string& path);

// `text` in code page `code_page` (0: the ANSI code page) as UTF-8; a byte
// the code page does not map comes out as U+FFFD.
std::string ToUtf8(const std::string& text, unsigned code_page);

// Writes UTF-8 text to standard output so that it reads right in a console
// of any code page (as UTF-16 through the console) and in a file that a
// redirect makes (as UTF-8, a byte order mark first).
void WriteOutput(const std::string& utf8);
