#pragma once

// The seam between the handler and the operating system. Everything the
// handler asks of the system goes through one table of operations, as plain
// function pointers: the Win32 file fills one, the unit tests' fake another,
// and the doctor lays a recording table over the system's. The free
// functions below call through the table in use. All text is 8-bit ANSI
// bytes, passed through unconverted.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/platform_operation.h"

// Width of the buffer the Windows directory is read into.
inline constexpr std::size_t kWindowsDirectoryWidth = 1024;
// Width of the buffer the registry's Desktop value is read into.
inline constexpr std::size_t kDesktopValueWidth = 260;

// The current user's folders into which a web page can have files saved,
// wherever they were moved to.
enum class UserFolder {
  kDownloads,
  kDocuments,
};

// The local time, as the system's clock and time zone give it.
struct LocalTime {
  unsigned year = 0, month = 0, day = 0;
  unsigned hour = 0, minute = 0, second = 0, millisecond = 0;
};

struct PlatformOps {
  // Takes the working directory and the program's folder out of the library
  // search, so that libraries load from the system folder only; and marks
  // the process so that the system shows no critical-error or
  // open-file-error boxes (a file probe on an empty drive then simply
  // fails), the flags that were already set staying set.
  Operation<void()> initialise_process;

  // The first two characters of the Windows directory ("C:"), or nothing
  // when the directory cannot be obtained.
  Operation<std::optional<std::string>()> system_drive_prefix;

  // The user's Desktop folder from the registry's Shell Folders key, with
  // one trailing backslash removed (a backslash character of its own, never
  // the second byte of a double-byte character), or nothing when the key or
  // value can't be read.
  Operation<std::optional<std::string>()> desktop_folder;

  // Reads `section` / `key` of the INI file at `path` into `value`, with the
  // default "", cut to `width` less one characters. Returns the number of
  // characters copied: a missing file, section or key and an empty value
  // all give 0.
  Operation<std::size_t(const std::string& section, const std::string& key,
                        std::size_t width, const std::string& path,
                        std::string& value)>
      read_ini_string;

  // True when anything matches `path`: a file, a folder, or any entry that a
  // wildcard pattern matches. A relative path is taken from the working
  // directory.
  Operation<bool(const std::string& path)> file_exists;

  // The name of the entry that `path` finds, as the folder lists it: its own
  // (long) name, which differs from the name asked for when that was
  // another name of the entry (a short name such as "QUILLA~1.URL");
  // nothing when nothing matches. A relative path is taken from the working
  // directory.
  Operation<std::optional<std::string>(const std::string& path)>
      found_entry_name;

  // The full path of `path` (from the working directory, "." and ".." and
  // "/" resolved) with every short name in it expanded to its long name;
  // when the path does not lead to an entry, the full path as written.
  Operation<std::optional<std::string>(const std::string& path)> long_path_name;

  // The path at which the entry that `path` names finally lies, links and
  // junctions followed, in the "C:\a\b" or "\\server\share\a" form;
  // nothing when the entry cannot be opened.
  Operation<std::optional<std::string>(const std::string& path)>
      final_path_name;

  // The folder that holds every user's profile, the public one too
  // ("C:\Users"), or nothing when the system does not say.
  Operation<std::optional<std::string>()> profiles_folder;

  // Where `folder` of the current user lies, or nothing.
  Operation<std::optional<std::string>(UserFolder folder)> user_folder_path;

  // Makes `path` the working directory. False when it could not (a missing
  // folder, a file): the working directory then stays as it was.
  Operation<bool(const std::string& path)> set_working_directory;

  // The working directory, or nothing when it cannot be told.
  Operation<std::optional<std::string>()> working_directory;

  // Starts `program` with the "open" verb and `parameters` as its parameter
  // string, in the current working directory, without waiting for it. True
  // when the shell reports a successful start (a result above 32). A program
  // that is a folder is never handed to the shell, which would open a
  // file-manager window on it and report success: that is a failed start.
  Operation<bool(const std::string& program, const std::string& parameters)>
      launch_program;

