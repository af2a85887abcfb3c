#pragma once

// The dry run: the handler's own request code on the real system, reading
// everything the handler would read and starting, showing and waiting for
// nothing, and what the handler would do.

#include <string>

#include "doctor/shown_values.h"

// The exit code says whether a helper would start.
int DryRunLink(const View& view, const std::string& link);
