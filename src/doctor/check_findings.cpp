#include "doctor/check_findings.h"

#include <string>

#include "doctor/report_lines.h"
#include "messages/doctor_texts.h"

namespace {

// One finding: "[tag] subject: what", or "[tag] subject: what: value".
void Finding(const Piece& tag, const Piece& subject, const Piece& what) {
  Say({"[", tag, "] ", subject, ": ", what});
}
void Finding(const Piece& tag, const Piece& subject, const Piece& what,
             const std::string& value) {
  Say({"[", tag, "] ", subject, ": ", what, ": ", value});
}

// A problem and, on a line of its own, how to fix it.
void Fix(CheckReport& report, const Piece& fix) {
  ++report.problems;
  SayField("    ", Both(kDoctorFix, "fix"), fix);
}

}  // namespace

void Ok(const Piece& subject, const Piece& what) {
  Finding(kOk, subject, what);
}
void Ok(const Piece& subject, const Piece& what, const std::string& value) {
  Finding(kOk, subject, what, value);
}

void Info(const Piece& subject, const Piece& what) {
  Finding(kInfo, subject, what);
}
void Info(const Piece& subject, const Piece& what, const std::string& value) {
  Finding(kInfo, subject, what, value);
}

void Problem(CheckReport& report, const Piece& subject, const Piece& what,
             const Piece& fix) {
  Finding(kProblem, subject, what);
  Fix(report, fix);
}
void Problem(CheckReport& report, const Piece& subject, const Piece& what,
             const std::string& value, const Piece& fix) {
  Finding(kProblem, subject, what, value);
  Fix(report, fix);
}
