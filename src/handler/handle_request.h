#pragma once

#include <string>

// Runs the stages of one request in order, each reporting its own failures,
// and returns as soon as one of them says stop.
void HandleRequest(const std::string& url);
