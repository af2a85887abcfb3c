#pragma once

// The world the platform contract cases run in. Each build supplies one
// implementation: on the host it shapes the fake world (world_fake.cpp); on
// Windows it makes real files and folders in a temporary folder and writes
// the per-user Desktop registry value, and puts everything back afterwards
// (world_win32.cpp). The cases only ever touch the world through these
// functions and the platform operations themselves.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

// Starts a fresh world: an empty root folder, the working directory somewhere
// outside it, and the Desktop registry value as the system had it.
void WorldBegin();
// Removes what the case made and restores the registry value and the working
// directory.
void WorldEnd();

// The absolute path of the root folder, without a trailing backslash.
std::string WorldRoot();

// Makes a file at an absolute path holding exactly `bytes`; missing folders
// on the way are made too.
void WorldAddFile(const std::string& path, const std::string& bytes);
// Makes a folder (and the folders on the way) at an absolute path.
void WorldAddFolder(const std::string& path);
// The bytes of the file at an absolute path, or nothing when no file is
// there (a folder, or nothing at all).
std::optional<std::string> WorldFileBytes(const std::string& path);
// True when a folder is at an absolute path.
bool WorldIsFolder(const std::string& path);
// Puts a program at an absolute path that, when started, exits at once.
void WorldAddProgram(const std::string& path);

// The short name (the last name only, such as "QUILLA~1.URL") of the entry
// at an absolute path: on Windows the one the file system gave it, on the
// host one the fake world is given now.
std::string WorldShortName(const std::string& path);

// Makes `link` (an absolute path where nothing is yet) a link to the folder
// `target`, so that paths through it reach the entries below `target`.
void WorldAddFolderLink(const std::string& link, const std::string& target);

// A drive ("R:") that the system reports as remote, mapped to a file
// server: under Wine, run_under_wine.sh makes one in the prefix; the fake
// lists it among its remote drives. And a letter that names no drive.
std::string WorldRemoteDrive();
std::string WorldMissingDrive();

// From now on, WorldNewStarts counts the processes that this one started
// and that are still running (a shell window opened on a folder, say); the
// fake starts no process at all.
void WorldWatchStarts();
std::size_t WorldNewStarts();

enum class DesktopEntry {
  kString,        // a REG_SZ value
  kExpandString,  // a REG_EXPAND_SZ value
  kValueMissing,  // the key is there, the "Desktop" value is not
  kKeyMissing,    // the Shell Folders key itself is missing
};
// Sets the per-user Shell Folders "Desktop" value; `value` is used only for
// the two kinds that have one.
void WorldSetDesktop(DesktopEntry entry, const std::string& value = "");

// Sets the environment variable `name` of this process to `value`, or
// removes it (nothing); put back as it was by WorldEnd.
void WorldSetEnvironment(const std::string& name,
                         const std::optional<std::string>& value);

// Writes the value `name` of the key `key` under HKEY_CURRENT_USER (the key
// made when missing): a DWORD, or a string (REG_SZ). Every key written to is
// removed, with all below it, by WorldEnd; the first write to a key in a case
// finds it empty.
void WorldSetUserDword(const std::string& key, const std::string& name,
                       std::uint32_t value);
void WorldSetUserString(const std::string& key, const std::string& name,
                        const std::string& value);
// Writes a value of the type REG_DWORD that holds exactly `bytes`, fewer
// than four of them too (as a hand-made .reg file can); the fake, which
// keeps only whole DWORDs, holds such a value as no value at all.
void WorldSetUserDwordBytes(const std::string& key, const std::string& name,
                            const std::string& bytes);

// Another holder of the file at an absolute path until WorldLetGo (or
// WorldEnd): with `sharing_nothing` it has the file open sharing nothing,
// as a backup program or a virus scanner does; otherwise it keeps the turn
// that the file's writers take.
void WorldHoldFile(const std::string& path, bool sharing_nothing);
void WorldLetGo();

// Makes the world's ANSI code page 949 (Korean). On Windows the code page
// belongs to the system: this only confirms it and fails the case otherwise.
void WorldUseKoreanCodePage();

// Makes the world's ANSI code page 932 (Japanese), where a trail byte can be
// 0x5C, the backslash; on Windows it only confirms it, like the Korean one.
void WorldUseJapaneseCodePage();
