#pragma once

#include <string>
#include <string_view>

// File and folder names from web pages and from files that others write, as
// the file system reads them. A name passes only when the system finds
// exactly the entry it spells, inside the folder it is meant for. Text is
// stepped through character by character in the ANSI code page, so the
// second byte of a double-byte character (a 0x5C under 932) is part of that
// character and never counts as a separator or a refused character.

// One name inside a folder. Refused: the empty name; "\", "/", ":", "*", "?",
// '"', "<", ">", "|" and bytes below 0x20; a name that ends in a dot or a
// blank (the file system drops them, so "." and ".." and names of dots and
// blanks alone are refused too); and a device name (CON, PRN, AUX, NUL, COM0
// to COM9, LPT0 to LPT9, CONIN$, CONOUT$, in any letter case, alone or
// before an extension), which names a device in every folder.
bool IsPlainName(const std::string& name);

// A folder below the root of a drive, written after the drive's colon:
// a leading "\" or "/", then plain names separated by "\" or "/", with at
// most one separator at the very end ("\Games\Launcher\",
// "/Games/Launcher"). The root itself ("\", "/") is no folder below it.
bool IsPlainFolderPath(const std::string& path);

// A path inside a folder: plain names separated by "\" or "/", with no
// separator first, last or twice in a row ("bin\patch.exe").
bool IsPlainRelativePath(const std::string& path);

// PatchExec's form: a plain relative path, after at most one "\\" or "/",
// or one ".\\" or "./", before it ("bin\\patch.exe", ".\\bin\\patch.exe",
// "\\bin\\patch.exe"): it stays inside the folder it is joined to.
bool IsPlainRelativePathWithLead(const std::string& path);

// True when the last four characters are ".exe" in any letter case.
bool HasExeExtension(const std::string& path);
// True when the last four characters are ".url" in any letter case.
bool HasUrlExtension(const std::string& path);

// A folder given in full: a drive letter, ":" and "\\" ("C:\\Users"), or a
// share "\\\\server\\share" with more after it or not. Anything else would
// be taken from whatever folder the program happens to be in.
bool IsAbsoluteFolderPath(const std::string& path);

// True when `a` and `b` are the same text but for the letter case of
// single-byte letters, compared character by character, so that a trail
// byte in the range of ASCII letters is never folded.
bool IsSameText(const std::string& a, const std::string& b);
// True when `text` begins with `start` in that sense.
bool StartsWithTextOf(const std::string& text, std::string_view start);

// True when `path` is `folder` or lies below it. Both are full paths as the
// system gives them; names compare without regard to the letter case of
// single-byte letters, character by character, and a trailing backslash of
// `folder` does not count.
bool IsPathInside(const std::string& path, const std::string& folder);
