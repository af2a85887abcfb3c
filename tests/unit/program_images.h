#pragma once

// Small hand-made program files for the image digest's tests and for the
// fake world's handler: a PE32+ program of headers and one section, the
// same program as a signer leaves it, and the release handler the unit
// tests' doctor knows (release_handler.h), which is that small program.

#include <cstddef>
#include <cstdint>
#include <string>

// Writes `value` as `width` little-endian bytes at `at`.
void PutNumber(std::string& bytes, std::size_t at, std::uint64_t value,
               std::size_t width);

// A PE32+ program of `size` bytes (at least 1024): a DOS header, the PE
// header with a CheckSum of 0x12345678 at offset 152 and its certificate
// entry at 232 (empty), one section from offset 512, and every byte after
// the headers patterned.
std::string SmallProgram(std::size_t size = 1024);
// The same as a PE32 program (its certificate entry at 216).
std::string SmallProgram32();

// `program` as a signer leaves it: zero bytes up to a multiple of 8, then a
// certificate table of `table_bytes` bytes (a WIN_CERTIFICATE header and
// made-up signature bytes), its entry pointing there, the CheckSum changed.
std::string SignedProgram(std::string program, std::size_t table_bytes = 24);
