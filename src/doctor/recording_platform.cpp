#include "doctor/recording_platform.h"

#include "platform/platform.h"

namespace {

// The table under the layer and the recording, only while recording.
const PlatformOps* g_real = nullptr;
Recording* g_recording = nullptr;

// A new event, in the working directory as the handler's code has made it;
// the caller fills in the rest.
PlatformEvent& Record(PlatformEventKind kind, const std::string& first,
                      bool result) {
  PlatformEvent& event = g_recording->events.emplace_back();
  event.kind = kind;
  event.first = first;
  event.result = result;
  event.working_directory = g_recording->working_directory;
  return event;
}

void RecordedInitialise() { g_real->initialise_process(); }

std::optional<std::string> RecordedSystemDrive() {
  return g_real->system_drive_prefix();
}

std::optional<std::string> RecordedDesktop() {
  std::optional<std::string> folder = g_real->desktop_folder();
  Record(PlatformEventKind::kDesktop, folder.value_or(""), folder.has_value());
  return folder;
}

std::size_t RecordedIni(const std::string& section, const std::string& key,
                        std::size_t width, const std::string& path,
                        std::string& value) {
  const std::size_t count =
      g_real->read_ini_string(section, key, width, path, value);
  PlatformEvent& event = Record(PlatformEventKind::kIniRead, path, count != 0);
  event.second = section + "/" + key;
  event.third = value;
  return count;
}

bool RecordedExists(const std::string& path) {
  const bool found = g_real->file_exists(path);
  Record(PlatformEventKind::kFind, path, found);
  return found;
}

std::optional<std::string> RecordedEntryName(const std::string& path) {
  std::optional<std::string> found = g_real->found_entry_name(path);
  Record(PlatformEventKind::kFind, path, found.has_value());
  return found;
}

std::optional<std::string> RecordedLongPath(const std::string& path) {
  return g_real->long_path_name(path);
}

std::optional<std::string> RecordedFinalPath(const std::string& path) {
  return g_real->final_path_name(path);
}

std::optional<std::string> RecordedProfiles() {
  return g_real->profiles_folder();
}

std::optional<std::string> RecordedUserFolder(UserFolder folder) {
  return g_real->user_folder_path(folder);
}

bool RecordedSetDirectory(const std::string& path) {
  const bool made = g_real->set_working_directory(path);
  if (made) g_recording->working_directory = g_real->working_directory();
  Record(PlatformEventKind::kSetDir, path, made);
  return made;
}

std::optional<std::string> RecordedWorkingDirectory() {
  return g_recording->working_directory;
}

bool RecordedLaunch(const std::string& program, const std::string& parameters) {
  // Would the shell find a program there?
  const bool is_file = IsFileAt(program, g_real->file_exists.call);
  Record(PlatformEventKind::kLaunch, program, is_file).second = parameters;
  return is_file;
}

void RecordedMessage(const std::string& text, const std::string& caption) {
  Record(PlatformEventKind::kMessage, text, false).second = caption;
}

void RecordedPause(unsigned milliseconds) {
  Record(PlatformEventKind::kPause, "", false).milliseconds = milliseconds;
}

bool RecordedLeadByte(unsigned char byte) { return g_real->is_lead_byte(byte); }

bool RecordedValidText(const std::string& text) {
  return g_real->is_valid_ansi_text(text);
}

std::optional<std::string> RecordedEnvironment(const std::string& name) {
  return g_real->environment_value(name);
}

std::optional<std::uint32_t> RecordedSetting(const std::string& key,
                                             const std::string& name) {
  return g_real->user_setting(key, name);
}

bool RecordedMakeFolder(const std::string& path) {
  Record(PlatformEventKind::kWrite, path, false);
  return false;
}

std::optional<std::uint64_t> RecordedFileSize(const std::string& path) {
  return g_real->file_size(path);
}

std::optional<char> RecordedLastByte(const std::string& path) {
  return g_real->last_file_byte(path);
}

bool RecordedMove(const std::string& from, const std::string& to) {
  Record(PlatformEventKind::kWrite, from, false).second = to;
  return false;
}

bool RecordedAppend(const std::string& path, const std::string& bytes,
                    std::uint64_t /*limit_bytes*/,
                    std::uint64_t /*deadline_ms*/) {
  Record(PlatformEventKind::kWrite, path, false).second = bytes;
  return false;
}

std::optional<LocalTime> RecordedTime() { return g_real->local_time(); }

// Nothing is written, so nothing needs the lock.
std::uintptr_t RecordedAcquireLock(const std::string& /*name*/,
                                   std::uint64_t /*deadline_ms*/) {
  return 1;
}

void RecordedReleaseLock(std::uintptr_t /*token*/) {}

std::uint64_t RecordedClock() { return g_real->clock_ms(); }
bool RecordedRemoteDrive(const std::string& drive) {
  return g_real->is_remote_drive(drive);
}

constexpr PlatformOps kRecordingPlatform = {
    .initialise_process = RecordedInitialise,
    .system_drive_prefix = RecordedSystemDrive,
    .desktop_folder = RecordedDesktop,
    .read_ini_string = RecordedIni,
    .file_exists = RecordedExists,
    .found_entry_name = RecordedEntryName,
    .long_path_name = RecordedLongPath,
    .final_path_name = RecordedFinalPath,
    .profiles_folder = RecordedProfiles,
    .user_folder_path = RecordedUserFolder,
    .set_working_directory = RecordedSetDirectory,
    .working_directory = RecordedWorkingDirectory,
    .launch_program = RecordedLaunch,
    .show_message = RecordedMessage,
    .pause_ms = RecordedPause,
    .is_lead_byte = RecordedLeadByte,
    .is_valid_ansi_text = RecordedValidText,
    .environment_value = RecordedEnvironment,
    .user_setting = RecordedSetting,
    .make_folder = RecordedMakeFolder,
    .file_size = RecordedFileSize,
    .last_file_byte = RecordedLastByte,
    .move_file_over = RecordedMove,
    .append_to_file = RecordedAppend,
    .local_time = RecordedTime,
    .acquire_lock = RecordedAcquireLock,
    .release_lock = RecordedReleaseLock,
    .clock_ms = RecordedClock,
    .is_remote_drive = RecordedRemoteDrive,
};

}  // namespace

void StartRecording(Recording& recording) {
  g_real = &Platform();
  g_recording = &recording;
  g_recording->working_directory.reset();
  UsePlatform(kRecordingPlatform);
}

void StopRecording() {
  UsePlatform(*g_real);
  g_real = nullptr;
  g_recording = nullptr;
}
