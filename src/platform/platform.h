#pragma once

// The seam between the handler and the operating system. Everything the
// handler asks of the system goes through these free functions; there is one
// Win32 implementation (win32_platform.cpp) and one fake for the unit tests.
// All text is 8-bit ANSI bytes, passed through unconverted.

#include <cstddef>
#include <optional>
#include <string>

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

// Makes `path` the working directory. False when it could not (a missing
// folder, a file): the working directory then stays as it was.
bool SetWorkingDirectory(const std::string& path);

// Starts `program` with the "open" verb and `parameters` as its parameter
// string, in the current working directory, without waiting for it. True when
// the shell reports a successful start (a result above 32).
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
