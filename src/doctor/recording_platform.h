#pragma once

// The doctor's dry run: a table of platform operations laid over the table
// in use, which records every read and effect of the handler's code, passes
// the reads and the working-directory changes through (later look-ups
// depend on them) and carries out nothing else: no program is started (a
// start reports success when its program is a file), no box is shown, no
// pause is made and no file is written.

#include <optional>
#include <string>
#include <vector>

enum class PlatformEventKind {
  kDesktop,  // DesktopFolder: first = the folder, result = a value was there
  kFind,     // FileExists, FoundEntryName: first = path, result = found
  kIniRead,  // ReadIniString: first = path, second = section/key, third =
             // the value read, result = a value was there
  kSetDir,   // SetWorkingDirectory: first = folder, result = made
  kLaunch,   // LaunchProgram: first = program, second = parameters,
             // result = the program is a file; `working_directory` where
             // it would start
  kMessage,  // ShowMessage: first = text, second = caption
  kPause,    // PauseMs: milliseconds
  kWrite,    // MakeFolder, MoveFileOver, AppendToFile: first = path
};

struct PlatformEvent {
  PlatformEventKind kind;
  std::string first;
  std::string second;
  std::string third;
  bool result = false;
  unsigned milliseconds = 0;
  // Nothing: the folder the browser starts the handler in, since the
  // doctor's own working directory says nothing of the handler's.
  std::optional<std::string> working_directory;
};

// What a recording holds: the events so far, and the working directory as
// the handler's code has made it (nothing: the browser's, unknown).
struct Recording {
  std::vector<PlatformEvent> events;
  std::optional<std::string> working_directory;
};

// From now on every operation goes through the recording layer, into
// `recording`, until StopRecording; the working directory the handler's
// code sees starts as the browser's (unknown).
void StartRecording(Recording& recording);
// Puts the table back that was in use before; nothing is recorded any more.
void StopRecording();
