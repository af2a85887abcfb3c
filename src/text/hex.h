#pragma once

#include <string>

// Bytes written as two hexadecimal digits. The request log writes them in
// lower case; the doctor and a redacted link in upper case.
enum class HexLetters { kLower, kUpper };

void AppendHexByte(std::string& out, unsigned char byte, HexLetters letters);

// The value of a hexadecimal digit in either case; -1 for any other byte.
int HexDigitValue(char c);
