#pragma once

// Values as the doctor shows them: escaped, so that no byte of a value can
// move the cursor or make a line of its own, and with the user's profile
// folder masked.

#include <cstddef>
#include <string>

// How this run shows values: the user's profile folder as the system reports
// it (no trailing separator), masked wherever a value holds it; "" when the
// system does not say.
struct View {
  std::string profile;
};

// A value of the system (ANSI code page), escaped and masked; Quoted puts it
// in quotes, and escapes a quote in it too.
std::string Plain(const View& view, const std::string& ansi);
std::string Quoted(const View& view, const std::string& ansi);
// A text of the handler's own (code page 949), such as a box's, escaped.
std::string QuotedKorean(const std::string& cp949);
