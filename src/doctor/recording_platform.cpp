#include "doctor/recording_platform.h"

#include <utility>

#include "platform/platform.h"

namespace {

// The table under the layer and the recording, only while recording.
const PlatformOps* g_real = nullptr;
Recording* g_recording = nullptr;

// An operation that records nothing: the real table's, called through.
template <auto Slot>
struct Unrecorded;

template <typename Result, typename... Parameters,
          Operation<Result(Parameters...)> PlatformOps::*Slot>
struct Unrecorded<Slot> {
  static Result Call(Parameters... parameters) {
    return (g_real->*Slot)(std::forward<Parameters>(parameters)...);
  }
};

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

bool RecordedMakeFolder(const std::string& path) {
  Record(PlatformEventKind::kWrite, path, false);
  return false;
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

// Nothing is written, so nothing needs the lock.
std::uintptr_t RecordedAcquireLock(const std::string& /*name*/,
                                   std::uint64_t /*deadline_ms*/) {
  return 1;
}

void RecordedReleaseLock(std::uintptr_t /*token*/) {}

constexpr PlatformOps kRecordingPlatform = {
    .initialise_process = Unrecorded<&PlatformOps::initialise_process>::Call,
    .system_drive_prefix = Unrecorded<&PlatformOps::system_drive_prefix>::Call,
    .desktop_folder = RecordedDesktop,
    .read_ini_string = RecordedIni,
    .file_exists = RecordedExists,
    .found_entry_name = RecordedEntryName,
    .long_path_name = Unrecorded<&PlatformOps::long_path_name>::Call,
    .final_path_name = Unrecorded<&PlatformOps::final_path_name>::Call,
    .profiles_folder = Unrecorded<&PlatformOps::profiles_folder>::Call,
    .user_folder_path = Unrecorded<&PlatformOps::user_folder_path>::Call,
    .set_working_directory = RecordedSetDirectory,
    .working_directory = RecordedWorkingDirectory,
    .launch_program = RecordedLaunch,
    .show_message = RecordedMessage,
    .pause_ms = RecordedPause,
    .is_lead_byte = Unrecorded<&PlatformOps::is_lead_byte>::Call,
    .is_valid_ansi_text = Unrecorded<&PlatformOps::is_valid_ansi_text>::Call,
    .environment_value = Unrecorded<&PlatformOps::environment_value>::Call,
    .user_setting = Unrecorded<&PlatformOps::user_setting>::Call,
    .make_folder = RecordedMakeFolder,
    .file_size = Unrecorded<&PlatformOps::file_size>::Call,
    .last_file_byte = Unrecorded<&PlatformOps::last_file_byte>::Call,
    .move_file_over = RecordedMove,
    .append_to_file = RecordedAppend,
    .local_time = Unrecorded<&PlatformOps::local_time>::Call,
    .acquire_lock = RecordedAcquireLock,
    .release_lock = RecordedReleaseLock,
    .clock_ms = Unrecorded<&PlatformOps::clock_ms>::Call,
    .is_remote_drive = Unrecorded<&PlatformOps::is_remote_drive>::Call,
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
