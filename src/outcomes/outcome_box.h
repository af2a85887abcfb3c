#pragma once

// The handler's way of showing an outcome: the box it shows for it, if any.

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

// A sink that shows each outcome's box and nothing else.
OutcomeSink BoxSink();
