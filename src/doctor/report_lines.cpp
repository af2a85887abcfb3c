#include "doctor/report_lines.h"

#include <string>

#include "messages/doctor_texts.h"
#include "platform/doctor_platform.h"

std::string Korean(const std::string& cp949) { return ToUtf8(cp949, 949); }

std::string Joined(Pieces pieces) {
  std::string text;
  for (const Piece& piece : pieces) {
    if (piece.korean != nullptr) {
      text += Korean(piece.korean);
      text += " / ";
    }
    text += piece.text;
  }
  return text;
}

void Say(Pieces pieces) {
  std::string line = Joined(pieces);
  line += '\n';
  WriteOutput(line);
}

void Summary(const Piece& what) {
  Say({Both(kDoctorSummary, "summary"), ": ", what});
}

void SayField(const char* indent, const Piece& label, const Piece& value) {
  Say({indent, label, ": ", value});
}
