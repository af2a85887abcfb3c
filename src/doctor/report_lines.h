#pragma once

// Writing the doctor's report. A line is written as the list of its pieces,
// which one function joins and writes: every line the doctor prints goes
// through Say, so that no line spells out its own string concatenations.

#include <initializer_list>
#include <string>

// One piece of a line: UTF-8 text, or a text of the doctor's own in Korean
// (code page 949) beside its English, shown as "한국어 / English". A piece
// points at its text, up to its NUL: every value in a line is escaped (no
// control byte in it) or a number. A plain record all the same: its
// constructors are only the conversions that let a line read as the list of
// its pieces.
// NOLINTBEGIN(google-explicit-constructor,misc-non-private-member-variables-in-classes)
struct Piece {
  // cppcheck-suppress noExplicitConstructor
  constexpr Piece(const char* utf8) : text(utf8) {}
  // cppcheck-suppress noExplicitConstructor
  Piece(const std::string& utf8) : text(utf8.c_str()) {}
  constexpr Piece(const char* cp949, const char* english)
      : korean(cp949), text(english) {}
  const char* korean = nullptr;  // nothing: `text` alone
  const char* text;
};
// NOLINTEND(google-explicit-constructor,misc-non-private-member-variables-in-classes)
using Pieces = std::initializer_list<Piece>;

// "한국어 / English".
constexpr Piece Both(const char* korean, const char* english) {
  return {korean, english};
}

// The program's texts are code page 949; the system's (paths, fields, INI
// values) are in the ANSI code page.
std::string Korean(const std::string& cp949);

std::string Joined(Pieces pieces);

// Writes one line of the report.
void Say(Pieces pieces);

// The report's last line: what it comes to.
void Summary(const Piece& what);

// "<indent>label: value", the shape of most lines.
void SayField(const char* indent, const Piece& label, const Piece& value);
