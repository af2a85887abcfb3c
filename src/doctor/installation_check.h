#pragma once

// The installation check: the scheme's registration, the program it opens,
// what the shell opens, the system drive, the Desktop folder, the common
// helper and the handler's last run.

#include "doctor/shown_values.h"

// The check's report; the exit code says whether it found problems.
int CheckInstallation(const View& view);