  // A modal box with one OK button and no owner window; returns once closed.
  // The texts are code page 949 bytes (the program's own), shown as such
  // whatever the system's code page.
  Operation<void(const std::string& text, const std::string& caption)>
      show_message;

  // Waits `milliseconds`.
  Operation<void(unsigned milliseconds)> pause_ms;

  // True when `byte` is a lead byte of a double-byte character in the ANSI
  // code page, so that the byte after it belongs to the same character.
  Operation<bool(unsigned char byte)> is_lead_byte;

  // True when the system takes `text` as valid text of the ANSI code page:
  // every byte a character of its own, or a lead byte whose next byte is a
  // trail byte that the code page maps with it. False for a lead byte at the
  // end, a lead byte before a byte that is no trail byte of it, and a byte
  // or pair that the code page leaves unmapped; the system would turn any of
  // these into a default character ("?"), which is not what the text said.
  Operation<bool(const std::string& text)> is_valid_ansi_text;

  // --- The request log ---------------------------------------------------

  // The value of the environment variable `name`, or nothing when it is not
  // set.
  Operation<std::optional<std::string>(const std::string& name)>
      environment_value;

  // The DWORD value `name` of the key `key` under HKEY_CURRENT_USER, or
  // nothing when it is missing, of another type, or not exactly four bytes
  // long (an empty or cut value says no number).
  Operation<std::optional<std::uint32_t>(const std::string& key,
                                         const std::string& name)>
      user_setting;

  // Makes the folder `path` (its parent must exist). True when it is there
  // afterwards, made now or before.
  Operation<bool(const std::string& path)> make_folder;

  // The size in bytes of the file at `path`, or nothing when it is missing.
  Operation<std::optional<std::uint64_t>(const std::string& path)> file_size;

  // The last byte of the file at `path`, or nothing when it is missing,
  // empty, a folder or cannot be read: a writer of lines starts on a fresh
  // one when the file does not end with a line end.
  Operation<std::optional<char>(const std::string& path)> last_file_byte;

  // Renames the file `from` to `to`, replacing a file already at `to`.
  Operation<bool(const std::string& from, const std::string& to)>
      move_file_over;

  // Appends `bytes` to the file at `path` (made when missing) with a single
  // write at its end, so that writers at the same time never mix their
  // bytes, unless the file would then be longer than `limit_bytes`: writers
  // take turns, each looking at the size it writes after. A file that
  // another program holds, or another writer's turn, is waited for until
  // the clock reads `deadline_ms` at the latest (one try when it already
  // does). False when nothing was written: the limit, the wait running out,
  // or a write that failed.
  Operation<bool(const std::string& path, const std::string& bytes,
                 std::uint64_t limit_bytes, std::uint64_t deadline_ms)>
      append_to_file;

  Operation<std::optional<LocalTime>()> local_time;

  // Takes the lock `name`, which every process of the user's session
  // shares, waiting until the clock reads `deadline_ms` at the latest (one
  // try when it already does): a token for release_lock, or 0 when it could
  // not be taken in time.
  Operation<std::uintptr_t(const std::string& name, std::uint64_t deadline_ms)>
      acquire_lock;
  Operation<void(std::uintptr_t token)> release_lock;

  // Milliseconds on a clock that never goes back (from some fixed moment):
  // the one the deadlines above are read on.
  Operation<std::uint64_t()> clock_ms;

  // --- Where a folder lies -----------------------------------------------

  // True when the system reports the drive `drive` (a letter and a colon,
  // "Z:", in either letter case) as remote: a drive mapped to a file
  // server's share. False for a local drive, a letter with no drive, and
  // any text that is no drive.
  Operation<bool(const std::string& drive)> is_remote_drive;
};

// The table every operation goes through from now on; it must outlive its
// use.
void UsePlatform(const PlatformOps& ops);
// The table in use. Read inline: the name rules ask IsLeadByte of every
// byte.
extern const PlatformOps* g_platform_in_use;
inline const PlatformOps& Platform() { return *g_platform_in_use; }
// The Win32 table (only in the Windows programs).
const PlatformOps& SystemPlatform();

