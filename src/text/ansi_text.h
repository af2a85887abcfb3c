#pragma once

#include <cstddef>
#include <string_view>

// Text in the ANSI code page, stepped through character by character as the
// system converts it: a lead byte and the byte after it are one character,
// so the second byte of a double-byte character (a 0x5C under 932) is never
// taken for a character of its own.

// The length of the character at `at`: 2 for a lead byte with a byte after
// it, else 1.
std::size_t CharacterLength(std::string_view text, std::size_t at);

// Where the last character of `text` begins; npos for an empty text.
std::size_t LastCharacter(std::string_view text);

// 'A' to 'Z' as 'a' to 'z', every other byte as it is. Text of the code page
// is folded only a character of one byte at a time, so that a second byte in
// the range of the letters is never folded.
char FoldedAsciiLetter(char c);

// True when `a` and `b` are the same bytes but for the letter case of ASCII
// letters: for words of ASCII alone, such as a command word or a prefix.
bool IsSameAsciiWord(std::string_view a, std::string_view b);
