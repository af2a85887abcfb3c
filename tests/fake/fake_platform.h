#pragma once

// An in-memory stand-in for the platform operations. Tests set up the world
// (files with INI text, folders, the Desktop registry value, the working
// directory, the code page) and then read back what the handler did, in
// order, from `events`.

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "outcomes/outcome.h"
#include "platform/doctor_platform.h"
#include "platform/platform.h"

enum class FakeCodePage {
  kSingleByte,  // no lead bytes
  k949,         // Korean: lead bytes 0x81 to 0xFE
  k932,         // Japanese: lead bytes 0x81 to 0x9F and 0xE0 to 0xFC; a
                // trail byte may be 0x5C, the backslash
};

enum class EventKind {
  kInitialise,  // InitialiseProcess
  kMessage,     // text, caption
  kLaunch,      // program, parameters, working directory at the start
  kPause,       // milliseconds
  kSetDir,      // the directory asked for
};

struct FakeEvent {
  EventKind kind;
  std::string first;   // message text, launched program, or directory
  std::string second;  // message caption, or launch parameters
  std::string third;   // working directory of a launch
  unsigned milliseconds = 0;
  bool operator==(const FakeEvent&) const = default;
};

// Shorthands for expected events.
FakeEvent Message(std::string text, std::string caption);
FakeEvent Launch(std::string program, std::string parameters,
                 std::string working_dir);
FakeEvent Pause(unsigned milliseconds);
FakeEvent SetDir(std::string directory);
FakeEvent Initialise();

// Readable form, for failure output.
std::string Describe(const FakeEvent& event);
std::string Describe(const std::vector<FakeEvent>& events);

struct FakeWorld {
  std::optional<std::string> windows_directory = std::string("C:\\WINDOWS");
  // The raw registry value; nothing means the key or value is missing.
  std::optional<std::string> desktop_value =
      std::string("C:\\Users\\demo\\Desktop");
  // Full path -> INI text. Paths compare as the system resolves them: without
  // regard to ASCII case, "/" as "\\", "." and ".." and repeated backslashes
  // resolved. Every folder on the way to a file or folder exists too.
  std::map<std::string, std::string> files;
  std::vector<std::string> folders = {"C:\\start", "C:\\Users\\demo\\Desktop",
                                      "C:\\Users\\demo\\AppData\\Local"};
  // Second names of entries: the full (long) path of a file or folder ->
  // its short name, which finds it as well as its own name does.
  std::map<std::string, std::string> short_names;
  // Folders that are links (junctions): the full path of the link -> the
  // full path of the folder it leads to. Paths through a link reach the
  // entries below its target.
  std::map<std::string, std::string> links;
  // Where the system keeps every profile, and the user's download and
  // document folders; nothing: the system does not say.
  std::optional<std::string> profiles_folder = std::string("C:\\Users");
  std::optional<std::string> downloads_folder =
      std::string("C:\\Users\\demo\\Downloads");
  std::optional<std::string> documents_folder =
      std::string("C:\\Users\\demo\\Documents");
  // Drives ("Z:") that the system reports as remote, mapped to a share.
  std::vector<std::string> remote_drives;
  std::string working_dir = "C:\\start";
  FakeCodePage code_page = FakeCodePage::kSingleByte;
  // Result of each launch in turn; once used up, launches succeed.
  std::deque<bool> launch_results;
  // When set, a launch with no result left in `launch_results` succeeds
  // only for a program that is a file of the world, as on a real system.
  bool launch_needs_program = false;

  // Environment variables, by name.
  std::map<std::string, std::string> environment = {
      {"LOCALAPPDATA", "C:\\Users\\demo\\AppData\\Local"}};
  // DWORD values under HKEY_CURRENT_USER: "<key>\\<name>" -> value.
  std::map<std::string, std::uint32_t> user_settings;
  // Folders (and all below them) where nothing can be made, written or
  // renamed; with `writes_fail`, nowhere (a full disk).
  std::vector<std::string> read_only_folders;
  bool writes_fail = false;
  // Another process holds every lock: AcquireLock waits until its deadline
  // and gives 0.
  bool lock_held_elsewhere = false;
  // Another program holds every file appended to (sharing nothing, or
  // keeping the writers' turn) until the clock reads this: an append waits
  // for it until its deadline.
  std::optional<std::uint64_t> files_held_until_ms;
  // The clock the deadlines are read on; it moves only while a wait does.
  std::uint64_t clock_ms = 50000;
  // Every lock taken, in order: a token is its place here, counted from 1.
  std::vector<std::string> locks_taken;
  std::optional<LocalTime> local_time = LocalTime{2026, 12, 19, 9, 30, 5, 250};

  // What the doctor reads of the installation.
  std::optional<SchemeRegistration> scheme;
  // What the shell's association query gives for the scheme's open verb.
  std::optional<std::string> shell_open_command;
  // String values under HKEY_CURRENT_USER: "<key>\\<name>" -> value.
  std::map<std::string, std::string> user_registry_strings;
  // The same under HKEY_LOCAL_MACHINE.
  std::map<std::string, std::string> machine_registry_strings;
  std::optional<std::string> user_profile_folder =
      std::string("C:\\Users\\demo");
  std::map<std::string, ProgramIdentity> program_identities;  // by path
  // Who signed a program, as the system names the signer: by path (a file
  // of `files` that holds a signature the system reads).
  std::map<std::string, std::string> program_signers;
  // Files that are there but cannot be read (no access, locked).
  std::vector<std::string> unreadable_files;
  // Everything WriteOutput wrote.
  std::string output;
  // The doctor's standard input and output: pipes, as a test runs it.
  ConsoleFacts console;
  // How many times the doctor waited for Enter.
  std::size_t enter_waits = 0;

  std::vector<FakeEvent> events;
  // Every outcome that reached TestSink, in order.
  std::vector<Outcome> outcomes;
  // Every query that leaves no event: "desktop", "find <path>",
  // "ini <section>/<key> <path>", "long <path>", "final <path>",
  // "profiles", "downloads", "documents", "remote <drive>", "lock <name> by
  // <deadline>" and "unlock <name>" for a lock taken and given back.
  std::vector<std::string> queries;
};

// The one world the fake operations act on.
FakeWorld& Fake();
// The fake's tables of operations, in use from the start and after every
// ResetFake.
const PlatformOps& FakePlatform();
const DoctorPlatformOps& FakeDoctorPlatform();
// Starts a fresh world.
void ResetFake();

// A sink for the stages under test: each outcome's box is shown as the
// handler shows it, and the outcome is kept in `Fake().outcomes`.
OutcomeSink TestSink();

// Adds a file with INI text at a full path.
void AddFile(const std::string& path, const std::string& text = "");
void AddFolder(const std::string& path);

// The full path that `path` names, as the fake world resolves it: from the
// working directory, "." and ".." and repeated separators resolved, dots
// and blanks at the end dropped.
std::string ResolvedPath(const std::string& path);

// Gives the entry at the full path `long_path` the short name `short_name`.
void AddShortName(const std::string& long_path, const std::string& short_name);

// Only the events of one kind, in order.
std::vector<FakeEvent> EventsOf(EventKind kind);
