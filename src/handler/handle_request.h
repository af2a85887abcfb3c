#pragma once

#include <string>

#include "outcomes/outcome.h"

// Runs the stages of one request in order, each reporting its outcomes to
// `sink`, and returns as soon as one of them says stop.
void HandleRequest(const std::string& url, const OutcomeSink& sink);
