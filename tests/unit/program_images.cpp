#include "program_images.h"

#include "doctor/release_handler.h"

namespace {

constexpr std::size_t kPeAt = 0x40;
constexpr std::size_t kOptionalAt = kPeAt + 24;
constexpr std::size_t kChecksumAt = kOptionalAt + 64;
constexpr std::size_t kHeadersEnd = 512;

}  // namespace

void PutNumber(std::string& bytes, std::size_t at, std::uint64_t value,
               std::size_t width) {
  for (std::size_t i = 0; i < width; ++i) {
    bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
  }
}

std::string SmallProgram(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = kHeadersEnd; i < size; ++i) {
    bytes[i] = static_cast<char>((i * 7 + 3) & 0xFF);
  }
  bytes[0] = 'M';
  bytes[1] = 'Z';
  PutNumber(bytes, 0x3C, kPeAt, 4);
  bytes.replace(kPeAt, 4, std::string("PE\0\0", 4));
  PutNumber(bytes, kPeAt + 4, 0x8664, 2);              // Machine: x64
  PutNumber(bytes, kPeAt + 6, 1, 2);                   // NumberOfSections
  PutNumber(bytes, kPeAt + 20, 240, 2);                // SizeOfOptionalHeader
  PutNumber(bytes, kPeAt + 22, 0x22, 2);               // Characteristics
  PutNumber(bytes, kOptionalAt, 0x20B, 2);             // PE32+
  PutNumber(bytes, kOptionalAt + 16, 0x1000, 4);       // AddressOfEntryPoint
  PutNumber(bytes, kOptionalAt + 24, 0x140000000, 8);  // ImageBase
  PutNumber(bytes, kOptionalAt + 32, 0x1000, 4);       // SectionAlignment
  PutNumber(bytes, kOptionalAt + 36, 0x200, 4);        // FileAlignment
  PutNumber(bytes, kOptionalAt + 48, 6, 2);            // MajorSubsystemVersion
  PutNumber(bytes, kOptionalAt + 56, 0x2000, 4);       // SizeOfImage
  PutNumber(bytes, kOptionalAt + 60, kHeadersEnd, 4);  // SizeOfHeaders
  PutNumber(bytes, kChecksumAt, 0x12345678, 4);
  PutNumber(bytes, kOptionalAt + 68, 2, 2);    // Subsystem: windowed
  PutNumber(bytes, kOptionalAt + 108, 16, 4);  // NumberOfRvaAndSizes
  // The section table, after the optional header: ".text", its raw data
  // from the end of the headers to the end of the file.
  const std::size_t section = kOptionalAt + 240;
  bytes.replace(section, 5, ".text");
  PutNumber(bytes, section + 8, size - kHeadersEnd, 4);   // VirtualSize
  PutNumber(bytes, section + 12, 0x1000, 4);              // VirtualAddress
  PutNumber(bytes, section + 16, size - kHeadersEnd, 4);  // SizeOfRawData
  PutNumber(bytes, section + 20, kHeadersEnd, 4);         // PointerToRawData
  PutNumber(bytes, section + 36, 0x60000020, 4);          // code, read, run
  return bytes;
}

std::string SmallProgram32() {
  std::string bytes = SmallProgram();
  // PE32: a 4-byte ImageBase and BaseOfData, 16 bytes less of stack and
  // heap sizes, so a 224-byte optional header whose directories begin at 96.
  PutNumber(bytes, kPeAt + 20, 224, 2);
  PutNumber(bytes, kOptionalAt, 0x10B, 2);
  PutNumber(bytes, kOptionalAt + 24, 0, 8);
  PutNumber(bytes, kOptionalAt + 28, 0x400000, 4);
  PutNumber(bytes, kOptionalAt + 108, 0, 4);
  PutNumber(bytes, kOptionalAt + 92, 16, 4);
  return bytes;
}

std::string SignedProgram(std::string program, std::size_t table_bytes) {
  program.append((8 - program.size() % 8) % 8, '\0');
  const std::size_t table = program.size();
  std::string certificate(table_bytes, '\x5A');
  PutNumber(certificate, 0, table_bytes, 4);  // dwLength
  PutNumber(certificate, 4, 0x0200, 2);       // WIN_CERT_REVISION_2_0
  PutNumber(certificate, 6, 0x0002, 2);       // PKCS#7 signed data
  program += certificate;
  const std::size_t directories =
      static_cast<unsigned char>(program[kOptionalAt + 1]) == 0x02
          ? kOptionalAt + 112
          : kOptionalAt + 96;
  PutNumber(program, directories + 32, table, 4);
  PutNumber(program, directories + 36, table_bytes, 4);
  PutNumber(program, kChecksumAt, 0x0BADF00D, 4);
  return program;
}

// The fake world's handler is SmallProgram(); its image digest, as
// osslsigncode extract-data gives it for that file
// (91971a709bd728a7cb3952f4b8f05b19703ab4fee15053df5e0972957809b857).
const ReleaseHandler kReleaseHandler = {
    "1.1.0.0",
    {0x91, 0x97, 0x1a, 0x70, 0x9b, 0xd7, 0x28, 0xa7, 0xcb, 0x39, 0x52,
     0xf4, 0xb8, 0xf0, 0x5b, 0x19, 0x70, 0x3a, 0xb4, 0xfe, 0xe1, 0x50,
     0x53, 0xdf, 0x5e, 0x09, 0x72, 0x95, 0x78, 0x09, 0xb8, 0x57},
};