// The operations, each through the table in use.
inline void InitialiseProcess() { Platform().initialise_process(); }
inline std::optional<std::string> SystemDrivePrefix() {
  return Platform().system_drive_prefix();
}
inline std::optional<std::string> DesktopFolder() {
  return Platform().desktop_folder();
}
inline std::size_t ReadIniString(const std::string& section,
                                 const std::string& key, std::size_t width,
                                 const std::string& path, std::string& value) {
  return Platform().read_ini_string(section, key, width, path, value);
}
inline bool FileExists(const std::string& path) {
  return Platform().file_exists(path);
}
inline std::optional<std::string> FoundEntryName(const std::string& path) {
  return Platform().found_entry_name(path);
}
inline std::optional<std::string> LongPathName(const std::string& path) {
  return Platform().long_path_name(path);
}
inline std::optional<std::string> FinalPathName(const std::string& path) {
  return Platform().final_path_name(path);
}
inline std::optional<std::string> ProfilesFolder() {
  return Platform().profiles_folder();
}
inline std::optional<std::string> UserFolderPath(UserFolder folder) {
  return Platform().user_folder_path(folder);
}
inline bool SetWorkingDirectory(const std::string& path) {
  return Platform().set_working_directory(path);
}
inline std::optional<std::string> WorkingDirectory() {
  return Platform().working_directory();
}
inline bool LaunchProgram(const std::string& program,
                          const std::string& parameters) {
  return Platform().launch_program(program, parameters);
}
inline void ShowMessage(const std::string& text, const std::string& caption) {
  Platform().show_message(text, caption);
}
inline void PauseMs(unsigned milliseconds) {
  Platform().pause_ms(milliseconds);
}
inline bool IsLeadByte(unsigned char byte) {
  // No code page has a lead byte below 0x81 (the platform contract holds
  // both tables to it), so ASCII text, most of every request, never asks.
  return byte >= 0x80 && Platform().is_lead_byte(byte);
}
inline bool IsValidAnsiText(const std::string& text) {
  return Platform().is_valid_ansi_text(text);
}
inline std::optional<std::string> EnvironmentValue(const std::string& name) {
  return Platform().environment_value(name);
}
inline std::optional<std::uint32_t> UserSetting(const std::string& key,
                                                const std::string& name) {
  return Platform().user_setting(key, name);
}
inline bool MakeFolder(const std::string& path) {
  return Platform().make_folder(path);
}
inline std::optional<std::uint64_t> FileSize(const std::string& path) {
  return Platform().file_size(path);
}
inline std::optional<char> LastFileByte(const std::string& path) {
  return Platform().last_file_byte(path);
}
inline bool MoveFileOver(const std::string& from, const std::string& to) {
  return Platform().move_file_over(from, to);
}
inline bool AppendToFile(const std::string& path, const std::string& bytes,
                         std::uint64_t limit_bytes, std::uint64_t deadline_ms) {
  return Platform().append_to_file(path, bytes, limit_bytes, deadline_ms);
}
inline std::optional<LocalTime> CurrentLocalTime() {
  return Platform().local_time();
}
inline std::uintptr_t AcquireLock(const std::string& name,
                                  std::uint64_t deadline_ms) {
  return Platform().acquire_lock(name, deadline_ms);
}
inline void ReleaseLock(std::uintptr_t token) {
  Platform().release_lock(token);
}
inline std::uint64_t ClockMs() { return Platform().clock_ms(); }
inline bool IsRemoteDrive(const std::string& drive) {
  return Platform().is_remote_drive(drive);
}

// True when a file, not a folder, lies at `path`, as `exists` (FileExists,
// or a table's own file_exists) finds entries: a folder lists at least its
// "." entry.
inline bool IsFileAt(const std::string& path,
                     bool (*exists)(const std::string&)) {
  return exists(path) && !exists(path + "\\*");
}
