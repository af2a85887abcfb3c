#pragma once

// Exit code for a command line that does not hold exactly one argument.
inline constexpr int kExitWrongArgumentCount = 9;
// Exit code for every run that reached the request handler, whatever
// happened in it.
inline constexpr int kExitHandled = 1;

// The whole program: process set-up, the argument check and one request.
// `argc` counts the program's own path, so one argument means 2.
int RunProgram(int argc, const char* const* argv);
