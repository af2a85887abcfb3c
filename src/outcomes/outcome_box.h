#pragma once

// The box the handler shows for an outcome, if any, as a value: the program
// shows it, the request log and the doctor name it.

#include <optional>
#include <string>

#include "outcomes/outcome.h"

struct Box {
  std::string text;
  std::string caption;
};

// The box the handler shows for `outcome`, or nothing for an outcome that
// shows none (an incomplete request, a helper that started, a pause, an
// uninstall start that failed, ...).
std::optional<Box> BoxFor(const Outcome& outcome);
