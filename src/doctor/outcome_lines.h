#pragma once

// Outcomes of the handler's stages as the doctor shows them: the dry run and
// the log both show outcomes this way.

#include "doctor/report_lines.h"
#include "doctor/shown_values.h"
#include "messages/doctor_texts.h"
#include "outcomes/outcome.h"

// Texts that lines of the dry run and of the installation check share.
inline constexpr Piece kNoDesktopValue =
    Both(kDoctorNoDesktopValue, "no value in the registry");
inline constexpr Piece kDesktop = Both(kDoctorDesktop, "Desktop folder");
inline constexpr Piece kWorkingDir =
    Both(kDoctorWorkingDir, "working directory");

// The doctor's lines for one outcome, each after `indent`: the helper start
// or pause it is, the box the handler shows for it, and why.
void ShowOutcome(const View& view, const Outcome& outcome, const char* indent);

// A sink that takes outcomes and shows nothing.
void IgnoreOutcome(void* context, const Outcome& outcome);
