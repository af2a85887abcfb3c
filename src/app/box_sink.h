#pragma once

// The handler's way of showing its outcomes: each one's box, on screen.

#include "outcomes/outcome.h"

// A sink that shows each outcome's box (BoxFor) and nothing else.
OutcomeSink BoxSink();
