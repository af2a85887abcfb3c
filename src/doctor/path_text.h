#pragma once

// Paths of the system (ANSI code page) as the doctor compares them: stepped
// through character by character, single-byte letters without case and "/"
// as "\\".

#include <cstddef>
#include <string>

// The length of the character of the ANSI code page at `at`: 2 for a lead
// byte with a byte after it that can be a second byte, else 1.
std::size_t CharLength(const std::string& text, std::size_t at);

// A single-byte character as the file system compares names: ASCII letters
// without case, "/" as "\\".
char Folded(char c);

// How many bytes of `text` from `at` spell `part`, character by character
// (single-byte ones folded, double-byte ones byte for byte); 0 when `text`
// does not go on with `part` there.
std::size_t MatchAt(const std::string& text, std::size_t at,
                    const std::string& part);

bool SameText(const std::string& a, const std::string& b);

// A folder's path without one trailing separator.
std::string WithoutTrailingSeparator(std::string folder);

bool SameFolder(const std::string& a, const std::string& b);

// The folder part of a path: everything before its last separator.
std::string FolderOf(const std::string& path);
