#pragma once

// The installation check's findings: "[OK]", "[INFO]" and "[PROBLEM]" lines,
// a problem with its fix on a line of its own.

#include <cstddef>
#include <string>

#include "doctor/report_lines.h"
#include "messages/doctor_texts.h"

// How many problems the checks so far found.
struct CheckReport {
  std::size_t problems = 0;
};

inline constexpr Piece kOk = Both(kDoctorOk, "OK");
inline constexpr Piece kInfo = Both(kDoctorInfo, "INFO");
inline constexpr Piece kProblem = Both(kDoctorProblem, "PROBLEM");

void Ok(const Piece& subject, const Piece& what);
void Ok(const Piece& subject, const Piece& what, const std::string& value);
void Info(const Piece& subject, const Piece& what);
void Info(const Piece& subject, const Piece& what, const std::string& value);
// A problem and, on a line of its own, how to fix it.
void Problem(CheckReport& report, const Piece& subject, const Piece& what,
             const Piece& fix);
void Problem(CheckReport& report, const Piece& subject, const Piece& what,
             const std::string& value, const Piece& fix);

inline constexpr Piece kMissingValue = Both(kDoctorMissingValue, "missing");
inline constexpr Piece kFileMissing =
    Both(kDoctorFileMissing, "the file is missing");
inline constexpr Piece kNotKnown = Both(kDoctorNotKnown, "not known");
