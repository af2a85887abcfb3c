#pragma once

// The doctor: a console tool for help desks. Without an argument it checks
// the installation (the scheme's registration and the program it opens, the
// system drive, the Desktop folder, the common helper); with a link it runs
// the handler's own request code on the real system as a dry run, reading
// everything the handler would read and starting, showing and waiting for
// nothing, and prints what the handler would do. Every line is Korean and
// English side by side.

#include <string>

inline constexpr int kDoctorAllWell = 0;
inline constexpr int kDoctorFoundProblems = 1;
inline constexpr int kDoctorUsage = 2;

// The internal name in the version resource of the handler's program.
inline constexpr char kHandlerInternalName[] = "quillarch-url-handler";

// Prints one line per check; kDoctorAllWell when every check passed.
int CheckInstallation();

// Prints the link's fields, then every read, box, helper start, working
// directory change and pause of the handler in order, and why a request
// went no further. Starts nothing.
void DryRunLink(const std::string& link);

// The whole tool: no argument checks, one argument dry-runs it.
int RunDoctor(int argc, const char* const* argv);

// A path with the user's own folder name hidden ("C:\Users\<user>\..."), so
// that a report shows no user data beyond the link's fields.
std::string WithoutUserName(const std::string& path);
