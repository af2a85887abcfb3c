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

// Marks the process so that the system shows no critical-error or
// open-file-error boxes; a file probe on an empty drive then simply fails.
// Flags that were already set stay set.
void InitialiseProcess();

// The first two characters of the Windows directory ("C:"), or nothing when
// the directory cannot be obtained.
std::optional<std::string> SystemDrivePrefix();

// The user's Desktop folder from the registry's Shell Folders key, with one
// trailing backslash removed, or nothing when the key or value can't be read.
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

// Makes `path` the working directory; the result is not reported.
void SetWorkingDirectory(const std::string& path);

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
